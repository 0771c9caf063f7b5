import QtQuick
import QtQuick.Controls
import zt4App

// The hall orders: the order list or the table plan, chosen by the switch.
Column {
    id: _orderWidget

    property var orderModel
    property var tableModel
    property var statusModel
    property var hallModel
    property var ordersForTableModel
    property int allOrderCount: 0
    property bool visibleToolBar: false
    property bool canReturdOrder: false
    property string currency: ""
    property bool viewReadinessItem: false

    signal statusChanged(string status)
    signal orderClicked(string uuid)
    signal paidChanged(int paid)
    signal hallClicked(string id)
    signal hallNameClicked(int id)
    signal textChanged(string text)
    signal hallFirstUpdate
    signal changeStatusOrderClicked(string uuid, string status)
    signal removeOrderClicked(string uuid)
    signal returnClicked(string uuid)
    signal filterModelForTable(int id)
    signal createOrderClicked(int tableId)

    spacing: DpiSettings.scaling(16)

    ZTToolBar {
        id: _toolBar

        // The plan asks for its first hall once per widget.
        property bool isFirstHallUpdate: true

        objectName: "orderwidget.toolbar"
        width: DpiSettings.scaling(338)
        height: DpiSettings.scaling(40)
        visible: _orderWidget.visibleToolBar
        model: [qsTr("Список заказов"), qsTr("Схема столов")]
        onCurrentIndexChanged: {
            if (currentIndex === 1 && isFirstHallUpdate) {
                _orderWidget.hallFirstUpdate()
                isFirstHallUpdate = false
            }
        }
    }

    SwipeView {
        id: _swipe

        objectName: "orderwidget.swipe"
        width: _orderWidget.width
        height: _orderWidget.height - (_toolBar.visible ? _toolBar.height + _orderWidget.spacing : 0)
        clip: true
        interactive: false
        currentIndex: _orderWidget.visibleToolBar ? _toolBar.currentIndex : 0

        OrderListView {
            objectName: "orderwidget.list"
            statusModel: _orderWidget.statusModel
            orderModel: _orderWidget.orderModel
            hallModel: _orderWidget.hallModel
            allOrderCount: _orderWidget.allOrderCount
            canReturdOrder: _orderWidget.canReturdOrder
            currency: _orderWidget.currency
            viewReadinessItem: _orderWidget.viewReadinessItem
            onOrderClicked: (id) => _orderWidget.orderClicked(id)
            onSearchTextChanged: _orderWidget.textChanged(searchText)
            onHallChanged: (id) => _orderWidget.hallNameClicked(id)
            onStatusChanged: (id) => _orderWidget.statusChanged(id)
            onPaidChanged: (paid) => _orderWidget.paidChanged(paid)
            onReturnClicked: (uuid) => _orderWidget.returnClicked(uuid)
            onChangeStatusOrderClicked: (uuid, status) => _orderWidget.changeStatusOrderClicked(uuid, status)
            onRemoveOrderClicked: (uuid) => _orderWidget.removeOrderClicked(uuid)
        }

        OrderTableView {
            objectName: "orderwidget.plan"
            model: _orderWidget.tableModel
            currency: _orderWidget.currency
            hallModel: _orderWidget.hallModel
            ordersForTableModel: _orderWidget.ordersForTableModel
            onHallClicked: (id) => _orderWidget.hallClicked(id)
            onFilterModelForTable: (id) => _orderWidget.filterModelForTable(id)
            onOrderClicked: (orderUuid) => _orderWidget.orderClicked(orderUuid)
            onCreateOrderClicked: (tableId) => _orderWidget.createOrderClicked(tableId)
        }
    }
}
