import QtQuick
import zt4App
import "KegDate.js" as KegDate

// The only keg of a draught dish: tap, shelf life, volume, what is left and the price per litre.
Column {
    id: _column

    required property string kegUuid
    required property string tapName
    required property real rottedAt
    required property real quantity
    required property real usedQuantity
    required property int price
    required property string currency
    required property string markcode

    width: parent ? parent.width : 0

    Repeater {
        model: [
            {"name": "tap", "label": qsTr("Кран"), "value": _column.tapName},
            {"name": "date", "label": qsTr("Годен до"), "value": KegDate.format(_column.rottedAt, true)},
            {"name": "volume", "label": qsTr("Объем"), "value": qsTr("%1 л").arg(String(_column.quantity).replace(".", ","))},
            {"name": "left", "label": qsTr("Остаток"), "value": ""},
            {"name": "price", "label": qsTr("Цена"), "value": qsTr("%1 %2").arg(String(_column.price / 100).replace(".", ",")).arg(_column.currency)}
        ]

        Item {
            required property var modelData

            objectName: "keginfocolumn." + modelData.name
            width: _column.width
            height: DpiSettings.scaling(40)

            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: parent.modelData.label
                color: Theme.colorTextPrimary
                font.pixelSize: 14
            }
            Text {
                objectName: parent.modelData.name === "left" ? "" : "keginfocolumn." + parent.modelData.name + ".value"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.modelData.name !== "left"
                textFormat: Text.PlainText
                text: parent.modelData.value
                color: parent.modelData.name === "date" ? Theme.colorTextSecondary : Theme.colorTextPrimary
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            KegLabel {
                objectName: parent.modelData.name === "left" ? "keginfocolumn.left.value" : ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.modelData.name === "left"
                quantity: _column.quantity
                usedQuantity: _column.usedQuantity
            }
            ZTDivider {
                y: parent.height - height
                width: parent.width
                color: Theme.colorStrokeDark
            }
        }
    }
}
