import QtQuick
import zt4App

// The strip over the payment kinds: the amount due at the left, the change at the right.
Rectangle {
    id: _info

    required property int totalMoney
    required property int oddMoney
    required property string currency

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(60)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundSecondary

    Text {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(8)
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.colorTextDisable
        text: qsTr("Сумма к оплате")
    }

    Row {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(28)
        spacing: DpiSettings.scaling(4)

        Text {
            id: _total

            objectName: "mpaymentmoneyinfo.total"
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: Theme.colorBrand
            text: Utils.formatMoney(_info.totalMoney)
        }

        Text {
            objectName: "mpaymentmoneyinfo.totalCurrency"
            anchors.baseline: _total.baseline
            textFormat: Text.PlainText
            font.pixelSize: 18
            color: Theme.colorTextDisable
            text: _info.currency
        }
    }

    Rectangle {
        x: _info.width / 2
        width: 2
        height: _info.height
        color: Theme.colorBackgroundPrimary
    }

    Text {
        x: _info.width / 2 + DpiSettings.scaling(12)
        y: DpiSettings.scaling(8)
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.colorTextDisable
        text: qsTr("Сдача")
    }

    Row {
        x: _info.width / 2 + DpiSettings.scaling(12)
        y: DpiSettings.scaling(28)
        spacing: DpiSettings.scaling(4)

        Text {
            id: _odd

            objectName: "mpaymentmoneyinfo.odd"
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: Theme.colorTextPrimary
            text: Utils.formatMoney(_info.oddMoney)
        }

        Text {
            objectName: "mpaymentmoneyinfo.oddCurrency"
            anchors.baseline: _odd.baseline
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextDisable
            text: _info.currency
        }
    }
}
