import QtQuick
import QtQuick.Controls
import QtTest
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

    QtObject {
        id: _controller

        property bool userAccessCreateOrder: true
        property bool userAccessReturnOrder: true
        property int viewTables: 1
        property int viewDelivery: 0
        property bool enabledModuleKitchen: false
        property int allLocalOrdersCount: 8
        property var orderStatusView: _statuses
        property var deliveryOrderStatusView: null
        property var hallViewModel: _halls
        property var tableViewModel: _tables
        property var filterOrderViewModel: _orders
        property var ordersByTableViewModel: _ordersByTable

        function filterByFirstHall() { _root.record("first hall") }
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

    TestCase {
        name: "OrdersPage"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.orderPage = _controller
            appCore.clearActions()
            _controller.userAccessCreateOrder = true
            _controller.viewTables = 1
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

            // No card offers what has no screen yet; removal has its action, and so has the return of a
            // paid order, for a user with that right.
            const paid = list.itemAtIndex(1)
            compare(findChild(paid, "delegate.status_button").visible, false)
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

        // The card's removal asks first; only the acceptance runs the action, once.
        function test_removalAsksFirst_data() {
            return [{tag: "accepted", accept: true}, {tag: "declined", accept: false}]
        }

        function test_removalAsksFirst(data) {
            const list = named("orderpage.listview")
            tryCompare(list, "count", 2)
            const first = list.itemAtIndex(0)
            mouseClick(findChild(first, "order.arrowArea"))
            const remove = findChild(first, "delegate.remove_button")
            tryVerify(() => remove.item !== null)
            // The card unfolds with an animation: the button is pressed through its signal.
            remove.item.clicked()
            const question = named("orderpage.status_dialog")
            tryCompare(question, "opened", true)
            compare(question.text, "Вы действительно хотите \n удалить заказ?")
            compare(question.acceptText, "Удалить")
            compare(question.visibleCancel, true)
            compare(appCore.actions.length, 0)
            if (data.accept)
                question.accepted()
            else
                question.rejected()
            tryCompare(question, "visible", false)
            compare(question.visibleCancel, false)
            // A later answer of the same dialog, the action's own question's, runs nothing more.
            question.accepted()
            compare(appCore.actions.length, data.accept ? 1 : 0)
            if (data.accept) {
                compare(lastAction().name, "remove_order_clicked")
                compare(lastAction().args.order_uuid, "uuid-41")
            }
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

        function test_screenshot() {
            const path = Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
            waitForRendering(page())
            grabImage(page()).save(path + "orderspage-list.png")
            showPlan()
            waitForRendering(page())
            grabImage(page()).save(path + "orderspage-plan.png")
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

    TestCase {
        name: "OrdersPagePieces"
        when: windowShown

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
