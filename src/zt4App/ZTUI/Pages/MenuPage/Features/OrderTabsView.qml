import QtQuick
import zt4App

// The open orders as a column of tabs under the new-order button. The current tab is the page's
// binding; a touch only asks for the order.
Item {
    id: _view

    property var model: []
    property alias currentIndex: _list.currentIndex
    readonly property alias count: _list.count
    property bool visibleNewOrderButton: true
    readonly property alias list: _list

    signal newOrderClicked
    signal orderClicked(string uuid)

    width: DpiSettings.scaling(64)
    height: parent ? parent.height : 0

    Column {
        anchors.fill: parent
        spacing: DpiSettings.scaling(8)

        Image {
            id: _add

            objectName: "menupage.receipt_tabs_view.add"
            width: DpiSettings.scaling(64)
            height: width
            visible: _view.visibleNewOrderButton
            sourceSize: Qt.size(width, height)
            source: "qrc:/icons/dashed-border-gray.svg"
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Новый заказ")

            Image {
                x: DpiSettings.scaling(20)
                y: DpiSettings.scaling(20)
                width: DpiSettings.scaling(24)
                height: width
                sourceSize: Qt.size(width, height)
                source: "qrc:/icons/add-blue.svg"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _view.newOrderClicked()
            }
        }
        ListView {
            id: _list

            width: parent.width
            height: parent.height - (_add.visible ? _add.height + parent.spacing : 0)
            clip: true
            spacing: DpiSettings.scaling(2)
            bottomMargin: DpiSettings.scaling(8)
            model: _view.model
            highlightFollowsCurrentItem: true
            highlightRangeMode: ListView.ApplyRange
            highlightMoveDuration: 150
            highlightMoveVelocity: -1
            boundsBehavior: Flickable.StopAtBounds

            delegate: OrderTab {
                required property int index

                objectName: "menupage.receipt_tabs_view.tab." + index
                isCurrentItem: ListView.isCurrentItem
                onClicked: _view.orderClicked(orderUuid)
            }
        }
    }
}
