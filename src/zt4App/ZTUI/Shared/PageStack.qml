import QtQuick
import QtQuick.Controls

// The window's pages. Made after the login page's first frame, which needs none of Qt's controls,
// and loaded by its file: the window names no control type, and steps the stack through these.
StackView {
    // Over everything in the window: where a popup shown apart from its dialog goes.
    readonly property Item overlay: Overlay.overlay

    function clearNow() {
        clear(StackView.Immediate)
    }

    function pushNow(items) {
        push(items, StackView.Immediate)
    }

    function pushPage(page, immediately) {
        push(page, immediately ? StackView.Immediate : StackView.PushTransition)
    }

    objectName: "stackView"
}
