import QtQuick
import QtQuick.Controls
import zt4App

// The portrait order list: the order groups as tiles over the orders or the deliveries.
MBasePage {
    id: _ordersListPage

    readonly property var controller: appCore ? appCore.orderPage : null
    property var orderGroupModel: []
    property var orderStatusModel: []
    property var orderModel: []
    property var deliveryInfoDataModel: []
    property var hallModel: []
    property var tableModel: []
    property var ordersForTableModel: []
    property int allOrderCount: 0
    property var currency
    readonly property alias searchOpen: _search.isOpen

    signal detailsOrderClicked(var details)
    signal detailsDeliveryClicked(var details)
    signal chipOrderClicked(int n)
    signal chipDeliveryClicked(int n)
    signal filterClicked()
    signal newOrderClicked()

    headerTitle: qsTr("Заказы")
    headerButtons: Row {
        width: DpiSettings.scaling(80) + 2
        height: DpiSettings.scaling(40)
        spacing: 2

        ImageButton {
            objectName: "morderslist.filter_button"
            size: "s"
            radius: DpiSettings.scaling(12)
            source: Theme.isDark ? "qrc:/icons/mods-white.svg" : "qrc:/icons/mods-gray.svg"
            onClicked: _ordersListPage.filterClicked()
        }

        ImageButton {
            objectName: "morderslist.search_button"
            size: "s"
            radius: DpiSettings.scaling(12)
            source: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
            onClicked: _search.isOpen = true
        }
    }

    content: Item {
        anchors.fill: parent

        MOrdersGroupWigdet {
            id: _groups

            objectName: "morderslist.groups"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: parent.width - DpiSettings.scaling(16)
            model: _ordersListPage.orderGroupModel
            onClicked: (n) => _panels.currentIndex = n
        }

        SwipeView {
            id: _panels

            objectName: "morderslist.panels"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(92)
            width: parent.width - DpiSettings.scaling(16)
            height: Math.max(0, parent.height - DpiSettings.scaling(92))
            clip: true
            interactive: false

            MOrdersWidget {
                objectName: "morderslist.orders"
                visible: SwipeView.isCurrentItem
                orderGroupModel: _ordersListPage.orderGroupModel
                orderStatusModel: _ordersListPage.orderStatusModel
                orderModel: _ordersListPage.orderModel
                hallModel: _ordersListPage.hallModel
                tableModel: _ordersListPage.tableModel
                ordersForTableModel: _ordersListPage.ordersForTableModel
                allOrderCount: _ordersListPage.allOrderCount
                currency: _ordersListPage.currency
                onDetailsClicked: (details) => _ordersListPage.detailsOrderClicked(details)
                onStatusChanged: (status) => {
                    if (_ordersListPage.controller)
                        _ordersListPage.controller.filterOrderViewModel.filterByStatusName(status)
                }
                onNewOrderClicked: _ordersListPage.newOrderClicked()
                // The plan's halls and tables as the desktop plan asks for them.
                onTablesShown: {
                    if (_ordersListPage.controller)
                        _ordersListPage.controller.filterByFirstHall()
                }
                onHallClicked: (id) => {
                    if (_ordersListPage.controller)
                        _ordersListPage.controller.tableViewModel.filterByHallId(Number(id))
                }
                onTableClicked: (id) => {
                    if (_ordersListPage.controller)
                        _ordersListPage.controller.ordersByTableViewModel.filterByTableId(id)
                }
            }

            MDeliveryOrdersWidget {
                objectName: "morderslist.deliveries"
                visible: SwipeView.isCurrentItem
                currency: _ordersListPage.currency === undefined ? "" : _ordersListPage.currency
                orderGroupModel: _ordersListPage.orderGroupModel
                orderStatusModel: _ordersListPage.orderStatusModel
                deliveryInfoDataModel: _ordersListPage.deliveryInfoDataModel
                // A delivery opens the same details page as an order.
                onDetailsClicked: (details) => _ordersListPage.detailsOrderClicked(details)
                onChipClicked: (n) => _ordersListPage.chipDeliveryClicked(n)
                onNewOrderClicked: _ordersListPage.newOrderClicked()
            }
        }
    }

    ZTTextInput {
        id: _search

        property bool isOpen: false

        objectName: "morderslist.search"
        x: _ordersListPage.width - width - DpiSettings.scaling(8)
        y: 0
        z: 1
        width: isOpen ? _ordersListPage.width - DpiSettings.scaling(16) : 0
        fieldHeight: DpiSettings.scaling(40)
        visible: width > 0
        beforeIcon: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
        afterIcon: "qrc:/icons/closes-gray.svg"
        placeholderText: qsTr("Поиск по заказам")
        // Both icons close the field and keep its text: the closing one shows only over a text.
        onAfterIconClicked: isOpen = false
        onBeforeIconClicked: isOpen = false
        onIsOpenChanged: {
            if (isOpen)
                textField.forceActiveFocus()
        }
        onTextChanged: {
            if (_ordersListPage.controller)
                _ordersListPage.controller.filterOrderViewModel.filterByTerm(text)
        }

        Behavior on width {
            NumberAnimation { duration: 150 }
        }
    }
}
