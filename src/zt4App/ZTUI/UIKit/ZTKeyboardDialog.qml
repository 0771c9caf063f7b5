import QtQuick
import QtQuick.Controls
import zt4App

// The window's on-screen keyboard: edits a copy of the focused field's text in a preview and writes
// it back only on Enter. The window keeps one for its whole life and hands it each focused field.
Dialog {
    id: _keyboardDialog

    readonly property var keyboardArea: _preview.textArea
    required property var backgroundItem
    property var textInput: null
    readonly property int hints: textInput && textInput.inputMethodHints !== undefined ? textInput.inputMethodHints
                                                                                        : Qt.ImhNone
    readonly property bool isNumpad: hints === Qt.ImhDigitsOnly
    // A password field's copy is shown as dots.
    readonly property bool isSecret: textInput !== null && textInput.echoMode !== undefined
                                     && textInput.echoMode !== TextInput.Normal
    property bool _casesForced: false

    // The window's focus handler: a text field or text area that takes the focus gets the keyboard.
    function attach(item) {
        if (!item || item === _keyboardDialog.keyboardArea)
            return false
        if (!(item instanceof TextInput) && !(item instanceof TextEdit))
            return false
        if (item.readOnly)
            return false
        if (_keyboardDialog.textInput === item)
            _keyboardDialog.load()
        else
            _keyboardDialog.textInput = item
        _keyboardDialog.open()
        return true
    }

    function load() {
        _preview.isError = false
        _preview.text = _keyboardDialog.textInput ? _keyboardDialog.textInput.text : ""
        _preview.textArea.cursorVisible = true
        _preview.textArea.cursorPosition = _preview.text.length
        // Case hints set caps lock again on every attach; a field without them keeps the user's choice.
        if (_keyboardDialog.hints === Qt.ImhUppercaseOnly) {
            _keyboard.isForeveUpper = true
            _keyboardDialog._casesForced = true
        } else if (_keyboardDialog.hints === Qt.ImhLowercaseOnly || _keyboardDialog._casesForced) {
            _keyboard.isForeveUpper = false
            _keyboard.isUpper = false
            _keyboardDialog._casesForced = false
        }
    }

    function letters(text) {
        return String(text).replace(/[^0-9A-Za-zА-Яа-яЁё]/g, "")
    }

    // Enter writes the copy as typing would: through the field's validator, mask and length. A copy
    // the field refuses leaves the field as it was and the keyboard open.
    function commit() {
        const field = _keyboardDialog.textInput
        if (field) {
            const before = field.text
            const typed = _preview.text
            field.clear()
            field.insert(0, typed)
            const taken = field.inputMask !== undefined && field.inputMask !== ""
                        ? _keyboardDialog.letters(field.text) === _keyboardDialog.letters(typed)
                        : field.text === typed
            if (!taken) {
                field.text = before
                _preview.isError = true
                return
            }
        }
        _keyboardDialog.leave()
    }

    function cancel() {
        _keyboardDialog.leave()
    }

    // The field gives up its focus first: the window's content item is a focus scope, and taking the
    // focus there would hand it straight back to the field.
    function leave() {
        if (_keyboardDialog.textInput)
            _keyboardDialog.textInput.focus = false
        _keyboardDialog.backgroundItem.forceActiveFocus()
        _keyboardDialog.close()
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 8
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: false
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Item {}
    header: null
    footer: null

    onTextInputChanged: load()

    Overlay.modeless: ModalBackground {
        backgroundItem: _keyboardDialog.backgroundItem
    }

    Item {
        id: _content

        anchors.fill: parent

        MouseArea {
            objectName: "keyboarddialog.cancel_area"
            width: _content.width
            height: _bottom.y
            onClicked: _keyboardDialog.cancel()
        }

        Column {
            id: _bottom

            y: _content.height - height
            width: _content.width

            ZTTextArea {
                id: _preview

                objectName: "keyboarddialog.preview"
                width: _bottom.width
                areaTextColor: _keyboardDialog.isSecret ? "transparent" : Theme.colorTextPrimary

                Connections {
                    target: _preview.textArea

                    function onTextChanged() {
                        _preview.isError = false
                    }
                }

                Label {
                    parent: _preview.textArea
                    x: _preview.textArea.leftPadding
                    y: _preview.textArea.topPadding
                    visible: _keyboardDialog.isSecret
                    font: _preview.textArea.font
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: "•".repeat(_preview.text.length)
                }
            }

            Item {
                width: _bottom.width
                height: 20
            }

            ZTVirtualKeyboard {
                id: _keyboard

                objectName: "keyboarddialog.keyboard"
                width: _bottom.width
                visible: !_keyboardDialog.isNumpad
                textInput: _preview.textArea
                cursorPosition: _preview.textArea.cursorPosition
                enableCaps: _keyboardDialog.hints !== Qt.ImhUppercaseOnly && _keyboardDialog.hints !== Qt.ImhLowercaseOnly
                onEnterClicked: _keyboardDialog.commit()
            }

            ZTVirtualNumpad {
                id: _numpad

                objectName: "keyboarddialog.numpad"
                width: _bottom.width
                visible: _keyboardDialog.isNumpad
                textInput: _preview.textArea
                cursorPosition: _preview.textArea.cursorPosition
                onEnterClicked: _keyboardDialog.commit()
            }

            Item {
                width: _bottom.width
                height: 37

                Image {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    sourceSize: Qt.size(24, 24)
                    source: Theme.isDark ? "qrc:/icons/hide-keyboard-grey.svg" : "qrc:/icons/hide-keyboard-white.svg"

                    MouseArea {
                        objectName: "keyboarddialog.hide"
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _keyboardDialog.cancel()
                    }
                }
            }
        }
    }
}
