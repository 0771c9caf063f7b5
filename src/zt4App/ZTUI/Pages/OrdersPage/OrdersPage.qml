import QtQuick
import QtQuick.Controls
import zt4App

// The orders page: the order types on the left, the hall orders (list or table
// plan) on the right. Only actions change anything; they find the page by name.
Rectangle {
    id: _ordersPage

    readonly property string headerTitle: qsTr("Заказы")
    readonly property var controller: appCore.orderPage
    readonly property var typeModel: [
        {
            "idRole": 1,
            "delegateRole": "default",
            "iconRole": Theme.isDark ? "cafe-white.svg" : "cafe-gray.svg",
            "nameRole": qsTr("В заведении"),
            "statusesModel": controller ? controller.orderStatusView : null,
            "visible": true
        },
        {
            "idRole": 2,
            "delegateRole": "delivery",
            "iconRole": Theme.isDark ? "delivery-white.svg" : "delivery-gray.svg",
            "nameRole": qsTr("Доставка"),
            "statusesModel": controller ? controller.deliveryOrderStatusView : null,
            "visible": !!controller && controller.viewDelivery > 0
        }
    ]
    // The right region's kind: 1 the hall orders, 2 the delivery orders.
    property int currentType: 1

    signal orderClicked
    signal returnOrderClicked

    // A status step of a delivery order: the cards wait for its answer, so a second tap cannot move
    // the order a second step.
    function changeDeliveryStatus(widget, uuid, cancel) {
        const list = widget.list
        list.enabled = false
        appCore.dispatch("change_delivery_order_status_flow", {"order_uuid": uuid, "cancel_order": cancel},
                         function (failure, description) {
                             // The widget may have gone with a switch of the order type meanwhile.
                             if (list)
                                 list.enabled = true
                             if (failure)
                                 Utils.showErrorDialog(_ordersPage, failure, description)
                         })
    }

    // Choosing the kind already shown keeps its widget; the other kind is made anew.
    function chooseType(id) {
        const kind = id === 2 ? 2 : 1
        if (kind !== currentType)
            currentType = kind
    }

    objectName: "orderpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        if (controller)
            controller.enabled()
    }
    StackView.onDeactivating: if (controller) controller.disabled()

    Row {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(84)
        width: _ordersPage.width - DpiSettings.scaling(16)
        height: _ordersPage.height - DpiSettings.scaling(84) - DpiSettings.scaling(8)
        spacing: DpiSettings.scaling(16)

        OrderTypeWidget {
            id: _typeWidget

            objectName: "orderpage.order_type_widget"
            width: DpiSettings.sideBarScaling(356)
            height: parent.height
            model: _ordersPage.typeModel
            visibleNewOrderButton: !!_ordersPage.controller && _ordersPage.controller.userAccessCreateOrder
            onTypeClicked: (id, delegate) => _ordersPage.chooseType(id)
            onNewOrderClicked: appCore.runAction("create_order_clicked", {})
        }

        Loader {
            id: _region

            objectName: "orderpage.region"
            width: parent.width - _typeWidget.width - parent.spacing
            height: parent.height
            sourceComponent: _ordersPage.currentType === 1 ? _orderWidget : _deliveryRegion
        }
    }

    Component {
        id: _orderWidget

        OrderWidget {
            readonly property var controller: _ordersPage.controller

            objectName: "orderpage.order_widget"
            statusModel: controller ? controller.orderStatusView : null
            hallModel: controller ? controller.hallViewModel : null
            orderModel: controller ? controller.filterOrderViewModel : null
            tableModel: controller ? controller.tableViewModel : null
            ordersForTableModel: controller ? controller.ordersByTableViewModel : null
            allOrderCount: controller ? controller.allLocalOrdersCount : 0
            currency: appCore.qmlEnv ? appCore.qmlEnv.currency : ""
            visibleToolBar: !!controller && !!controller.viewTables
            canReturdOrder: !!controller && !!controller.userAccessReturnOrder
            viewReadinessItem: !!controller && controller.enabledModuleKitchen
            onOrderClicked: (uuid) => appCore.runAction("open_order_clicked", {"order_uuid": uuid})
            onCreateOrderClicked: (tableId) => appCore.runAction("create_order_clicked", {"table_id": tableId})
            onChangeStatusOrderClicked: (uuid, status) => appCore.runAction("change_order_status_clicked",
                                                                             {"order_uuid": uuid, "order_status": status})
            onReturnClicked: (uuid) => appCore.runAction("return_order_clicked", {"order_uuid": uuid})
            onRemoveOrderClicked: (uuid) => appCore.runAction("remove_order_clicked", {"order_uuid": uuid})
            onFilterModelForTable: (id) => controller.ordersByTableViewModel.filterByTableId(id)
            onHallClicked: (id) => controller.tableViewModel.filterByHallId(Number(id))
            onHallNameClicked: (id) => controller.filterOrderViewModel.filterByHallId(id)
            onStatusChanged: (name) => controller.filterOrderViewModel.filterByStatusName(name)
            onTextChanged: (text) => controller.filterOrderViewModel.filterByTerm(text)
            onPaidChanged: (paid) => controller.filterOrderViewModel.filterByPaid(paid)
            onHallFirstUpdate: controller.filterByFirstHall()
        }
    }

    Component {
        id: _deliveryRegion

        DeliveryOrderWidget {
            id: _delivery

            readonly property var controller: _ordersPage.controller

            objectName: "orderpage.delivery_widget"
            statusModel: controller ? controller.deliveryOrderStatusView : null
            deliveryModel: controller ? controller.filterDeliveryOrderViewModel : null
            deliveryTypeModel: controller ? controller.deliveryTypeViewModel : null
            allOrderCount: controller ? controller.allDeliveryOrdersCount : 0
            currency: appCore.qmlEnv ? appCore.qmlEnv.currency : ""
            onOrderClicked: (uuid) => appCore.runAction("open_order_clicked", {"order_uuid": uuid})
            onAcceptOrderClicked: (uuid) => _ordersPage.changeDeliveryStatus(_delivery, uuid, false)
            onCancelOrderClicked: (uuid) => _ordersPage.changeDeliveryStatus(_delivery, uuid, true)
            onSearchTextChanged: controller.filterDeliveryOrderViewModel.filterByTerm(searchText)
            onStatusChanged: (name) => controller.filterDeliveryOrderViewModel.filterByStatusName(name)
            onDeliveryChanged: (id) => controller.filterByDeliveryType(id)
            onPaidChanged: (paid) => controller.filterDeliveryOrderViewModel.filterByPaid(paid)
        }
    }

    StatusDialog {
        id: _statusDialog

        objectName: "orderpage.status_dialog"
        visibleCancel: false
        onAccepted: close()
        onRejected: close()
    }
}
