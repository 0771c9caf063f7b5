import QtQuick
import QtQuick.Controls
import zt4App

Row {
    id: _otpInput

    property string password: ""
    property var model: []
    property int length: 4
    property bool isError: false
    property string maskSymbol: "•"
    property int maskInterval: 500
    // The boxes' fill; a page on the main background gives a lighter one in the light theme.
    property color boxColor: Theme.colorBackgroundSecondary

    signal filled

    // A full code is reported once: further digits are refused and report nothing,
    // so a code under check or on its error display is never sent twice.
    function addLetter(letter) {
        if (password.length >= length)
            return
        const entries = model.slice()
        if (entries.length > 0)
            entries[entries.length - 1] = { "letter": entries[entries.length - 1].letter, "isNew": false }
        password += String(letter)
        entries.push({ "letter": String(letter), "isNew": maskInterval > 0 })
        model = entries
        if (password.length === length)
            filled()
    }

    function popLetter() {
        if (password.length === 0)
            return
        password = password.slice(0, -1)
        model = model.slice(0, -1)
    }

    function isFull() {
        return password.length === length
    }

    function reset() {
        password = ""
        model = []
    }

    function maskEntry(index) {
        if (index >= model.length || !model[index].isNew)
            return
        const entries = model.slice()
        entries[index] = { "letter": entries[index].letter, "isNew": false }
        model = entries
    }

    spacing: DpiSettings.scaling(16)

    Repeater {
        model: _otpInput.length

        Label {
            id: _box

            required property int index
            readonly property var entry: index < _otpInput.model.length ? _otpInput.model[index] : null

            objectName: "otp.box" + index
            width: DpiSettings.scaling(42)
            height: DpiSettings.scaling(58)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 24
            font.bold: true
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: entry === null ? "" : entry.isNew ? entry.letter : _otpInput.maskSymbol
            background: Rectangle {
                radius: DpiSettings.scaling(16)
                color: _otpInput.boxColor
                border.width: _otpInput.isError || (_otpInput.model.length > 0 && _box.index === _otpInput.model.length) ? 1 : 0
                border.color: _otpInput.isError ? Theme.colorRed : Theme.colorBrand
            }

            Timer {
                interval: _otpInput.maskInterval
                running: _box.entry !== null && _box.entry.isNew
                onTriggered: _otpInput.maskEntry(_box.index)
            }
        }
    }
}
