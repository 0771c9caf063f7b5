import QtQuick
import zt4App

// One line of the transaction report: a caption and an amount with its currency.
Column {
    id: _line

    required property string text
    required property string amount
    required property string currency

    width: parent ? parent.width : 0

    Item {
        width: _line.width
        height: _line.height

        Text {
            objectName: "report.caption"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextPrimary
            text: _line.text
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            Text {
                objectName: "report.amount"
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: Utils.formatMoney(Number(_line.amount))
            }

            Text {
                objectName: "report.currency"
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextSecondary
                text: " " + _line.currency
            }
        }
    }
}
