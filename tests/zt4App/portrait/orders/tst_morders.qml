import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait order list over a controller of the desktop's members: tiles from the order rows,
// the group tiles from its counts, chips and search on its filter.
Item {
    id: _root

    width: 375
    height: 812

    property var calls: []

    function record(text) {
        calls = calls.concat([text])
    }

    // Seconds since the epoch of a local time, as the orders give them.
    function seconds(year, month, day, hours, minutes) {
        return Math.floor(new Date(year, month, day, hours, minutes).getTime() / 1000)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    QtObject {
        id: _env

        property string currency: "₽"
    }

    ListModel {
        id: _orders

        function filterByStatusName(name) { _root.record("status:" + name) }
        function filterByTerm(term) { _root.record("term:" + term) }
    }

    ListModel {
        id: _statuses

        ListElement { nameRole: "created"; textRole: "Создан"; colorRole: "#2196f3"; activeRole: true; orderCountRole: 2 }
        ListElement { nameRole: "ready"; textRole: "Готов"; colorRole: "#4caf50"; activeRole: true; orderCountRole: 1 }
    }

    ListModel {
        id: _halls

        ListElement { idRole: 1; textRole: "Основной зал" }
        ListElement { idRole: 2; textRole: "Веранда" }
    }

    ListModel {
        id: _tables

        property int freeTablesCount: 1
        property int busyTablesCount: 1
        property int maxWidth: 340
        property int maxHeight: 300

        function filterByHallId(id) { _root.record("hall:" + id) }

        ListElement { idRole: 1; nameRole: "1"; hallNameRole: "Основной зал"; xRole: 20; yRole: 20; widthRole: 120; heightRole: 120; shapeRole: "rectangle"; maxGuestRole: 4; statusRole: true }
        ListElement { idRole: 2; nameRole: "2"; hallNameRole: "Основной зал"; xRole: 180; yRole: 20; widthRole: 120; heightRole: 120; shapeRole: "ellipse"; maxGuestRole: 2; statusRole: false }
    }

    ListModel {
        id: _tableOrders

        function filterByTableId(id) { _root.record("table:" + id) }
    }

    QtObject {
        id: _controller

        property int allLocalOrdersCount: 3
        property int allDeliveryOrdersCount: 1
        property var filterOrderViewModel: _orders
        property var orderStatusView: _statuses
        property var hallViewModel: _halls
        property var tableViewModel: _tables
        property var ordersByTableViewModel: _tableOrders

        function enabled() { _root.record("enabled") }
        function disabled() { _root.record("disabled") }
        function filterByFirstHall() { _root.record("firstHall") }
    }

    Component {
        id: _ordersPage

        MOrdersPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _groupRow

        Item {
            property alias row: _row

            width: 359
            height: 60

            MOrdersGroupWigdet {
                id: _row
            }
        }
    }

    Zt4TestCase {
        id: _case

        name: "MOrders"
        when: windowShown

        function child(item, name) {
            return findChild(item, name)
        }

        function order(number, fields) {
            const row = {
                "orderUuid": "uuid-" + number, "orderNumber": number, "openDate": _root.seconds(2024, 2, 5, 14, 7),
                "statusTitle": "Создан", "statusColor": "#2196f3", "tableName": "1", "hallName": "Основной зал",
                "comment": "", "clientFirstname": "Иван", "clientLastname": "Петров", "clientPatronymic": "",
                "clientPhone": "+79991234567", "isPaid": false, "totalAmount": 150000
            }
            for (const key in fields)
                row[key] = fields[key]
            return row
        }

        function init() {
            // The frame's runner finds these cases too; only this folder's runner gives a core.
            if (typeof appCore === "undefined")
                skip("needs the settable core of tst_portraitorders")
            _root.calls = []
            _orders.clear()
            _orders.append(order(12, {}))
            _orders.append(order(13, { "isPaid": true, "totalAmount": 123456789, "tableName": "В1",
                                       "hallName": "Веранда", "statusTitle": "Готов", "statusColor": "#4caf50",
                                       "clientFirstname": "", "clientLastname": "", "clientPhone": "",
                                       "comment": "Без лука", "openDate": _root.seconds(2025, 11, 31, 23, 59) }))
            _orders.append(order(14, { "clientPatronymic": "Сергеевич", "totalAmount": -5 }))
            _controller.allLocalOrdersCount = 3
            _controller.allDeliveryOrdersCount = 1
            appCore.qmlEnv = _env
            appCore.orderPage = _controller
        }

        function makePage() {
            const page = createTemporaryObject(_ordersPage, _root)
            verify(page)
            const list = child(page, "morderspage.list")
            tryVerify(() => child(list, "morderlistview.order2") !== null, 30000)
            return page
        }

        function tile(page, index) {
            return child(child(page, "morderspage.list"), "morderlistview.order" + index)
        }

        function test_tiles_data() {
            return [
                { tag: "unpaid", index: 0, number: "#12", date: "05 мар. 14:07", total: "1 500,00",
                  paid: false, table: "1 стол", hall: "Основной зал", client: "Иван Петров\n+79991234567", comment: "" },
                { tag: "paid, no client", index: 1, number: "#13", date: "31 дек. 23:59", total: "1 234 567,89",
                  paid: true, table: "В1 стол", hall: "Веранда", client: "\n", comment: "Без лука" },
                { tag: "patronymic, negative", index: 2, number: "#14", date: "05 мар. 14:07", total: "-0,05",
                  paid: false, table: "1 стол", hall: "Основной зал", client: "Иван Петров Сергеевич\n+79991234567", comment: "" },
            ]
        }

        function test_tiles(data) {
            const page = makePage()
            const card = tile(page, data.index)
            compare(card.height, 128)
            compare(child(card, "morder.number").text, data.number)
            compare(child(card, "morder.openDate").text, data.date)
            compare(child(card, "morder.total").text, data.total)
            compare(child(card, "morder.currency").text, "₽")
            // The paid mark keeps its room either way.
            compare(child(card, "morder.paid").opacity, data.paid ? 1 : 0)
            compare(child(card, "morder.table").text, data.table)
            compare(child(card, "morder.hall").text, data.hall)
            let details = null
            card.detailsClicked.connect(d => details = d)
            mouseClick(child(card, "morder.details_button"))
            verify(details !== null)
            compare(details.map(e => e.title), ["Клиент", "Комментарий", "Состав"])
            compare(details.map(e => e.icon), ["", "", ""])
            compare(details.map(e => e.value), [data.client, data.comment, ""])
        }

        function test_groupTilesFromCounts() {
            const page = makePage()
            const list = child(page, "morderspage.list")
            const first = child(list, "mordersgroup.tile0")
            const second = child(list, "mordersgroup.tile1")
            compare(child(first, "morderGroup.name").text, "В заведении")
            compare(child(second, "morderGroup.name").text, "Доставка")
            compare(child(first, "morderGroup.count").text, "3")
            compare(child(second, "morderGroup.count").text, "1")
            compare(child(first, "morderGroup.icon").source, "qrc:/icons/receipt-type/cafe-white.svg")
            compare(child(second, "morderGroup.icon").source, "qrc:/icons/receipt-type/delivery-white.svg")
            // Two tiles fill the row exactly.
            compare(first.width + second.width + 8, child(list, "morderslist.groups").width)
            verify(first.isCurrentItem)
            mouseClick(second)
            compare(child(list, "morderslist.panels").currentIndex, 1)
            verify(second.isCurrentItem)
            // New counts give the row a new model: the chosen tile stays chosen, its panel stays.
            _controller.allLocalOrdersCount = 4
            const again = child(list, "mordersgroup.tile1")
            tryVerify(() => child(child(list, "mordersgroup.tile0"), "morderGroup.count").text === "4", 30000)
            verify(child(list, "mordersgroup.tile1").isCurrentItem)
            verify(!child(list, "mordersgroup.tile0").isCurrentItem)
            compare(child(list, "morderslist.panels").currentIndex, 1)
            Shots.grabBothThemes(_case, Theme, page, "MOrdersPage-deliveries")
        }

        function test_tileWidths_data() {
            return [
                { tag: "one", groups: 1, width: 351 },
                { tag: "two", groups: 2, width: 175.5 },
                { tag: "three", groups: 3, width: 117 },
            ]
        }

        function test_tileWidths(data) {
            const holder = createTemporaryObject(_groupRow, _root)
            const rows = []
            for (let i = 0; i < data.groups; ++i)
                rows.push({ "iconRole": "cafe-white.svg", "nameRole": "Группа " + i, "orderCountRole": i })
            holder.row.model = rows
            tryVerify(() => child(holder, "mordersgroup.tile" + (data.groups - 1)) !== null, 30000)
            compare(child(holder, "mordersgroup.tile0").width, data.width)
            compare(holder.row.currentIndex, 0)
        }

        function test_chipsFilterTheList() {
            const page = makePage()
            const list = child(page, "morderspage.list")
            const all = child(list, "orderstatusview.all")
            compare(all.count, 3)
            _root.calls = []
            mouseClick(child(list, "orderstatusview.chip1"))
            compare(_root.calls, ["status:ready"])
            mouseClick(all)
            compare(_root.calls, ["status:ready", "status:"])
        }

        function test_tablesTab() {
            const page = makePage()
            const list = child(page, "morderspage.list")
            const create = child(list, "mordersview.create_order_button")
            verify(create.visible)
            mouseClick(child(list, "orderstatusview.chip0"))
            _root.calls = []
            mouseClick(child(child(list, "morderswidget.tabs"), "toolbar.button1"))
            tryVerify(() => child(list, "mordersview.tables") !== null, 30000)
            verify(!create.visible)
            compare(_root.calls, ["firstHall"])
            mouseClick(child(list, "ordertableview.hall1"))
            compare(_root.calls, ["firstHall", "hall:2"])
            Shots.grabBothThemes(_case, Theme, page, "MOrdersPage-tables")
            // A table's orders are asked for as the desktop plan asks; its dialog fits the phone.
            mouseClick(child(list, "ordertableview.table.1"))
            compare(_root.calls, ["firstHall", "hall:2", "table:1"])
            const dialog = child(list, "ordertableview.dialog")
            tryVerify(() => dialog.opened, 30000)
            verify(dialog.x >= 0)
            verify(dialog.x + dialog.width <= _root.width)
            Shots.grabBothThemes(_case, Theme, _root, "MOrdersPage-table-dialog")
            // "Новый заказ" goes the create button's way: to the menu page, no order made here.
            let newOrders = 0
            child(list, "morderslist.orders").newOrderClicked.connect(() => ++newOrders)
            dialog.accept()
            tryVerify(() => !dialog.visible, 30000)
            compare(newOrders, 1)
            compare(page.currentIndex, 3)
            page.showPage(2)
            tryVerify(() => list.visible, 30000)
            // The list comes back anew on "Все", and so does the list's filter.
            _root.calls = []
            mouseClick(child(child(list, "morderswidget.tabs"), "toolbar.button0"))
            tryVerify(() => child(list, "mordersview.orderlist") !== null, 30000)
            verify(create.visible)
            compare(_root.calls, ["status:"])
            verify(child(list, "orderstatusview.all").isCurrentItem)
        }

        function test_search() {
            const page = makePage()
            const list = child(page, "morderspage.list")
            const search = child(list, "morderslist.search")
            verify(!search.visible)
            compare(search.width, 0)
            mouseClick(child(list, "morderslist.search_button"))
            tryCompare(search, "width", _root.width - 16, 30000)
            compare(search.x, 8)
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_3)
            compare(_root.calls.filter(c => c.startsWith("term:")), ["term:1", "term:13"])
            Shots.grabBothThemes(_case, Theme, page, "MOrdersPage-search")
            // The closing icon keeps the text; opened again, the field shows it.
            mouseClick(child(search, "textinput.afterIcon"))
            tryCompare(search, "width", 0, 30000)
            verify(!search.visible)
            mouseClick(child(list, "morderslist.search_button"))
            tryCompare(search, "width", _root.width - 16, 30000)
            compare(search.text, "13")
        }

        function test_emptyList() {
            _orders.clear()
            const page = createTemporaryObject(_ordersPage, _root)
            const list = child(page, "morderspage.list")
            const view = child(list, "morderlistview.list")
            verify(view)
            compare(view.count, 0)
            verify(child(list, "morderlistview.statusview").visible)
            verify(child(list, "mordersview.create_order_button").visible)
        }

        function test_listShotBothThemes() {
            const page = makePage()
            compare(page.currentIndex, 2)
            Shots.grabBothThemes(_case, Theme, page, "MOrdersPage-list")
        }
    }
}
