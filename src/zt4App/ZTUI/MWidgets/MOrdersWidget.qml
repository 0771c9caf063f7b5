import QtQuick
import zt4App

// The portrait order panel: the order list or the table plan, and the new-order button.
Column {
    id: _ordersWidget

    property var orderGroupModel
    property var orderModel
    property var orderStatusModel
    property var hallModel
    property var tableModel
    property var ordersForTableModel
    property int allOrderCount: 0
    property var currency

    signal detailsClicked(var details)
    signal statusChanged(string status)
    signal newOrderClicked()
    signal hallClicked(string id)
    signal tableClicked(int id)
    signal tablesShown()

    spacing: DpiSettings.scaling(16)

    ZTToolBar {
        id: _tabs

        objectName: "morderswidget.tabs"
        width: _ordersWidget.width
        model: [qsTr("Список заказов"), qsTr("Схема столов")]
        onClicked: (index) => {
            if (index === 0 || index === 1)
                _view.shownTab = index
        }
    }

    Loader {
        id: _view

        // Each switch makes the chosen view anew.
        property int shownTab: 0

        objectName: "morderswidget.view"
        width: _ordersWidget.width
        sourceComponent: shownTab === 0 ? _listComponent : _tablesComponent
    }

    TextButton {
        objectName: "mordersview.create_order_button"
        width: _ordersWidget.width
        type: "secondary"
        text: qsTr("Создать новый заказ")
        visible: _view.shownTab === 0
        onClicked: _ordersWidget.newOrderClicked()
    }

    Component {
        id: _listComponent

        MOrderListView {
            objectName: "mordersview.orderlist"
            width: _ordersWidget.width
            height: Math.max(0, _ordersWidget.height - _tabs.height - DpiSettings.scaling(56) - DpiSettings.scaling(48))
            currency: _ordersWidget.currency === undefined ? "" : _ordersWidget.currency
            orderModel: _ordersWidget.orderModel
            orderStatusModel: _ordersWidget.orderStatusModel
            allOrderCount: _ordersWidget.allOrderCount
            onDetailsClicked: (details) => _ordersWidget.detailsClicked(details)
            onStatusChanged: (id) => _ordersWidget.statusChanged(id)
        }
    }

    Component {
        id: _tablesComponent

        OrderTableView {
            objectName: "mordersview.tables"
            width: _ordersWidget.width
            height: Math.max(0, _ordersWidget.height - _tabs.height - _ordersWidget.spacing)
            currency: _ordersWidget.currency === undefined ? "" : _ordersWidget.currency
            hallModel: _ordersWidget.hallModel
            model: _ordersWidget.tableModel
            ordersForTableModel: _ordersWidget.ordersForTableModel
            onHallClicked: (id) => _ordersWidget.hallClicked(id)
            onFilterModelForTable: (id) => _ordersWidget.tableClicked(id)
            onCreateOrderClicked: _ordersWidget.newOrderClicked()
            Component.onCompleted: _ordersWidget.tablesShown()
        }
    }
}
