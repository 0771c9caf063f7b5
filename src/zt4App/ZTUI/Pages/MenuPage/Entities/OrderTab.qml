import QtQuick
import zt4App

// One order as a square tab: the hall or delivery icon, the status dot and the number.
Item {
    id: _tab

    required property string orderUuid
    required property int orderNumber
    required property string statusColor
    required property bool isDelivery
    property bool isCurrentItem: false

    signal clicked

    width: DpiSettings.scaling(64)
    height: DpiSettings.scaling(64)

    Rectangle {
        anchors.fill: parent
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic
        border.width: _tab.isCurrentItem ? 2 : 0
        border.color: Theme.colorBrand
    }
    Rectangle {
        objectName: "ordertab.current"
        anchors.fill: parent
        radius: DpiSettings.scaling(12)
        color: Theme.colorBrand
        opacity: 0.1
        visible: _tab.isCurrentItem
    }
    Image {
        x: DpiSettings.scaling(22)
        y: DpiSettings.scaling(12)
        width: DpiSettings.scaling(20)
        height: width
        sourceSize: Qt.size(width, height)
        source: _tab.isDelivery
                ? (Theme.isDark ? "qrc:/icons/receipt-type/delivery-white.svg" : "qrc:/icons/receipt-type/delivery-gray.svg")
                : (Theme.isDark ? "qrc:/icons/receipt-type/cafe-white.svg" : "qrc:/icons/receipt-type/cafe-gray.svg")
    }
    Rectangle {
        objectName: "ordertab.status"
        x: _tab.width - width - DpiSettings.scaling(6)
        y: DpiSettings.scaling(6)
        width: DpiSettings.scaling(6)
        height: width
        radius: width / 2
        color: _tab.statusColor !== "" ? _tab.statusColor : "transparent"
    }
    Text {
        objectName: "ordertab.number"
        anchors.horizontalCenter: parent.horizontalCenter
        y: _tab.height - height - DpiSettings.scaling(12)
        textFormat: Text.PlainText
        text: "#" + _tab.orderNumber
        color: Theme.colorTextPrimary
        font.pixelSize: 12
        font.weight: Font.Bold
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _tab.clicked()
    }
}
