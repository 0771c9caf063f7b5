import QtQuick
import zt4App

// A notice of the core that stays on screen until the cashier acknowledges it; a restart shows it
// again until then. Opens by itself while its notice holds a text; its title is the dialog's text.
StatusDialog {
    id: _dialog

    // The core's notice: its text, empty while nothing waits, and acknowledge().
    property var notice: null
    readonly property string noticeText: notice ? notice.text : ""

    isError: true
    body: _dialog.noticeText
    visibleCancel: false
    acceptType: "attention"
    acceptText: qsTr("Понятно")

    onNoticeTextChanged: {
        if (_dialog.noticeText !== "")
            open()
        else
            close()
    }
    Component.onCompleted: {
        if (_dialog.noticeText !== "")
            open()
    }
    onAccepted: {
        if (_dialog.notice)
            _dialog.notice.acknowledge()
    }
}
