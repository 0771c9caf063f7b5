import QtQuick
import QtQuick.Controls
import zt4App

// The open orders as a column of tabs, with the new-order button on top.
Rectangle {
    id: _tabs

    property var model: null
    property int currentIndex: -1

    signal newOrderClicked
    signal tabClicked(string uuid)

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Column {
        anchors.fill: parent
        anchors.margins: DpiSettings.scaling(4)
        spacing: DpiSettings.scaling(4)

        TextButton {
            id: _add

            objectName: "menupage.receipt_tabs_view.add"
            width: parent.width
            size: "s"
            text: "+"
            onClicked: _tabs.newOrderClicked()
        }
        ListView {
            width: parent.width
            height: parent.height - _add.height - parent.spacing
            clip: true
            spacing: DpiSettings.scaling(4)
            model: _tabs.model
            currentIndex: _tabs.currentIndex

            delegate: TextButton {
                required property int index
                required property string orderUuid
                required property int orderNumber

                objectName: "menupage.receipt_tabs_view.tab." + index
                width: ListView.view.width
                size: "s"
                type: ListView.isCurrentItem ? "primary" : "secondary"
                text: orderNumber
                onClicked: _tabs.tabClicked(orderUuid)
            }
        }
    }
}
