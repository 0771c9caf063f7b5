import QtQuick
import QtQuick.Controls
import zt4App

// The box of a discount typed on a numpad, with the sum or percent choice and the minimum price.
Rectangle {
    id: _input

    property string cash: ""
    required property string title
    property string footerText: ""
    property int footerPrice: 0
    property string type: ""
    required property string currency
    // Decimals only after a separator: without it, a seventh and eighth integer digit would pass as "decimals".
    readonly property var reg: /^[0-9]{1}[0-9]{0,5}([,.][0-9]{0,2})?$/
    required property Numpad numpad
    property bool isOnlyPriceInput: false
    property bool isPercent: false

    function addNumber(number) {
        if (!reg.test(cash + String(number)))
            return
        cash = cash + String(number)
        if (cash === "0")
            cash = cash + ","
    }

    function popNumber() {
        cash = cash.slice(0, -1)
    }

    function reset() {
        _sum.checked = true
        _percent.checked = false
        isPercent = false
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(type === "free_price" ? 84 : 68)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundPrimary

    Connections {
        target: _input.numpad

        function onNumpadClicked(num) {
            _input.addNumber(num)
        }
        function onCommaClicked() {
            _input.addNumber(",")
        }
        function onDeleteClicked() {
            _input.popNumber()
        }
    }

    Label {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(12)
        font.pixelSize: 12
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _input.title
    }

    Row {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(28)
        height: DpiSettings.scaling(28)
        spacing: DpiSettings.scaling(6)

        Label {
            objectName: "discountnumpadinput.value"
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: Theme.colorBrand
            textFormat: Text.PlainText
            text: _input.cash
        }

        Label {
            objectName: "discountnumpadinput.unit"
            anchors.bottom: parent.bottom
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colorTextDisable
            textFormat: Text.PlainText
            text: _input.isPercent ? "%" : _input.currency
        }
    }

    Row {
        objectName: "discountnumpadinput.footer"
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(56)
        height: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(5)
        visible: _input.type === "free_price"

        Label {
            font.pixelSize: 12
            color: Theme.colorTextDisable
            textFormat: Text.PlainText
            text: qsTr("%1:").arg(_input.footerText)
        }

        Label {
            objectName: "discountnumpadinput.price"
            font.pixelSize: 12
            color: Theme.colorRed
            textFormat: Text.PlainText
            text: qsTr("%1 %2").arg(Utils.formatMoney(_input.footerPrice)).arg(_input.currency)
        }
    }

    Row {
        x: DpiSettings.scaling(244)
        y: DpiSettings.scaling(28)
        height: DpiSettings.scaling(20)
        spacing: DpiSettings.scaling(12)
        visible: !_input.isOnlyPriceInput

        ZTRadioButton {
            id: _sum

            objectName: "discountnumpadinput.sum"
            height: DpiSettings.scaling(20)
            spacing: 0
            padding: 0
            mirror: true
            font.pixelSize: 14
            type: "secondary"
            checked: true
            text: _input.currency
            onClicked: {
                _sum.checked = true
                _percent.checked = false
                _input.isPercent = false
            }
        }

        ZTRadioButton {
            id: _percent

            objectName: "discountnumpadinput.percent"
            height: DpiSettings.scaling(20)
            spacing: 0
            padding: 0
            mirror: true
            font.pixelSize: 14
            type: "secondary"
            text: "%"
            onClicked: {
                _percent.checked = true
                _sum.checked = false
                _input.isPercent = true
            }
        }
    }
}
