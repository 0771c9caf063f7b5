import QtQuick
import zt4App

Rectangle {
    id: _numpadInput

    property string cash: ""
    required property string title
    property string image: ""
    property string bottomText: ""
    property color footerInputColor: Theme.colorTextButton
    property string footerInputText: ""
    property bool resetInput: false
    property bool isBigCurrencyInput: false
    required property string currency
    // Decimals only after a separator: without it, a sixth integer digit would pass as a "decimal".
    property var reg: /^[0-9]{0,5}([,.][0-9]{0,3})?$/
    required property Numpad numpad

    signal imageClicked

    function addNumber(number) {
        if (resetInput) {
            cash = ""
            resetInput = false
        }
        if (cash === "" && number === ",")
            addNumber(0)
        const candidate = cash + String(number)
        if (!reg.test(candidate))
            return
        cash = candidate
        if (cash === "0")
            cash = "0,"
    }

    function popNumber() {
        if (cash.length > 0)
            cash = cash.slice(0, -1)
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(104)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundPrimary

    Connections {
        target: _numpadInput.numpad

        function onNumpadClicked(num) {
            _numpadInput.addNumber(num)
        }
        function onCommaClicked() {
            _numpadInput.addNumber(",")
        }
        function onDeleteClicked() {
            _numpadInput.popNumber()
        }
    }

    Text {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(16)
        font.pixelSize: 12
        color: Theme.colorTextDisable
        textFormat: Text.PlainText
        text: _numpadInput.title
    }

    Row {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(36)
        height: DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(6)

        Text {
            objectName: "numpadinput.value"
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: Theme.colorBrand
            textFormat: Text.PlainText
            text: _numpadInput.cash
        }

        Text {
            anchors.bottom: parent.bottom
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: Theme.colorBrand
            textFormat: Text.PlainText
            text: _numpadInput.currency
        }
    }

    Text {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(72)
        visible: _numpadInput.footerInputText !== ""
        font.pixelSize: 12
        color: _numpadInput.footerInputColor
        textFormat: Text.PlainText
        text: _numpadInput.footerInputText
    }

    Text {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(104)
        font.pixelSize: 12
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _numpadInput.bottomText
    }

    ImageButton {
        x: _numpadInput.width - width
        y: DpiSettings.scaling(22)
        type: "clear"
        size: "l"
        source: _numpadInput.image
        onClicked: _numpadInput.imageClicked()
    }
}
