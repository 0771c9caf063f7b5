import QtQuick
import zt4App

// The status chips over the portrait delivery cards.
Column {
    id: _deliveryView

    property var orderStatusModel
    property var deliveryInfoDataModel
    property string currency: ""

    signal detailsClicked(var details)
    signal chipClicked(int n)
    signal acceptClicked(int n)

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    spacing: DpiSettings.scaling(16)

    // The chips scroll inside the view's width.
    Item {
        width: _deliveryView.width
        height: _chips.height
        clip: true

        ZTChipsView {
            id: _chips

            objectName: "mdeliveryview.chips"
            width: parent.width
            interactive: contentWidth > width
            boundsBehavior: Flickable.StopAtBounds
            model: _deliveryView.orderStatusModel
            onCurrentIndexChanged: _deliveryView.chipClicked(currentIndex)
        }
    }

    ListView {
        id: _list

        objectName: "mdeliveryview.list"
        width: _deliveryView.width
        height: Math.max(0, _deliveryView.height - _chips.height - DpiSettings.scaling(16))
        spacing: DpiSettings.scaling(8)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: _deliveryView.deliveryInfoDataModel

        delegate: MDeliveryOrderDelegate {
            required property int index
            required property var model
            // A plain list gives each record whole; a list model gives its roles.
            readonly property var record: model.modelData !== undefined ? model.modelData : model

            objectName: "mdeliveryview.order" + index
            width: ListView.view.width
            source: record.source || ""
            number: record.orderNumber || 0
            createDate: record.orderDateTime ? new Date(record.orderDateTime) : new Date(NaN)
            statusColor: record.deliveryStatusColor || "transparent"
            clientFullname: record.customerName || ""
            clientPhone: record.customerPhoneNumber || ""
            deliveryDateTime: record.deliveryDateTime || ""
            guestCount: record.personelCount || 0
            deliveryTime: record.deliveryTime || 0
            deliveryRemainingTime: record.deliveryRemainingTime || 0
            totalMoney: record.deliveryPrice || 0
            overMoney: record.deliveryPriceChange || 0
            isPaid: !!record.deliveryIsPaid
            deliveryAdress: record.deliveryAdress || ""
            courierName: record.courierFullname || ""
            courierPhoneNumber: record.courierPhone || ""
            courierStatus: record.courierStatus || ""
            comment: record.deliveryComment || ""
            content: record.deliveryDescription || ""
            isAccepted: !!record.deliveryIsAccepted
            currency: _deliveryView.currency
            onDetailsClicked: (details) => _deliveryView.detailsClicked(details)
            onAcceptClicked: _deliveryView.acceptClicked(index)
        }
    }
}
