import QtQuick
import QtQuick.Controls
import zt4App

// The portrait orders area: the order list and the pages an order leads to, side by side; only
// their signals move between them. A page not shown is hidden, so each knows when it shows.
Item {
    id: _ordersPage

    readonly property var controller: appCore ? appCore.orderPage : null
    readonly property string pagesUrl: "qrc:/zt4App/ZTUI/MPages/"
    property var deliveryInfoDataModel: []
    property var currency: appCore && appCore.qmlEnv ? appCore.qmlEnv.currency : ""
    property var detailsOrderModel: [
        { "size": "xs", "type": "primary", "beforeIcon": "qrc:/icons/arrow-return-back-white.svg", "text": qsTr("Возврат") },
        { "size": "xs", "type": "attention", "beforeIcon": "qrc:/icons/trash-white.svg", "text": qsTr("Удалить") }
    ]
    property var detailsDeliveryModel: []
    // Orders in the hall first, deliveries second: a tile's index chooses the panel.
    readonly property var orderGroupModel: [
        {
            "iconRole": Theme.isDark ? "cafe-white.svg" : "cafe-gray.svg",
            "nameRole": qsTr("В заведении"),
            "orderCountRole": controller ? controller.allLocalOrdersCount : 0
        },
        {
            "iconRole": Theme.isDark ? "delivery-white.svg" : "delivery-gray.svg",
            "nameRole": qsTr("Доставка"),
            "orderCountRole": controller ? controller.allDeliveryOrdersCount : 0
        }
    ]
    readonly property alias currentIndex: _pages.currentIndex
    // The list's models follow the orders only while the list shows.
    property bool controllerEnabled: false

    signal statusChanged(int n)
    signal blockClicked()

    function showPage(index) {
        _pages.currentIndex = index
    }

    function followOrders(shown) {
        if (!controller || shown === controllerEnabled)
            return
        controllerEnabled = shown
        if (shown)
            controller.enabled()
        else
            controller.disabled()
    }

    function openDetails(details, buttons) {
        const page = _details.item
        if (page)
            page.model = details
        showPage(1)
        if (page)
            page.detailsButtonModel = buttons
    }

    Component.onDestruction: followOrders(false)

    SwipeView {
        id: _pages

        objectName: "morderspage.pages"
        width: _ordersPage.width
        height: Math.max(0, _ordersPage.height - DpiSettings.scaling(72))
        spacing: DpiSettings.scaling(16)
        clip: true
        interactive: false
        currentIndex: 2

        Loader {
            id: _filter

            objectName: "morderspage.filter"
            visible: SwipeView.isCurrentItem
            source: _ordersPage.pagesUrl + "MOrderFilterPage.qml"
        }

        Loader {
            id: _details

            objectName: "morderspage.details"
            visible: SwipeView.isCurrentItem
            source: _ordersPage.pagesUrl + "MOrderDetailsPage.qml"
        }

        MOrdersListPage {
            id: _list

            objectName: "morderspage.list"
            visible: SwipeView.isCurrentItem
            orderGroupModel: _ordersPage.orderGroupModel
            orderStatusModel: _ordersPage.controller ? _ordersPage.controller.orderStatusView : []
            orderModel: _ordersPage.controller ? _ordersPage.controller.filterOrderViewModel : []
            hallModel: _ordersPage.controller ? _ordersPage.controller.hallViewModel : []
            tableModel: _ordersPage.controller ? _ordersPage.controller.tableViewModel : []
            ordersForTableModel: _ordersPage.controller ? _ordersPage.controller.ordersByTableViewModel : []
            allOrderCount: _ordersPage.controller ? _ordersPage.controller.allLocalOrdersCount : 0
            currency: _ordersPage.currency
            deliveryInfoDataModel: []
            onDetailsOrderClicked: (details) => _ordersPage.openDetails(details, _ordersPage.detailsOrderModel)
            onNewOrderClicked: _ordersPage.showPage(3)
            onFilterClicked: _ordersPage.showPage(0)
            onVisibleChanged: _ordersPage.followOrders(visible)
            Component.onCompleted: _ordersPage.followOrders(visible)
        }

        Loader {
            id: _menu

            objectName: "morderspage.menu"
            visible: SwipeView.isCurrentItem
            source: _ordersPage.pagesUrl + "MMenuPage.qml"
        }

        Loader {
            id: _userOrder

            objectName: "morderspage.userorder"
            visible: SwipeView.isCurrentItem
            source: _ordersPage.pagesUrl + "MUserOrderPage.qml"
        }

        Loader {
            id: _client

            objectName: "morderspage.client"
            visible: SwipeView.isCurrentItem
            source: _ordersPage.pagesUrl + "MClientPage.qml"
        }

        Loader {
            id: _payment

            objectName: "morderspage.payment"
            visible: SwipeView.isCurrentItem
            source: _ordersPage.pagesUrl + "MPaymentPage.qml"
        }
    }

    Connections {
        target: _filter.item
        ignoreUnknownSignals: true

        function onBackClicked() {
            _ordersPage.showPage(2)
        }
    }

    Connections {
        target: _details.item
        ignoreUnknownSignals: true

        function onBackClicked() {
            _ordersPage.showPage(2)
        }
    }

    Connections {
        target: _menu.item
        ignoreUnknownSignals: true

        function onBackClicked() {
            _ordersPage.showPage(2)
        }

        function onNextClicked() {
            _ordersPage.showPage(4)
        }
    }

    Connections {
        target: _userOrder.item
        ignoreUnknownSignals: true

        function onBackClicked() {
            _ordersPage.showPage(3)
        }

        function onOpenClientPageClicked() {
            _ordersPage.showPage(5)
        }

        function onPaymentClicked() {
            _ordersPage.showPage(6)
        }
    }

    Connections {
        target: _client.item
        ignoreUnknownSignals: true

        function onBackPageClicked() {
            _ordersPage.showPage(4)
        }
    }

    Connections {
        target: _payment.item
        ignoreUnknownSignals: true

        function onBackClicked() {
            _ordersPage.showPage(4)
        }
    }
}
