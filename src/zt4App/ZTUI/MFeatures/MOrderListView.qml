import QtQuick
import zt4App

// The status chips over the portrait order tiles.
Column {
    id: _orderListView

    property var orderStatusModel
    property var orderModel
    property string currency: ""
    property int allOrderCount: 0

    signal detailsClicked(var details)
    signal statusChanged(string id)

    // The client's names in the desktop card's order, without the blanks of missing ones.
    function clientName(firstname, lastname, patronymic) {
        return [firstname, lastname, patronymic].filter(part => !!part).join(" ")
    }

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    spacing: DpiSettings.scaling(16)

    // Made anew, the chips start on "Все": the list must show all orders too.
    Component.onCompleted: statusChanged("")

    OrderStatusView {
        id: _statusView

        objectName: "morderlistview.statusview"
        width: _orderListView.width
        model: _orderListView.orderStatusModel
        allOrderCount: _orderListView.allOrderCount
        onClicked: (name) => _orderListView.statusChanged(name)
    }

    ListView {
        id: _list

        objectName: "morderlistview.list"
        width: _orderListView.width
        height: Math.max(0, _orderListView.height - _statusView.height - DpiSettings.scaling(16))
        spacing: DpiSettings.scaling(8)
        clip: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: _orderListView.orderModel

        delegate: MOrderDelegate {
            required property int index
            required property var model

            objectName: "morderlistview.order" + index
            width: ListView.view.width
            number: Number(model.orderNumber)
            // The orders give seconds.
            openDate: Number(model.openDate) * 1000
            status: model.statusTitle
            statusColor: model.statusColor
            tableName: model.tableName
            hallName: model.hallName
            totalMoney: model.totalAmount
            isPaid: model.isPaid
            currency: _orderListView.currency
            clientName: _orderListView.clientName(model.clientFirstname, model.clientLastname, model.clientPatronymic)
            clientPhone: model.clientPhone
            comment: model.comment
            onDetailsClicked: (details) => _orderListView.detailsClicked(details)
        }
    }
}
