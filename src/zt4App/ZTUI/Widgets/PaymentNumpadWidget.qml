import QtQuick
import zt4App

// The amount due and the change over a keypad; the keys are relayed to the page,
// which hands them to the current payment row.
Rectangle {
    id: _widget

    required property int totalMoney
    property int oddMoney: 0
    property string amountText: qsTr("Сумма к оплате")
    property string successText: qsTr("Оплатить")
    property bool oddEnabled: true
    property bool attention: false
    readonly property alias numpad: _numpad
    readonly property alias numpadPresett: _presett
    required property string currency

    signal successClicked

    objectName: "numpadwidget"
    width: DpiSettings.scaling(356)
    height: parent ? parent.height : 0
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Rectangle {
        id: _amountPanel

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(8)
        width: _widget.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(104)
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundPrimary

        Text {
            objectName: "numpadwidget.amountCaption"
            x: DpiSettings.scaling(12)
            y: DpiSettings.scaling(26)
            width: _amountPanel.width / 2 - DpiSettings.scaling(24)
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: Theme.colorTextDisable
            text: _widget.amountText
        }

        Row {
            x: DpiSettings.scaling(12)
            y: DpiSettings.scaling(46)
            spacing: DpiSettings.scaling(4)

            Text {
                id: _total

                objectName: "numpadwidget.total"
                font.pixelSize: DpiSettings.fontScaling(24, true)
                font.bold: true
                color: Theme.colorBrand
                textFormat: Text.PlainText
                text: Utils.formatMoney(_widget.totalMoney)
            }

            Text {
                anchors.baseline: _total.baseline
                font.pixelSize: 14
                color: Theme.colorTextDisable
                textFormat: Text.PlainText
                text: _widget.currency
            }
        }

        Rectangle {
            objectName: "numpadwidget.oddDivider"
            x: _amountPanel.width / 2
            width: 1
            height: _amountPanel.height
            visible: _widget.oddEnabled
            color: Theme.colorBackgroundSecondary
        }

        Text {
            objectName: "numpadwidget.oddCaption"
            x: _amountPanel.width / 2 + DpiSettings.scaling(12)
            y: DpiSettings.scaling(26)
            visible: _widget.oddEnabled
            color: Theme.colorTextDisable
            textFormat: Text.PlainText
            text: qsTr("Сдача")
        }

        Row {
            objectName: "numpadwidget.oddRow"
            x: _amountPanel.width / 2 + DpiSettings.scaling(12)
            y: DpiSettings.scaling(46)
            spacing: DpiSettings.scaling(4)
            visible: _widget.oddEnabled

            Text {
                id: _odd

                objectName: "numpadwidget.odd"
                font.pixelSize: DpiSettings.fontScaling(24, true)
                font.bold: true
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: Utils.formatMoney(_widget.oddMoney)
            }

            Text {
                anchors.baseline: _odd.baseline
                font.pixelSize: 14
                color: Theme.colorTextDisable
                textFormat: Text.PlainText
                text: _widget.currency
            }
        }
    }

    Numpad {
        id: _numpad

        objectName: "numpadwidget.numpad"
        x: (_widget.width - width) / 2
        y: _widget.height / 2 - height / 2 - DpiSettings.scaling(12)
        attention: _widget.attention
    }

    // Presets are whole roubles; the page turns them into kopecks for the row.
    NumpadPresett {
        id: _presett

        objectName: "numpadwidget.presett"
        x: DpiSettings.scaling(46)
        y: _numpad.y + _numpad.height + DpiSettings.scaling(29)
        width: _widget.width - DpiSettings.scaling(92)
        model: [
            { "key": "+10", "value": 10 },
            { "key": "+100", "value": 100 },
            { "key": "+1000", "value": 1000 }
        ]
    }

    TextButton {
        id: _pay

        objectName: "numpadwidget.button_pay"
        x: DpiSettings.scaling(8)
        y: _widget.height - height - DpiSettings.scaling(8)
        width: _widget.width - DpiSettings.scaling(16)
        type: "secondary"
        size: "l"
        text: _widget.successText
        onClicked: _widget.successClicked()
    }
}
