import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1280
    height: 1000

    // Calls the page makes on the controller's models, in order.
    property var calls: []

    function record(text) {
        calls = calls.concat([text])
    }

    // The popup over the window that shows a text, or null: the page's error dialogs have no name.
    function popupShowing(text) {
        function holds(item) {
            if (item.visible && item.text === text)
                return true
            for (let i = 0; i < item.children.length; ++i) {
                if (holds(item.children[i]))
                    return true
            }
            return false
        }
        const overlay = _root.Overlay.overlay
        for (let i = 0; i < overlay.children.length; ++i) {
            if (overlay.children[i].visible && holds(overlay.children[i]))
                return overlay.children[i]
        }
        return null
    }

    function order(number, fields) {
        const row = {
            "orderUuid": "uuid-" + number, "statusName": "new", "orderNumber": number, "openDate": 1709640000,
            "statusTitle": "Новый", "statusColor": "#64CC64", "tableName": "Стол 1", "hallName": "Зал",
            "comment": "", "clientFirstname": "Иван", "clientLastname": "Петров", "clientPatronymic": "",
            "clientPhone": "+79991234567", "isPaid": false, "isDelivery": false, "source": "",
            "totalAmount": 150000, "totalAmountReturn": 0, "totalAmountIsPaid": 0,
            "totalReceiptCount": 0, "countReadyItems": 0, "isInterrupted": false,
            "userFirstname": "Анна", "userLastname": "Смирнова", "userPatronymic": ""
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    QtObject {
        id: _env

        property string currency: "₽"
    }

    ListModel {
        id: _statuses

        ListElement { nameRole: "new"; textRole: "Новый"; colorRole: "#64CC64"; activeRole: true; orderCountRole: 3 }
        ListElement { nameRole: "cooking"; textRole: "Готовится"; colorRole: "#F36E0E"; activeRole: false; orderCountRole: 0 }
        ListElement { nameRole: "ready"; textRole: "Готов"; colorRole: "#009CF3"; activeRole: true; orderCountRole: 5 }
    }

    ListModel {
        id: _halls

        ListElement { idRole: 11; textRole: "Основной зал" }
        ListElement { idRole: 12; textRole: "Веранда" }
    }

    ListModel {
        id: _tables

        property int freeTablesCount: 1
        property int busyTablesCount: 1
        property int maxWidth: 600
        property int maxHeight: 400

        function filterByHallId(id) {
            _root.record("tables " + id + " " + typeof id)
        }

        ListElement { idRole: 1; nameRole: "Стол 1"; hallNameRole: "Основной зал"; xRole: 20; yRole: 20; widthRole: 120
            heightRole: 100; shapeRole: "rectangle"; maxGuestRole: 4; statusRole: false }
        ListElement { idRole: 2; nameRole: "Стол 2"; hallNameRole: "Основной зал"; xRole: 200; yRole: 20; widthRole: 120
            heightRole: 120; shapeRole: "ellipse"; maxGuestRole: 2; statusRole: true }
    }

    ListModel {
        id: _orders

        function filterByHallId(id) { _root.record("orders hall " + id) }
        function filterByStatusName(name) { _root.record("orders status " + name) }
        function filterByTerm(text) { _root.record("orders term " + text) }
        function filterByPaid(paid) { _root.record("orders paid " + paid) }
    }

    ListModel {
        id: _ordersByTable

        function filterByTableId(id) {
            _root.record("by table " + id)
            clear()
            if (id === 2)
                append(_root.order(31, {"tableName": "Стол 2"}))
        }
    }

    function delivery(number, fields) {
        const row = {
            "orderUuid": "delivery-" + number, "statusName": "created", "source": "site", "orderNumber": number,
            "openDate": 1709640000, "deliveryOpenDate": 1709640000, "statusColor": "#2196f3",
            "clientName": "Мария", "clientPhone": "+79990000000", "additionalPhoneNumbersRole": "",
            "realPhoneNumber": "+79990000000", "isPaid": true, "comment": "", "totalAmount": 120000,
            "totalAmountIsPaid": 120000, "guestCount": 2, "pickupCode": "", "arrivementDate": 1709643600000,
            "change": 0, "image": ""
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    ListModel {
        id: _deliveryStatuses

        ListElement { nameRole: "created"; textRole: "Создан"; colorRole: "#2196f3"; activeRole: true; orderCountRole: 2 }
    }

    ListModel {
        id: _deliverySources

        ListElement { idRole: 0; titleRole: "Все доставки" }
        ListElement { idRole: 1; titleRole: "Сайт" }
    }

    ListModel {
        id: _deliveries

        function filterByTerm(text) { _root.record("delivery term " + text) }
        function filterByStatusName(name) { _root.record("delivery status " + name) }
        function filterByPaid(paid) { _root.record("delivery paid " + paid) }
    }

    QtObject {
        id: _controller

        property bool userAccessCreateOrder: true
        property bool userAccessReturnOrder: true
        property int viewTables: 1
        property int viewDelivery: 0
        property bool enabledModuleKitchen: false
        property int allLocalOrdersCount: 8
        property var orderStatusView: _statuses
        property var deliveryOrderStatusView: _deliveryStatuses
        property var filterDeliveryOrderViewModel: _deliveries
        property var deliveryTypeViewModel: _deliverySources
        property int allDeliveryOrdersCount: 2
        property var hallViewModel: _halls
        property var tableViewModel: _tables
        property var filterOrderViewModel: _orders
        property var ordersByTableViewModel: _ordersByTable

        function filterByFirstHall() { _root.record("first hall") }
        function filterByDeliveryType(id) { _root.record("delivery source " + id + " " + typeof id) }
        function enabled() {}
        function disabled() {}
    }

    Loader {
        id: _pageLoader

        width: 1280
        height: 800
        active: false
        sourceComponent: OrdersPage {}
    }

    Zt4TestCase {
        name: "OrdersPage"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.orderPage = _controller
            appCore.clearActions()
            _controller.userAccessCreateOrder = true
            _controller.viewTables = 1
            _controller.viewDelivery = 0
            _deliveries.clear()
            _deliveries.append(_root.delivery(7))
            _deliveries.append(_root.delivery(8, {"statusName": "production", "isPaid": false, "change": 500000}))
            _orders.clear()
            _orders.append(_root.order(41))
            _orders.append(_root.order(42, {"isPaid": true, "totalAmountIsPaid": 150000}))
            _ordersByTable.clear()
            _pageLoader.active = true
            _root.calls = []
        }

        function cleanup() {
            _pageLoader.active = false
        }

        function page() {
            return _pageLoader.item
        }

        function named(name) {
            const item = findChild(page(), name)
            verify(item, name)
            return item
        }

        function lastAction() {
            return appCore.actions[appCore.actions.length - 1]
        }

        function toolButton(toolbar, index) {
            const button = findChild(toolbar, "toolbar.button" + index)
            verify(button)
            return button
        }

        function showPlan() {
            mouseClick(toolButton(named("orderwidget.toolbar"), 1))
            tryCompare(named("orderwidget.swipe"), "currentIndex", 1)
            // Taps land where the plan is once the swipe has settled.
            const plan = named("orderwidget.plan")
            tryVerify(() => plan.mapToItem(named("orderpage.order_widget"), 0, 0).x === 0)
        }

        function test_namesTheActionsAndRoadUse() {
            const p = page()
            compare(p.objectName, "orderpage")
            compare(p.headerTitle, "Заказы")
            verify(typeof p.orderClicked === "function")
            verify(typeof p.returnOrderClicked === "function")
            for (const name of ["orderpage.status_dialog", "orderpage.order_type_widget", "orderpage.create_order_button",
                                "orderpage.order_widget", "orderwidget.toolbar", "orderpage.listview"])
                named(name)

            // Whatever an action wrote stays for the next opening; either button closes.
            const dialog = named("orderpage.status_dialog")
            dialog.text = "Необходимо очистить заказ"
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(dialog.text, "Необходимо очистить заказ")
        }

        function test_newOrderButton_data() {
            return [
                {tag: "allowed", access: true, visible: true},
                {tag: "denied", access: false, visible: false}
            ]
        }

        function test_newOrderButton(data) {
            _controller.userAccessCreateOrder = data.access
            const button = named("orderpage.create_order_button")
            compare(button.visible, data.visible)
            if (!data.visible)
                return
            mouseClick(button)
            compare(appCore.actions.length, 1)
            compare(lastAction().name, "create_order_clicked")
            compare(Object.keys(lastAction().args).length, 0)
        }

        function test_cards() {
            const list = named("orderpage.listview")
            tryCompare(list, "count", 2)
            compare(list.currentIndex, -1)
            const first = list.itemAtIndex(0)
            mouseClick(findChild(first, "order.tapArea"))
            compare(lastAction().name, "open_order_clicked")
            compare(lastAction().args.order_uuid, "uuid-41")

            // The arrow expands one card at a time, and collapses it again.
            mouseClick(findChild(first, "order.arrowArea"))
            compare(list.currentIndex, 0)
            mouseClick(findChild(list.itemAtIndex(1), "order.arrowArea"))
            compare(list.currentIndex, 1)
            mouseClick(findChild(list.itemAtIndex(1), "order.arrowArea"))
            compare(list.currentIndex, -1)

            // Every card offers the status chooser and the removal; the return only a paid order,
            // for a user with that right.
            const paid = list.itemAtIndex(1)
            compare(findChild(paid, "delegate.status_button").visible, true)
            compare(findChild(paid, "delegate.remove_button").visible, true)
            const returnButton = findChild(paid, "delegate.return_button")
            compare(returnButton.visible, true)
            mouseClick(findChild(paid, "order.arrowArea"))
            compare(list.currentIndex, 1)
            tryVerify(() => returnButton.item !== null)
            // The card unfolds with an animation: the button is pressed through its signal.
            returnButton.item.clicked()
            compare(lastAction().name, "return_order_clicked")
            compare(lastAction().args.order_uuid, "uuid-" + paid.orderNumber)
            _controller.userAccessReturnOrder = false
            compare(returnButton.visible, false)
            _controller.userAccessReturnOrder = true
        }

        // Opens a card and presses one of its buttons: the card unfolds with an animation, so the
        // button is pressed through its signal.
        function pressOnCard(row, button) {
            const list = named("orderpage.listview")
            tryCompare(list, "count", 2)
            const card = list.itemAtIndex(row)
            if (list.currentIndex !== row)
                mouseClick(findChild(card, "order.arrowArea"))
            const slot = findChild(card, button)
            tryVerify(() => slot.item !== null)
            slot.item.clicked()
            return card
        }

        // The card's removal asks first; only the acceptance runs the action, once, with every card folded.
        function test_removalAsksFirst_data() {
            return [{tag: "accepted", accept: true}, {tag: "declined", accept: false}]
        }

        function test_removalAsksFirst(data) {
            pressOnCard(0, "delegate.remove_button")
            const question = named("orderlistview.removal")
            tryCompare(question, "opened", true)
            compare(question.text, "Вы действительно хотите \n удалить заказ?")
            compare(question.acceptText, "Удалить")
            compare(question.acceptType, "attention")
            compare(question.isError, true)
            compare(question.visibleCancel, true)
            compare(question.orderUuid, "uuid-41")
            compare(appCore.actions.length, 0)
            mouseClick(findChild(question.contentItem, data.accept ? "statusdialog.accept_button" : "statusdialog.reject_button"))
            tryCompare(question, "visible", false)
            compare(named("orderpage.listview").currentIndex, data.accept ? -1 : 0)
            compare(appCore.actions.length, data.accept ? 1 : 0)
            if (data.accept) {
                compare(lastAction().name, "remove_order_clicked")
                compare(lastAction().args.order_uuid, "uuid-41")
            }
            // The page's own dialog is the action's: it asks nothing of its own.
            compare(named("orderpage.status_dialog").opened, false)
        }

        // The chooser opens on the order's status and raises a change at most once per opening,
        // and only for another status.
        function test_statusChooser_data() {
            return [
                {tag: "applied unchanged", taps: [], apply: 1, raised: []},
                {tag: "another status", taps: ["ready"], apply: 1, raised: [["uuid-41", "ready"]]},
                {tag: "another and back", taps: ["ready", "new"], apply: 1, raised: []},
                {tag: "cancelled", taps: ["ready"], apply: 0, raised: []},
                {tag: "applied twice", taps: ["ready"], apply: 2, raised: [["uuid-41", "ready"]]}
            ]
        }

        function test_statusChooser(data) {
            pressOnCard(0, "delegate.status_button")
            const chooser = named("orderlistview.choosestatus")
            tryCompare(chooser, "opened", true)
            compare(chooser.orderUuid, "uuid-41")
            compare(chooser.currentStatus, "new")
            compare(chooser.shooseStatus, "new")
            const rows = findChild(chooser.contentItem, "choosestatusdialog.list")
            tryCompare(rows, "count", 3)
            verify(findChild(rows.itemAtIndex(0), "choosestatusdialog.highlight").visible)
            for (const tap of data.taps) {
                const row = tap === "new" ? 0 : 2
                mouseClick(rows.itemAtIndex(row))
                compare(chooser.shooseStatus, tap)
                verify(findChild(rows.itemAtIndex(row), "choosestatusdialog.highlight").visible)
            }
            if (data.apply === 0)
                mouseClick(findChild(chooser.contentItem, "statusdialog.reject_button"))
            for (let i = 0; i < data.apply; ++i)
                chooser.apply()
            tryCompare(chooser, "visible", false)
            const raised = appCore.actions.filter((entry) => entry.name === "change_order_status_clicked")
                .map((entry) => [entry.args.order_uuid, entry.args.order_status])
            compare(raised, data.raised)
        }

        // The filters send the values the models take: 2, 1 or 0 for the payment state, the hall's id or
        // 0 for every hall, and the search text at every change.
        function test_filters() {
            const hall = named("orderlistview.hall")
            compare(hall.currentIndex, -1)
            compare(findChild(hall, "hallcombobox.text").text, "Все")
            const paid = named("orderlistview.paid")
            compare(paid.currentIndex, 0)
            compare(paid.displayText, "Все статусы")
            for (const index of [1, 2, 0])
                paid.activated(index)
            hall.activated(1)
            hall.clickAllButton()
            named("orderlistview.search").text = "Петр"
            compare(_root.calls, ["orders paid 1", "orders paid 0", "orders paid 2", "orders hall 12", "orders hall 0",
                                  "orders term Петр"])
        }

        // "Все" carries the total and is chosen at start; a chip filters by its status name.
        function test_statusChips() {
            const bar = named("orderlistview.statusview")
            const all = named("orderstatusview.all")
            compare(bar.currentIndex, -1)
            compare(all.isCurrentItem, true)
            compare(findChild(all, "chip.label").text, "Все 8")
            compare(findChild(all, "chip.dot").visible, false)
            const ready = named("orderstatusview.chip2")
            compare(findChild(ready, "chip.label").text, "Готов 5")
            compare(findChild(ready, "chip.dot").visible, true)
            mouseClick(ready)
            compare(bar.currentIndex, 2)
            compare(ready.isCurrentItem, true)
            compare(all.isCurrentItem, false)
            mouseClick(all)
            compare(bar.currentIndex, -1)
            compare(_root.calls, ["orders status ready", "orders status "])
        }

        function test_planAsksForFirstHallOnce() {
            const toolbar = named("orderwidget.toolbar")
            compare(toolbar.visible, true)
            compare(named("orderwidget.swipe").currentIndex, 0)
            showPlan()
            mouseClick(toolButton(toolbar, 0))
            tryCompare(named("orderwidget.swipe"), "currentIndex", 0)
            showPlan()
            compare(_root.calls, ["first hall"])

            // A widget made anew starts on the list and asks again.
            const region = named("orderpage.region")
            const old = region.item
            page().chooseType(2)
            compare(region.item.objectName, "orderpage.delivery_widget")
            page().chooseType(1)
            verify(region.item !== old)
            compare(region.item.objectName, "orderpage.order_widget")
            const toolbar2 = findChild(region.item, "orderwidget.toolbar")
            compare(toolbar2.currentIndex, 0)
            mouseClick(toolButton(toolbar2, 1))
            compare(_root.calls, ["first hall", "first hall"])
        }

        function test_typeSwitchKeepsShownWidget() {
            const region = named("orderpage.region")
            const widget = region.item
            compare(widget.objectName, "orderpage.order_widget")
            page().chooseType(1)
            verify(region.item === widget)
        }

        function test_quickServiceShowsListOnly() {
            _controller.viewTables = 0
            compare(named("orderwidget.toolbar").visible, false)
            compare(named("orderwidget.swipe").currentIndex, 0)
            compare(named("orderwidget.swipe").height, named("orderpage.order_widget").height)
        }

        function test_hallChips() {
            showPlan()
            const first = named("ordertableview.hall0")
            const second = named("ordertableview.hall1")
            compare(first.isCurrentItem, true)
            compare(findChild(first, "chip.label").text.trim(), "Основной зал")
            compare(findChild(first, "chip.dot").visible, false)
            mouseClick(second)
            compare(second.isCurrentItem, true)
            compare(first.isCurrentItem, false)
            // The plan's filter takes the hall id as a number.
            compare(_root.calls, ["first hall", "tables 12 number"])
        }

        function test_freeBusyHighlight_data() {
            return [
                {tag: "none", taps: [], status: "", free: 1, busy: 1},
                {tag: "free", taps: ["free"], status: "free", free: 1, busy: 0.5},
                {tag: "free twice", taps: ["free", "free"], status: "", free: 1, busy: 1},
                {tag: "free then busy", taps: ["free", "busy"], status: "busy", free: 0.5, busy: 1}
            ]
        }

        function test_freeBusyHighlight(data) {
            showPlan()
            compare(named("ordertableview.free").text, "Свободно 1")
            compare(named("ordertableview.busy").text, "Занято 1")
            for (const tap of data.taps)
                mouseClick(named("ordertableview." + tap))
            compare(named("orderwidget.plan").currentStatus, data.status)
            compare(named("ordertableview.table.1").opacity, data.free)
            compare(named("ordertableview.table.2").opacity, data.busy)
        }

        function test_freeTableDialogCreatesOrder() {
            showPlan()
            const dialog = named("ordertableview.dialog")
            mouseClick(named("ordertableview.table.1"))
            tryCompare(dialog, "opened", true)
            compare(_root.calls[_root.calls.length - 1], "by table 1")
            compare(findChild(dialog.contentItem, "opentabledialog.table").text, "Стол 1")
            compare(findChild(dialog.contentItem, "opentabledialog.hall").text, "Основной зал")
            compare(findChild(dialog.contentItem, "opentabledialog.list").count, 0)
            compare(findChild(dialog.contentItem, "opentabledialog.empty").visible, true)

            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            tryCompare(dialog, "visible", false)
            compare(lastAction().name, "create_order_clicked")
            compare(lastAction().args.table_id, 1)
        }

        function test_busyTableDialogOpensOrder() {
            showPlan()
            const dialog = named("ordertableview.dialog")
            mouseClick(named("ordertableview.table.2"))
            tryCompare(dialog, "opened", true)
            const list = findChild(dialog.contentItem, "opentabledialog.list")
            tryCompare(list, "count", 1)
            tryCompare(findChild(dialog.contentItem, "opentabledialog.empty"), "visible", false)
            mouseClick(list.itemAtIndex(0))
            tryCompare(dialog, "visible", false)
            compare(appCore.actions.length, 1)
            compare(lastAction().name, "open_order_clicked")
            compare(lastAction().args.order_uuid, "uuid-31")
        }

        function test_tableDialogCancelDoesNothing() {
            showPlan()
            const dialog = named("ordertableview.dialog")
            mouseClick(named("ordertableview.table.1"))
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.contentItem, "statusdialog.reject_button"))
            tryCompare(dialog, "visible", false)
            mouseClick(named("ordertableview.table.2"))
            tryCompare(dialog, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(appCore.actions.length, 0)
        }

        function test_wheelZoomStaysInRange() {
            showPlan()
            const plan = named("ordertableview.plan")
            compare(plan.scale, 1)
            mouseWheel(plan, 100, 100, 0, 120)
            compare(plan.scale, 1)
            for (let i = 0; i < 3; ++i)
                mouseWheel(plan, 100, 100, 0, -120)
            fuzzyCompare(plan.scale, 0.55, 0.001)
            for (let i = 0; i < 3; ++i)
                mouseWheel(plan, 100, 100, 0, -120)
            compare(plan.scale, 0.4)
            mouseWheel(plan, 100, 100, 0, 120)
            fuzzyCompare(plan.scale, 0.55, 0.001)
        }

        // The card's payment and return flags come from the three kopeck totals, compared exactly.
        function test_cardFlags_data() {
            return [
                {tag: "nothing paid", total: 150000, paid: 0, returned: 0, flags: [false, false, false, false]},
                {tag: "paid in full", total: 150000, paid: 150000, returned: 0, flags: [false, false, false, true]},
                {tag: "paid in part", total: 150000, paid: 50000, returned: 0, flags: [false, false, true, false]},
                {tag: "returned whole", total: 150000, paid: 150000, returned: 150000, flags: [true, false, false, false]},
                {tag: "returned in part", total: 150000, paid: 150000, returned: 50000, flags: [false, true, false, false]},
                {tag: "a kopeck short", total: 150000, paid: 149999, returned: 0, flags: [false, false, true, false]},
                {tag: "no items", total: 0, paid: 0, returned: 0, flags: [true, false, false, true]}
            ]
        }

        function test_cardFlags(data) {
            _orders.clear()
            _orders.append(_root.order(51, {"totalAmount": data.total, "totalAmountIsPaid": data.paid,
                                            "totalAmountReturn": data.returned}))
            const list = named("orderpage.listview")
            tryVerify(() => list.count === 1 && list.itemAtIndex(0) && list.itemAtIndex(0).orderNumber === "51")
            const card = list.itemAtIndex(0)
            compare([card.isReturned, card.isPartReturned, card.isPartPaid, card.isFullPaid], data.flags)
        }

        // The plan's bars show while it moves, over the part of the plan in view.
        function test_scrollIndicators() {
            _tables.maxWidth = 4000
            _tables.maxHeight = 3000
            showPlan()
            const plan = named("ordertableview.plan")
            const vertical = named("ordertableview.vertical")
            const horizontal = named("ordertableview.horizontal")
            compare(vertical.visible, false)
            compare(horizontal.visible, false)
            const area = plan.parent
            fuzzyCompare(vertical.size, plan.visibleArea.heightRatio * area.height, 0.5)
            fuzzyCompare(horizontal.size, plan.visibleArea.widthRatio * area.width, 0.5)
            verify(vertical.size < area.height)
            plan.flick(-3000, -3000)
            tryCompare(vertical, "visible", true)
            verify(horizontal.visible)
            tryVerify(() => plan.contentY > 0 && plan.contentX > 0)
            tryCompare(plan, "moving", false, 30000)
            compare(vertical.visible, false)
            verify(vertical.position > 0)
            fuzzyCompare(vertical.position, plan.visibleArea.yPosition * area.height, 0.5)
            fuzzyCompare(horizontal.position, plan.visibleArea.xPosition * area.width, 0.5)
            compare(vertical.x, area.width - vertical.width)
            compare(horizontal.y, area.height - horizontal.height)
            _tables.maxWidth = 600
            _tables.maxHeight = 400
        }

        function test_deliveryEntry_data() {
            return [{tag: "no active source", view: 0, shown: false}, {tag: "an active source", view: 1, shown: true}]
        }

        function test_deliveryEntry(data) {
            _controller.viewDelivery = data.view
            const entry = named("ordertypewidget.type2")
            compare(entry.visible, data.shown)
            verify(named("ordertypewidget.type1").visible)
        }

        function showDelivery() {
            _controller.viewDelivery = 1
            mouseClick(named("ordertypewidget.type2"))
            const widget = named("orderpage.region").item
            compare(widget.objectName, "orderpage.delivery_widget")
            return widget
        }

        // "Принять" and "Отменить" send the status step; the cards wait for its answer, and a failure shows.
        function test_deliveryStatusStep_data() {
            return [
                {tag: "accepted", button: "delivery.accept", row: 0, cancel: false, answer: [false], failed: false},
                {tag: "cancelled", button: "delivery.cancel", row: 1, cancel: true, answer: [false], failed: false},
                {tag: "refused", button: "delivery.accept", row: 0, cancel: false,
                    answer: ["Заказ не найден", "нет такого заказа"], failed: true}
            ]
        }

        function test_deliveryStatusStep(data) {
            const widget = showDelivery()
            const list = findChild(widget, "deliveryorderwidget.list")
            tryCompare(list, "count", 2)
            // Only a new order may be accepted.
            compare(findChild(list.itemAtIndex(0), "delivery.accept").enabled, true)
            compare(findChild(list.itemAtIndex(1), "delivery.accept").enabled, false)
            const card = list.itemAtIndex(data.row)
            if (data.cancel) {
                mouseClick(findChild(card, "delivery.arrowArea"))
                compare(list.currentIndex, data.row)
            }
            findChild(card, data.button).clicked()
            compare(appCore.actions.length, 1)
            compare(lastAction().name, "change_delivery_order_status_flow")
            compare(lastAction().args.order_uuid, "delivery-" + card.orderNumber)
            compare(lastAction().args.cancel_order, data.cancel)
            compare(list.enabled, false)
            appCore.answer(data.answer)
            compare(list.enabled, true)
            if (!data.failed)
                return
            let shown = null
            tryVerify(() => (shown = _root.popupShowing("Заказ не найден")) !== null)
            verify(_root.popupShowing("нет такого заказа") === shown)
            mouseClick(findChild(shown, "statusdialog.accept_button"))
            tryVerify(() => _root.popupShowing("Заказ не найден") === null)
        }

        // A switch of the type while the step is on its way leaves nothing behind when the answer comes.
        function test_deliveryAnswerAfterSwitch() {
            const widget = showDelivery()
            const list = findChild(widget, "deliveryorderwidget.list")
            tryCompare(list, "count", 2)
            failOnWarning(/TypeError/)
            findChild(list.itemAtIndex(0), "delivery.accept").clicked()
            mouseClick(named("ordertypewidget.type1"))
            compare(named("orderpage.region").item.objectName, "orderpage.order_widget")
            // The answer finds the cards gone; it must not throw, and the new list is not held back.
            appCore.answer([false])
            const list2 = findChild(named("orderpage.region").item, "orderpage.listview")
            compare(list2.enabled, true)
        }

        function test_deliveryFilters() {
            const widget = showDelivery()
            const source = findChild(widget, "deliveryorderwidget.source")
            compare(source.currentIndex, 0)
            compare(source.displayText, "Все доставки")
            const paid = findChild(widget, "deliveryorderwidget.paid")
            compare(paid.displayText, "Все статусы")
            source.activated(1)
            source.activated(0)
            for (const index of [1, 2, 0])
                paid.activated(index)
            widget.searchText = "12"
            mouseClick(findChild(widget, "orderstatusview.chip0"))
            compare(findChild(findChild(widget, "orderstatusview.all"), "chip.label").text, "Все 2")
            compare(_root.calls, ["delivery source 1 number", "delivery source 0 number", "delivery paid 1",
                                  "delivery paid 0", "delivery paid 2", "delivery term 12", "delivery status created"])
            // A card opens its order; the arrow unfolds one card at a time.
            const list = findChild(widget, "deliveryorderwidget.list")
            tryCompare(list, "count", 2)
            mouseClick(findChild(list.itemAtIndex(0), "delivery.tapArea"))
            compare(lastAction().name, "open_order_clicked")
            compare(lastAction().args.order_uuid, "delivery-7")
        }

        // Until a card's unfolding has ended: it is as high as its content and margins (or folded) and holds
        // there between two looks; a first frame late after the click must not pass for the end.
        function settled(card) {
            const target = () => card.isCurrentItem ? card.children[0].height + DpiSettings.scaling(28)
                                                    : DpiSettings.scaling(76)
            let last = -1
            tryVerify(() => {
                const same = card.height === last && Math.abs(card.height - target()) < 0.5
                last = card.height
                return same
            })
        }

        function test_screenshot() {
            const path = Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
            _controller.viewDelivery = 1
            const shot = (name) => {
                waitForRendering(page())
                grabImage(page()).save(path + "OrdersPage-" + name + "-" + Theme.theme + ".png")
            }
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                mouseClick(named("ordertypewidget.type1"))
                const list = named("orderpage.listview")
                tryCompare(list, "count", 2)
                if (list.currentIndex !== 1)
                    mouseClick(findChild(list.itemAtIndex(1), "order.arrowArea"))
                tryVerify(() => findChild(list.itemAtIndex(1), "delegate.status_button").item !== null)
                settled(list.itemAtIndex(1))
                shot("list")
                findChild(list.itemAtIndex(1), "delegate.status_button").item.clicked()
                const chooser = named("orderlistview.choosestatus")
                tryCompare(chooser, "opened", true)
                shot("statuses")
                chooser.close()
                tryCompare(chooser, "visible", false)
                findChild(list.itemAtIndex(1), "delegate.remove_button").item.clicked()
                const removal = named("orderlistview.removal")
                tryCompare(removal, "opened", true)
                shot("removal")
                removal.close()
                tryCompare(removal, "visible", false)
                showPlan()
                shot("plan")
                mouseClick(named("ordertableview.table.1"))
                const dialog = named("ordertableview.dialog")
                tryCompare(dialog, "opened", true)
                shot("table")
                dialog.close()
                tryCompare(dialog, "visible", false)
                const delivery = showDelivery()
                const cards = findChild(delivery, "deliveryorderwidget.list")
                tryCompare(cards, "count", 2)
                mouseClick(findChild(cards.itemAtIndex(1), "delivery.arrowArea"))
                settled(cards.itemAtIndex(1))
                shot("delivery")
            }
            Theme.theme = "dark"
        }
    }

    // The pieces on their own, where the page gives no handle on them.
    ListModel {
        id: _counts

        ListElement { colorRole: "#64CC64"; activeRole: true; orderCountRole: 3 }
        ListElement { colorRole: "#F36E0E"; activeRole: false; orderCountRole: 0 }
        ListElement { colorRole: "#009CF3"; activeRole: true; orderCountRole: 5 }
    }

    // Counters of a list of three orders, one of them in a status without a counter.
    ListModel {
        id: _listCounts

        property int allOrderCount: 3

        ListElement { colorRole: "#64CC64"; activeRole: true; orderCountRole: 2 }
    }

    ListModel {
        id: _manyStatuses

        ListElement { nameRole: "created"; textRole: "Создан"; colorRole: "#2196f3"; orderCountRole: 1 }
        ListElement { nameRole: "in_work"; textRole: "Готовится"; colorRole: "transparent"; orderCountRole: 12 }
        ListElement { nameRole: "ready"; textRole: "Готов"; colorRole: "#4caf50"; orderCountRole: 3 }
        ListElement { nameRole: "given"; textRole: "Выдан"; colorRole: "#9e9e9e"; orderCountRole: 7 }
    }

    OrderStatusView {
        id: _narrowBar

        x: 900
        y: 820
        width: 260
        model: _manyStatuses
        allOrderCount: 23
    }

    SignalSpy {
        id: _barClicks

        target: _narrowBar
        signalName: "clicked"
    }

    OrderTypeDelegate {
        id: _type

        y: 820
        width: 340
        name: "В заведении"
        statusesModel: _counts
    }

    OrderTable {
        id: _tile

        x: 400
        y: 820
        width: 160
        height: 100
    }

    Component {
        id: _openRow

        OpenTableDelegate {
            orderUuid: "uuid-1"
            orderNumber: "17"
            clientFirstname: ""
            clientLastname: ""
            clientPatronymic: ""
            userFirstname: ""
            userLastname: ""
            userPatronymic: ""
            totalAmount: 0
            openDate: 1709640000
            statusColor: "#64CC64"
            currency: "₽"
        }
    }

    ZTToolBar {
        id: _toolBar

        x: 600
        y: 940
        width: 300
        model: ["Один", "Два", "Три"]
    }

    SignalSpy {
        id: _toolClicks

        target: _toolBar
        signalName: "clicked"
    }

    Zt4TestCase {
        name: "OrdersPagePieces"
        when: windowShown

        // A chip beyond the bar's right edge scrolls just into view; "Все" takes the bar back to its start.
        function test_statusBarScrolls() {
            _barClicks.clear()
            compare(_narrowBar.currentIndex, -1)
            verify(_narrowBar.interactive)
            const last = findChild(_narrowBar, "orderstatusview.chip3")
            const chips = findChild(_narrowBar, "orderstatusview.chips")
            verify(last.x + chips.x + last.width > _narrowBar.width)
            last.clicked()
            compare(_narrowBar.currentIndex, 3)
            compare(_narrowBar.contentX, last.x + chips.x + last.width - _narrowBar.width)
            compare(_barClicks.signalArguments[0][0], "given")
            // The first chip is left of the view now: it comes in at the left edge.
            const first = findChild(_narrowBar, "orderstatusview.chip0")
            first.clicked()
            compare(_narrowBar.contentX, first.x + chips.x)
            // One in view moves nothing.
            const shown = _narrowBar.contentX
            first.clicked()
            compare(_narrowBar.contentX, shown)
            findChild(_narrowBar, "orderstatusview.all").clicked()
            compare(_narrowBar.contentX, 0)
            compare(_narrowBar.currentIndex, -1)
            compare(_barClicks.signalArguments[3][0], "")
            // A transparent status has no dot.
            compare(findChild(findChild(_narrowBar, "orderstatusview.chip1"), "chip.dot").visible, false)
            compare(findChild(first, "chip.dot").visible, true)
        }

        function test_statusBarWithoutStatuses() {
            _narrowBar.model = null
            compare(findChild(_narrowBar, "orderstatusview.chips").count, 0)
            compare(findChild(findChild(_narrowBar, "orderstatusview.all"), "chip.label").text, "Все 23")
            tryCompare(_narrowBar, "interactive", false)
            _narrowBar.model = _manyStatuses
        }

        function test_typeTotalFollowsCounts() {
            tryCompare(findChild(_type, "ordertype.total"), "text", "8")
            _counts.setProperty(0, "orderCountRole", 4)
            tryCompare(findChild(_type, "ordertype.total"), "text", "9")
            // An inactive status shows nothing but is counted.
            _counts.setProperty(1, "orderCountRole", 2)
            tryCompare(_type, "count", 11)
            _counts.remove(2)
            tryCompare(_type, "count", 6)
            _type.statusesModel = null
            tryCompare(_type, "count", 0)
            tryCompare(findChild(_type, "ordertype.statusBox"), "height", 16)
            _type.statusesModel = _counts
        }

        // Counters that know the total of the list they count give it: an order whose status has no
        // counter is in it, and a change of it shows at once.
        function test_typeTotalIsTheListTotal() {
            _listCounts.allOrderCount = 3
            _type.statusesModel = _listCounts
            tryCompare(findChild(_type, "ordertype.total"), "text", "3")
            _listCounts.allOrderCount = 4
            tryCompare(findChild(_type, "ordertype.total"), "text", "4")
            _type.statusesModel = _counts
        }

        function test_tile_data() {
            return [
                {tag: "free rectangle", shape: "rectangle", orders: 0, status: "free", color: Theme.colorGreen, radius: 16,
                    rect: true, ellipse: false},
                {tag: "busy ellipse", shape: "ellipse", orders: 1, status: "busy", color: Theme.colorRed, radius: 50,
                    rect: false, ellipse: true},
                {tag: "negative count", shape: "rectangle", orders: -1, status: "free", color: Theme.colorRed, radius: 16,
                    rect: true, ellipse: false},
                {tag: "unknown shape", shape: "Ellipse", orders: 0, status: "free", color: Theme.colorGreen, radius: 50,
                    rect: false, ellipse: false}
            ]
        }

        function test_tile(data) {
            _tile.shape = data.shape
            _tile.countOrder = data.orders
            compare(_tile.status, data.status)
            verify(Qt.colorEqual(_tile.color, data.color))
            compare(_tile.radius, data.radius)
            compare(findChild(_tile, "ordertable.rectangle").visible, data.rect)
            compare(findChild(_tile, "ordertable.ellipse").visible, data.ellipse)
        }

        function test_tileMoneyAndBooking() {
            _tile.shape = "rectangle"
            _tile.currency = "₽"
            _tile.totalMoney = 0
            compare(findChild(_tile, "ordertable.money").visible, false)
            _tile.totalMoney = 1500
            compare(findChild(_tile, "ordertable.money").visible, true)
            compare(findChild(_tile, "ordertable.money").text, "1500 ₽")
            compare(_tile.bookingText, "")
            _tile.bookingDate = "not a date"
            compare(_tile.bookingText, "")
            const moment = new Date(2024, 2, 5, 9, 7)
            _tile.bookingDate = moment.getTime()
            compare(_tile.bookingText, "09:07")
        }

        function test_openRowNames_data() {
            return [
                {tag: "no names", fields: {}, waiter: false, client: false, waiterName: "", clientName: ""},
                {tag: "one letter", fields: {"userLastname": "Я"}, waiter: false, client: false, waiterName: "Я", clientName: ""},
                {tag: "no first name", fields: {"clientLastname": "Петров", "clientPatronymic": "Ильич"}, waiter: false,
                    client: true, waiterName: "", clientName: "Петров Ильич"},
                {tag: "no middle part", fields: {"userFirstname": "Анна", "userPatronymic": "Ивановна"}, waiter: true,
                    client: false, waiterName: "Анна  Ивановна", clientName: ""}
            ]
        }

        function test_openRowNames(data) {
            const row = createTemporaryObject(_openRow, _root, data.fields)
            verify(row)
            compare(row.waiterName, data.waiterName)
            compare(row.clientName, data.clientName)
            compare(findChild(row, "opentable.waiter").visible, data.waiter)
            compare(findChild(row, "opentable.client").visible, data.client)
            compare(findChild(row, "opentable.number").text, "#17")
            compare(findChild(row, "opentable.total").text, "0,00")
            // Day, short month and time of the opening: never the text of an object.
            compare(findChild(row, "opentable.openDate").text,
                    new Date(1709640000 * 1000).toLocaleString(Qt.locale("ru_RU"), "dd MMM hh:mm"))
            verify(/^05 мар/.test(findChild(row, "opentable.openDate").text), findChild(row, "opentable.openDate").text)
            verify(/^\d\d \S+ \d\d:\d\d$/.test(findChild(row, "opentable.openDate").text), findChild(row, "opentable.openDate").text)
        }

        function test_toolBar() {
            _toolClicks.clear()
            const third = findChild(_toolBar, "toolbar.button2")
            compare(_toolBar.currentIndex, 0)
            compare(third.width, 100)
            mouseClick(third)
            compare(_toolBar.currentIndex, 2)
            compare(_toolClicks.count, 1)
            compare(_toolClicks.signalArguments[0][0], 2)
            tryCompare(findChild(_toolBar, "toolbar.highlight"), "x", 200)
            // The chosen button again: the same index once more, nothing moves.
            mouseClick(third)
            compare(_toolClicks.count, 2)
            compare(_toolClicks.signalArguments[1][0], 2)
            // Chosen from outside: no click reported.
            _toolBar.currentIndex = 0
            compare(_toolClicks.count, 2)
            tryCompare(findChild(_toolBar, "toolbar.highlight"), "x", 0)
        }
    }
}
