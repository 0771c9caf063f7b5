import QtQuick
import zt4App

// The hall orders as expandable cards; one card at most is expanded.
Column {
    id: _orderListView

    property var statusModel
    property var orderModel
    property var hallModel
    property int allOrderCount: 0
    property bool canReturdOrder: false
    property string currency: ""
    property bool viewReadinessItem: false
    property string searchText: ""

    signal orderClicked(string id)
    signal statusChanged(string id)
    signal hallChanged(int id)
    signal paidChanged(int paid)
    signal changeStatusOrderClicked(string uuid, string status)
    signal removeOrderClicked(string uuid)
    signal returnClicked(string uuid)

    spacing: DpiSettings.scaling(12)

    ListView {
        id: _list

        objectName: "orderpage.listview"
        width: _orderListView.width
        height: _orderListView.height
        spacing: DpiSettings.scaling(8)
        bottomMargin: DpiSettings.scaling(12)
        clip: true
        // Cards ahead are made between frames, so a card entering the view is mostly ready.
        cacheBuffer: DpiSettings.scaling(84) * 6
        currentIndex: -1
        model: _orderListView.orderModel
        onModelChanged: currentIndex = -1

        delegate: OrderDelegate {
            width: ListView.view.width
            isReturned: totalAmount === totalAmountReturn
            isPartReturned: totalAmountReturn !== 0 && totalAmount !== totalAmountReturn
            isPartPaid: totalAmountIsPaid !== 0 && totalAmount !== totalAmountIsPaid
            isFullPaid: totalAmountIsPaid === totalAmount && totalAmountReturn === 0
            canReturdOrder: _orderListView.canReturdOrder
            currency: _orderListView.currency
            viewReadinessItem: _orderListView.viewReadinessItem
            // The status chooser comes with its own screen.
            visibleStatusButton: false
            onArrowClicked: _list.currentIndex = _list.currentIndex === index ? -1 : index
            onClicked: _orderListView.orderClicked(orderUuid)
            onReturnClicked: (uuid) => _orderListView.returnClicked(uuid)
            onRemoveClicked: (uuid) => _orderListView.removeOrderClicked(uuid)
        }
    }
}
