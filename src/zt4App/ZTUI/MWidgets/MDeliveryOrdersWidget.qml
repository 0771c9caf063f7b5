import QtQuick
import zt4App

// The portrait delivery panel: the delivery list and the new-order button.
Column {
    id: _deliveryWidget

    property string currency: ""
    property var orderGroupModel: []
    property var orderStatusModel: []
    property var deliveryInfoDataModel: []

    signal detailsClicked(var details)
    signal chipClicked(int n)
    signal newOrderClicked()

    spacing: DpiSettings.scaling(16)

    MDeliveryOrdersView {
        objectName: "mdeliverywidget.view"
        width: _deliveryWidget.width
        height: Math.max(0, _deliveryWidget.height - _newOrder.height - DpiSettings.scaling(32))
        currency: _deliveryWidget.currency
        deliveryInfoDataModel: _deliveryWidget.deliveryInfoDataModel
        orderStatusModel: _deliveryWidget.orderStatusModel
        onDetailsClicked: (details) => _deliveryWidget.detailsClicked(details)
        onChipClicked: (n) => _deliveryWidget.chipClicked(n)
    }

    TextButton {
        id: _newOrder

        objectName: "mdeliverywidget.create_order_button"
        width: _deliveryWidget.width
        type: "secondary"
        text: qsTr("Создать новый заказ")
        onClicked: _deliveryWidget.newOrderClicked()
    }
}
