import QtQuick
import QtQuick.Layouts
import zt4App

// The on-screen keyboard: the letters of one language or the page of digits and symbols, one-shot
// shift and caps lock, backspace that repeats while held, and Enter.
Item {
    id: _virtualKeyboard

    required property var textInput
    required property int cursorPosition
    readonly property int wrem: Math.trunc(width / 12)
    readonly property int hrem: Math.trunc(DpiSettings.scaling(55))
    property bool enableCaps: true
    property bool isUpper: false
    property bool isForeveUpper: false
    property string currentCode: LanguageKeyboard.defaultCode
    property bool isDig: false
    readonly property string currentKeyboard: isDig ? "dig" : currentCode
    readonly property bool isCapital: isForeveUpper || isUpper

    signal enterClicked

    function pressKeyboard(text) {
        const position = _virtualKeyboard.cursorPosition
        _virtualKeyboard.textInput.insert(position, text)
        _virtualKeyboard.textInput.cursorPosition = position + text.length
        _virtualKeyboard.isUpper = false
    }

    function pressRemoveKyeboard() {
        const position = _virtualKeyboard.cursorPosition
        if (position <= 0)
            return
        const text = _virtualKeyboard.textInput.text
        _virtualKeyboard.textInput.text = text.slice(0, position - 1) + text.slice(position)
        _virtualKeyboard.textInput.cursorPosition = position - 1
    }

    function shown(key) {
        return _virtualKeyboard.isCapital ? key.toUpperCase() : key.toLowerCase()
    }

    width: parent ? parent.width : 0
    height: _rows.height

    Timer {
        id: _removeRepeat

        objectName: "keyboard.remove_repeat"
        interval: 50
        repeat: true
        onTriggered: _virtualKeyboard.pressRemoveKyeboard()
    }

    Column {
        id: _rows

        width: _virtualKeyboard.width
        spacing: 5

        // Rows 1 and 2: the letters alone, sharing the row's width.
        Repeater {
            model: 2

            RowLayout {
                id: _letterRow

                required property int index

                width: _virtualKeyboard.width

                Repeater {
                    model: LanguageKeyboard.keyboards[_virtualKeyboard.currentKeyboard][_letterRow.index]

                    ZTKeyboardButton {
                        required property string modelData

                        objectName: "key." + modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: _virtualKeyboard.hrem
                        text: _virtualKeyboard.shown(modelData)
                        onClicked: _virtualKeyboard.pressKeyboard(text)
                    }
                }
            }
        }

        RowLayout {
            width: _virtualKeyboard.width

            ZTKeyboardButton {
                objectName: "key.shift"
                Layout.preferredWidth: 1.3 * _virtualKeyboard.wrem
                Layout.preferredHeight: _virtualKeyboard.hrem
                visible: !_virtualKeyboard.isDig
                enabled: _virtualKeyboard.enableCaps
                icon: _virtualKeyboard.isForeveUpper
                      ? (Theme.isDark ? "qrc:/icons/caps-filled-line-white.svg" : "qrc:/icons/caps-filled-line-black.svg")
                      : _virtualKeyboard.isUpper
                        ? (Theme.isDark ? "qrc:/icons/caps-filled-white.svg" : "qrc:/icons/caps-filled-black.svg")
                        : (Theme.isDark ? "qrc:/icons/caps-white.svg" : "qrc:/icons/caps-black.svg")
                onClicked: {
                    if (_virtualKeyboard.isForeveUpper) {
                        _virtualKeyboard.isForeveUpper = false
                        _virtualKeyboard.isUpper = false
                    } else {
                        _virtualKeyboard.isUpper = !_virtualKeyboard.isUpper
                    }
                }
                onDoubleClicked: _virtualKeyboard.isForeveUpper = true
            }

            Repeater {
                model: LanguageKeyboard.keyboards[_virtualKeyboard.currentKeyboard][2]

                ZTKeyboardButton {
                    required property string modelData

                    objectName: "key." + modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: _virtualKeyboard.hrem
                    text: _virtualKeyboard.shown(modelData)
                    onClicked: _virtualKeyboard.pressKeyboard(text)
                }
            }

            ZTKeyboardButton {
                objectName: "key.backspace"
                Layout.preferredWidth: 1.3 * _virtualKeyboard.wrem
                Layout.preferredHeight: _virtualKeyboard.hrem
                icon: Theme.isDark ? "qrc:/icons/delete-white.svg" : "qrc:/icons/delete-black.svg"
                onClicked: _virtualKeyboard.pressRemoveKyeboard()
                onPressAndHold: _removeRepeat.start()
                onReleased: _removeRepeat.stop()
            }
        }

        RowLayout {
            width: _virtualKeyboard.width

            ZTKeyboardButton {
                objectName: "key.page"
                Layout.preferredWidth: _virtualKeyboard.wrem
                Layout.preferredHeight: _virtualKeyboard.hrem
                type: "second"
                // Page labels are not translated.
                text: _virtualKeyboard.isDig ? "AБВ" : "?123"
                onClicked: _virtualKeyboard.isDig = !_virtualKeyboard.isDig
            }

            ZTKeyboardButton {
                id: _globe

                objectName: "key.globe"
                Layout.preferredWidth: _virtualKeyboard.wrem
                Layout.preferredHeight: _virtualKeyboard.hrem
                icon: "qrc:/icons/globe-gray.svg"
                onClicked: _languagePopup.open()

                ZTLanguagePopup {
                    id: _languagePopup

                    objectName: "keyboard.language_popup"
                    y: -height - 8
                    model: LanguageKeyboard.availbaleCodes
                    onClicked: code => {
                        _languagePopup.close()
                        _virtualKeyboard.currentCode = code
                    }
                }
            }

            ZTKeyboardButton {
                objectName: "key.comma"
                Layout.preferredWidth: _virtualKeyboard.wrem
                Layout.preferredHeight: _virtualKeyboard.hrem
                text: ","
                onClicked: _virtualKeyboard.pressKeyboard(text)
            }

            ZTKeyboardButton {
                objectName: "key.space"
                Layout.fillWidth: true
                Layout.preferredHeight: _virtualKeyboard.hrem
                icon: Theme.isDark ? "qrc:/icons/space-white.svg" : "qrc:/icons/space-black.svg"
                onClicked: _virtualKeyboard.pressKeyboard(" ")
            }

            ZTKeyboardButton {
                objectName: "key.dot"
                Layout.preferredWidth: _virtualKeyboard.wrem
                Layout.preferredHeight: _virtualKeyboard.hrem
                text: "."
                onClicked: _virtualKeyboard.pressKeyboard(text)
            }

            ZTKeyboardButton {
                objectName: "key.enter"
                Layout.preferredWidth: 2 * _virtualKeyboard.wrem
                Layout.preferredHeight: _virtualKeyboard.hrem
                type: "second"
                text: qsTr("Ввод")
                onClicked: _virtualKeyboard.enterClicked()
            }
        }
    }
}
