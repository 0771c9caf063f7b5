import QtQuick
import zt4App

// One order group of the portrait orders list: icon, name and the number of its orders.
Rectangle {
    id: _group

    property bool isCurrentItem: ListView.isCurrentItem
    property string text: ""
    property string icon: ""
    property int ordersCount: 0

    signal clicked()

    height: DpiSettings.scaling(60)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundSecondary
    border.width: isCurrentItem ? DpiSettings.scaling(1) : 0
    border.color: Theme.colorBrand

    Rectangle {
        objectName: "morderGroup.tint"
        anchors.fill: parent
        radius: parent.radius
        color: Theme.colorBrand
        opacity: 0.2
        visible: _group.isCurrentItem
    }

    Image {
        objectName: "morderGroup.icon"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(8)
        width: DpiSettings.scaling(18)
        height: DpiSettings.scaling(18)
        sourceSize: Qt.size(width, height)
        source: _group.icon
    }

    Text {
        objectName: "morderGroup.name"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(34)
        width: Math.max(0, _badge.x - x - DpiSettings.scaling(4))
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.colorTextPrimary
        text: _group.text
    }

    Rectangle {
        id: _badge

        objectName: "morderGroup.badge"
        // Wider only for a count that would not fit.
        width: Math.max(DpiSettings.scaling(26), _count.implicitWidth + DpiSettings.scaling(10))
        height: DpiSettings.scaling(16)
        x: _group.width - width - DpiSettings.scaling(12)
        y: DpiSettings.scaling(35)
        radius: DpiSettings.scaling(32)
        color: Theme.colorBackgroundAdditive

        Text {
            id: _count

            objectName: "morderGroup.count"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.colorTextPrimary
            text: _group.ordersCount
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _group.clicked()
    }
}
