import QtQuick
import zt4App

// One dish tile of the portrait menu: pictogram or photo, name, weight, price and the add
// button or the dish's quantity in the order.
Rectangle {
    id: _tile

    property string name: ""
    property string image: ""
    property string icon: ""
    property color iconColor: Theme.colorOrange
    property int weight: 0
    property string units: ""
    property int oldPrice: 0
    property int price: 0
    property int count: 0
    property string currency: ""

    signal clicked()
    signal addClicked()

    width: DpiSettings.scaling(178)
    height: DpiSettings.scaling(218)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundSecondary

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _tile.clicked()
    }

    Image {
        id: _icon

        objectName: "mmenudelegate.icon"
        anchors.horizontalCenter: parent.horizontalCenter
        y: DpiSettings.scaling(14)
        width: DpiSettings.scaling(54)
        height: width
        sourceSize: Qt.size(width, height)
        visible: _tile.icon !== ""
        source: _tile.icon
    }
    Loader {
        anchors.fill: _icon
        active: UiSettings.isEnabledEffects && _icon.visible
        sourceComponent: ZTColorOverlay {
            source: _icon
            color: _tile.iconColor
        }
    }
    Image {
        objectName: "mmenudelegate.image"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(12)
        width: _tile.width - DpiSettings.scaling(24)
        height: DpiSettings.scaling(60)
        visible: _tile.image !== ""
        source: _tile.image
        fillMode: Image.PreserveAspectCrop
        clip: true
    }
    Text {
        objectName: "mmenudelegate.name"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(84)
        width: _tile.width - DpiSettings.scaling(24)
        textFormat: Text.PlainText
        text: _tile.name
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.colorTextPrimary
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    Text {
        objectName: "mmenudelegate.weight"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(112)
        // No portion weight is known for a dish: the line shows only when one is given.
        visible: _tile.weight > 0
        textFormat: Text.PlainText
        text: qsTr("%1 %2").arg(_tile.weight).arg(_tile.units)
        color: Theme.colorTextPrimary
        font.pixelSize: 12
    }
    Rectangle {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(132)
        width: _priceRow.width + DpiSettings.scaling(12)
        height: DpiSettings.scaling(34)
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundPrimary

        Row {
            id: _priceRow

            x: DpiSettings.scaling(6)
            anchors.verticalCenter: parent.verticalCenter
            spacing: DpiSettings.scaling(4)

            Text {
                objectName: "mmenudelegate.price"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: Utils.formatMoney(_tile.price)
                color: Theme.colorTextPrimary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: _tile.currency
                color: Theme.colorTextDisable
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "mmenudelegate.old_price"
                anchors.verticalCenter: parent.verticalCenter
                visible: _tile.oldPrice !== 0
                textFormat: Text.PlainText
                text: Utils.formatMoney(_tile.oldPrice)
                font.strikeout: true
                color: Theme.colorTextSecondary
                font.pixelSize: 10
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: _tile.oldPrice !== 0
                textFormat: Text.PlainText
                text: _tile.currency
                color: Theme.colorTextDisable
                font.pixelSize: 10
            }
        }
    }
    TextButton {
        objectName: "mmenudelegate.add"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(174)
        width: _tile.width - DpiSettings.scaling(24)
        size: "xs"
        type: "secondary"
        visible: _tile.count === 0
        text: qsTr("Добавить")
        onClicked: _tile.addClicked()
    }
    ZTSpinBox {
        objectName: "mmenudelegate.quantity"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(174)
        width: _tile.width - DpiSettings.scaling(24)
        visible: _tile.count > 0
        value: _tile.count
    }
}
