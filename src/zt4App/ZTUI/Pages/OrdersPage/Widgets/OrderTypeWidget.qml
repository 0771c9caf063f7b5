import QtQuick
import zt4App

// The side bar of the orders page: the order types with their status counters,
// and the new-order button.
Rectangle {
    id: _orderTypeWidget

    property var model: []
    property bool visibleNewOrderButton: true

    signal typeClicked(int id, string delegate)
    signal newOrderClicked

    width: DpiSettings.scaling(380)
    height: parent ? parent.height : 0
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    ListView {
        id: _types

        objectName: "ordertypewidget.list"
        anchors.horizontalCenter: parent.horizontalCenter
        y: DpiSettings.scaling(8)
        width: parent.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(584)
        spacing: DpiSettings.scaling(8)
        clip: true
        interactive: contentHeight > height
        currentIndex: 0
        model: _orderTypeWidget.model

        delegate: OrderTypeDelegate {
            required property int index
            required property var modelData

            objectName: "ordertypewidget.type" + modelData.idRole
            width: ListView.view.width
            icon: "qrc:/icons/receipt-type/" + modelData.iconRole
            name: modelData.nameRole
            statusesModel: modelData.statusesModel
            visible: modelData.visible
            // A hidden type takes no room in the list.
            height: visible ? implicitHeight : 0
            onClicked: {
                _types.currentIndex = index
                _orderTypeWidget.typeClicked(modelData.idRole, modelData.delegateRole)
            }
        }
    }

    TextButton {
        objectName: "orderpage.create_order_button"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: DpiSettings.scaling(8)
        width: parent.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(56)
        type: "secondary"
        text: qsTr("Новый заказ")
        visible: _orderTypeWidget.visibleNewOrderButton
        onClicked: _orderTypeWidget.newOrderClicked()
    }
}
