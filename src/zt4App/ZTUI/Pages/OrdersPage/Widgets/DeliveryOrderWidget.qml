import QtQuick
import zt4App

// The delivery orders: status chips, the search, source and payment filters, and the order cards
// with their accept and cancel buttons. The page does the calls.
Column {
    id: _deliveryOrderWidget

    property var statusModel
    property var deliveryModel
    property var deliveryTypeModel
    property int allOrderCount: 0
    property string currency: ""
    property alias searchText: _search.text
    // The cards, which the page holds back while a status change is on its way.
    readonly property alias list: _list
    readonly property var paidModel: [
        { "textRole": qsTr("Все статусы"), "idRole": 2 },
        { "textRole": qsTr("Оплачен"), "idRole": 1 },
        { "textRole": qsTr("Не оплачен"), "idRole": 0 }
    ]

    signal orderClicked(string id)
    signal statusChanged(string status)
    signal paidChanged(int paid)
    signal deliveryChanged(int id)
    signal acceptOrderClicked(string uuid)
    signal cancelOrderClicked(string uuid)

    spacing: DpiSettings.scaling(16)

    OrderStatusView {
        id: _statusView

        objectName: "deliveryorderwidget.statusview"
        width: _deliveryOrderWidget.width
        model: _deliveryOrderWidget.statusModel
        allOrderCount: _deliveryOrderWidget.allOrderCount
        onClicked: (name) => _deliveryOrderWidget.statusChanged(name)
    }

    Row {
        id: _filters

        width: _deliveryOrderWidget.width
        height: DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(2)

        ZTTextInput {
            id: _search

            objectName: "deliveryorderwidget.search"
            width: _filters.width - DpiSettings.scaling(488)
            fieldHeight: DpiSettings.scaling(48)
            fieldRadius: DpiSettings.scaling(8)
            beforeIcon: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
            placeholderText: qsTr("Поиск по заказам")
        }

        ZTComboBox {
            objectName: "deliveryorderwidget.source"
            width: DpiSettings.scaling(242)
            height: _filters.height
            model: _deliveryOrderWidget.deliveryTypeModel
            textRole: "titleRole"
            valueRole: "idRole"
            onActivated: (index) => _deliveryOrderWidget.deliveryChanged(Number(valueAt(index)))
        }

        ZTComboBox {
            objectName: "deliveryorderwidget.paid"
            width: DpiSettings.scaling(242)
            height: _filters.height
            model: _deliveryOrderWidget.paidModel
            textRole: "textRole"
            valueRole: "idRole"
            onActivated: (index) => _deliveryOrderWidget.paidChanged(_deliveryOrderWidget.paidModel[index].idRole)
        }
    }

    ListView {
        id: _list

        objectName: "deliveryorderwidget.list"
        width: _deliveryOrderWidget.width
        height: _deliveryOrderWidget.height - _statusView.height - _filters.height - 2 * _deliveryOrderWidget.spacing
        spacing: DpiSettings.scaling(8)
        bottomMargin: DpiSettings.scaling(12)
        clip: true
        currentIndex: -1
        model: _deliveryOrderWidget.deliveryModel
        opacity: enabled ? 1 : 0.5
        onModelChanged: currentIndex = -1

        delegate: DeliveryOrderDelegate {
            width: ListView.view.width
            currency: _deliveryOrderWidget.currency
            onArrowClicked: _list.currentIndex = _list.currentIndex === index ? -1 : index
            onClicked: _deliveryOrderWidget.orderClicked(orderUuid)
            onAcceptOrderClicked: (uuid) => _deliveryOrderWidget.acceptOrderClicked(uuid)
            onCancelOrderClicked: (uuid) => _deliveryOrderWidget.cancelOrderClicked(uuid)
        }
    }
}
