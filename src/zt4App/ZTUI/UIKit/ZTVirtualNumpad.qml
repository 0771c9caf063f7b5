import QtQuick
import QtQuick.Layouts
import zt4App

// The on-screen numpad for digits-only fields: keys type exactly what they show.
Item {
    id: _virtualNumpad

    required property var textInput
    required property int cursorPosition
    readonly property int wrem: Math.trunc(DpiSettings.scaling(55))
    readonly property int hrem: Math.trunc(DpiSettings.scaling(55))

    signal enterClicked

    function pressKeyboard(text) {
        const position = _virtualNumpad.cursorPosition
        _virtualNumpad.textInput.insert(position, text)
        _virtualNumpad.textInput.cursorPosition = position + text.length
    }

    function pressRemoveKyeboard() {
        const position = _virtualNumpad.cursorPosition
        if (position <= 0)
            return
        const text = _virtualNumpad.textInput.text
        _virtualNumpad.textInput.text = text.slice(0, position - 1) + text.slice(position)
        _virtualNumpad.textInput.cursorPosition = position - 1
    }

    width: parent ? parent.width : 0
    height: _rows.height

    Timer {
        id: _removeRepeat

        objectName: "numpad.remove_repeat"
        interval: 50
        repeat: true
        onTriggered: _virtualNumpad.pressRemoveKyeboard()
    }

    Column {
        id: _rows

        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 5

        Repeater {
            model: LanguageKeyboard.numpads

            RowLayout {
                id: _row

                required property var modelData
                required property int index

                Repeater {
                    model: _row.modelData

                    ZTKeyboardButton {
                        required property string modelData

                        objectName: "numpad." + modelData
                        Layout.preferredWidth: _virtualNumpad.wrem
                        Layout.preferredHeight: _virtualNumpad.hrem
                        text: modelData
                        onClicked: _virtualNumpad.pressKeyboard(text)
                    }
                }

                ZTKeyboardButton {
                    objectName: "numpad.space"
                    Layout.preferredWidth: _virtualNumpad.wrem
                    Layout.preferredHeight: _virtualNumpad.hrem
                    visible: _row.index === 1
                    icon: Theme.isDark ? "qrc:/icons/space-white.svg" : "qrc:/icons/space-black.svg"
                    onClicked: _virtualNumpad.pressKeyboard(" ")
                }

                ZTKeyboardButton {
                    objectName: "numpad.backspace"
                    Layout.preferredWidth: _virtualNumpad.wrem
                    Layout.preferredHeight: _virtualNumpad.hrem
                    visible: _row.index === 2
                    type: "second"
                    icon: Theme.isDark ? "qrc:/icons/delete-white.svg" : "qrc:/icons/delete-black.svg"
                    onClicked: _virtualNumpad.pressRemoveKyeboard()
                    onPressAndHold: _removeRepeat.start()
                    onReleased: _removeRepeat.stop()
                }

                ZTKeyboardButton {
                    objectName: "numpad.enter"
                    Layout.preferredWidth: _virtualNumpad.wrem
                    Layout.preferredHeight: _virtualNumpad.hrem
                    visible: _row.index === 3
                    type: "second"
                    text: qsTr("Ввод")
                    onClicked: _virtualNumpad.enterClicked()
                }
            }
        }
    }
}
