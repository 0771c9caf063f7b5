import QtQuick
import zt4App

// The hall orders: status chips, the search, hall and payment filters, and the orders as
// expandable cards (one card at most is expanded), with the status chooser and the removal question.
Column {
    id: _orderListView

    property var statusModel
    property var orderModel
    property var hallModel
    property int allOrderCount: 0
    property bool canReturdOrder: false
    property string currency: ""
    property bool viewReadinessItem: false
    property alias searchText: _search.text
    // The payment states as the filter takes them: 2 all, 1 paid, 0 not paid.
    readonly property var paidModel: [
        { "textRole": qsTr("Все статусы"), "idRole": 2 },
        { "textRole": qsTr("Оплачен"), "idRole": 1 },
        { "textRole": qsTr("Не оплачен"), "idRole": 0 }
    ]

    signal orderClicked(string id)
    signal statusChanged(string id)
    signal hallChanged(int id)
    signal paidChanged(int paid)
    signal changeStatusOrderClicked(string uuid, string status)
    signal removeOrderClicked(string uuid)
    signal returnClicked(string uuid)

    spacing: DpiSettings.scaling(12)

    OrderStatusView {
        id: _statusView

        objectName: "orderlistview.statusview"
        width: _orderListView.width
        model: _orderListView.statusModel
        allOrderCount: _orderListView.allOrderCount
        onClicked: (name) => _orderListView.statusChanged(name)
    }

    Row {
        id: _filters

        width: _orderListView.width
        height: DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(2)

        ZTTextInput {
            id: _search

            objectName: "orderlistview.search"
            width: _filters.width - DpiSettings.scaling(488)
            fieldHeight: DpiSettings.scaling(48)
            fieldRadius: DpiSettings.scaling(8)
            beforeIcon: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
            placeholderText: qsTr("Поиск по заказам")
        }

        HallComboBox {
            objectName: "orderlistview.hall"
            width: DpiSettings.scaling(242)
            height: _filters.height
            model: _orderListView.hallModel
            textRole: "textRole"
            valueRole: "idRole"
            // No hall chosen: the box reads "Все".
            currentIndex: -1
            onActivated: (index) => _orderListView.hallChanged(Number(valueAt(index)))
            onClickAllButton: _orderListView.hallChanged(0)
        }

        ZTComboBox {
            objectName: "orderlistview.paid"
            width: DpiSettings.scaling(242)
            height: _filters.height
            backgroundColor: Theme.colorBackgroundBasic
            model: _orderListView.paidModel
            textRole: "textRole"
            valueRole: "idRole"
            onActivated: (index) => _orderListView.paidChanged(_orderListView.paidModel[index].idRole)
        }
    }

    ListView {
        id: _list

        objectName: "orderpage.listview"
        width: _orderListView.width
        height: _orderListView.height - _statusView.height - _filters.height - 2 * _orderListView.spacing
        spacing: DpiSettings.scaling(8)
        bottomMargin: DpiSettings.scaling(12)
        clip: true
        // Cards ahead are made between frames, so a card entering the view is mostly ready.
        cacheBuffer: DpiSettings.scaling(84) * 6
        // A card leaving the view is handed to the order coming in rather than remade: making cards as the
        // list scrolled fed the collector, whose pauses were the long frames.
        reuseItems: true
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
            onArrowClicked: _list.currentIndex = _list.currentIndex === index ? -1 : index
            onClicked: _orderListView.orderClicked(orderUuid)
            onReturnClicked: (uuid) => _orderListView.returnClicked(uuid)
            onStatusClicked: (uuid, status) => {
                _chooser.orderUuid = uuid
                _chooser.currentStatus = status
                _chooser.shooseStatus = status
                _chooser.open()
            }
            onRemoveClicked: (uuid) => {
                _removal.orderUuid = uuid
                _removal.open()
            }
        }
    }

    ChooseStatusDialog {
        id: _chooser

        objectName: "orderlistview.choosestatus"
        model: _orderListView.statusModel
        onChangeStatus: (name) => _orderListView.changeStatusOrderClicked(orderUuid, name)
    }

    StatusDialog {
        id: _removal

        property string orderUuid: ""

        objectName: "orderlistview.removal"
        text: qsTr("Вы действительно хотите \n удалить заказ?")
        acceptType: "attention"
        isError: true
        acceptText: qsTr("Удалить")
        onAccepted: {
            _list.currentIndex = -1
            close()
            _orderListView.removeOrderClicked(orderUuid)
        }
        onRejected: close()
    }
}
