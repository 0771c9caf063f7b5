import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1100
    height: 800

    property bool canReturn: true
    property bool kitchen: true

    ListModel {
        id: _orders
    }

    function order(number, fields) {
        const row = {
            "orderUuid": "uuid-" + number, "statusName": "new", "orderNumber": number, "openDate": 1709640000,
            "statusTitle": "Новый", "statusColor": "#64CC64", "tableName": "Стол 1", "hallName": "Зал",
            "comment": "", "clientFirstname": "Иван", "clientLastname": "Петров", "clientPatronymic": "",
            "clientPhone": "+79991234567", "isPaid": false, "isDelivery": false, "source": "",
            "totalAmount": 150000, "totalAmountReturn": 0, "totalAmountIsPaid": 0,
            "totalReceiptCount": 0, "countReadyItems": 0, "isInterrupted": false
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    // The order list's part: roles in, payment flags by its formulas, the current card toggled by the arrow.
    ListView {
        id: _list

        width: 1000
        height: 800
        spacing: 8
        currentIndex: -1
        model: _orders
        delegate: OrderDelegate {
            id: _card

            width: ListView.view.width
            isReturned: totalAmount === totalAmountReturn
            isPartReturned: totalAmountReturn !== 0 && totalAmount !== totalAmountReturn
            isPartPaid: totalAmountIsPaid !== 0 && totalAmount !== totalAmountIsPaid
            isFullPaid: totalAmountIsPaid === totalAmount && totalAmountReturn === 0
            canReturdOrder: _root.canReturn
            currency: "₽"
            viewReadinessItem: _root.kitchen
            onArrowClicked: _list.currentIndex = _list.currentIndex === index ? -1 : index
            onClicked: _clicks.push("open " + orderUuid)
            onReturnClicked: uuid => _clicks.push("return " + uuid)
            onRemoveClicked: uuid => _clicks.push("remove " + uuid)
            onStatusClicked: (uuid, status) => _clicks.push("status " + uuid + " " + status)
        }
    }

    property var _clicks: []

    Zt4TestCase {
        id: _case

        name: "OrderDelegate"
        when: windowShown

        function init() {
            _orders.clear()
            _list.currentIndex = -1
            _root._clicks = []
            _root.canReturn = true
            _root.kitchen = true
        }

        function card(row) {
            _list.forceLayout()
            return _list.itemAtIndex(row === undefined ? 0 : row)
        }

        function test_summary() {
            _orders.append(order(42, { "clientPatronymic": "Сергеевич" }))
            const c = card()
            compare(findChild(c, "order.number").text, "#42")
            compare(findChild(c, "order.client").text, "Иван Петров Сергеевич")
            compare(findChild(c, "order.total").text, "1 500,00")
            // Day, short month in Russian and time of the opening, whatever the machine's locale:
            // never the text of an object.
            compare(findChild(c, "order.openDate").text,
                    new Date(1709640000 * 1000).toLocaleString(Qt.locale("ru_RU"), "dd MMM hh:mm"))
            verify(/^05 мар/.test(findChild(c, "order.openDate").text), findChild(c, "order.openDate").text)
            verify(/^\d\d \S+ \d\d:\d\d$/.test(findChild(c, "order.openDate").text), findChild(c, "order.openDate").text)
            compare(c.height, 76)
        }

        function test_paymentBadge_data() {
            return [
                { tag: "unpaid", fields: {}, visible: false, type: "", text: "", returnButton: false },
                { tag: "paid in full", fields: { "isPaid": true, "totalAmountIsPaid": 150000 }, visible: true, type: "secondary", text: "Оплачен", returnButton: true },
                { tag: "returned in full", fields: { "isPaid": true, "totalAmountIsPaid": 150000, "totalAmountReturn": 150000 }, visible: true, type: "attention", text: "Возвращен", returnButton: false },
                { tag: "returned in part", fields: { "isPaid": true, "totalAmountIsPaid": 150000, "totalAmountReturn": 50000 }, visible: true, type: "warning", text: "Частично возвращен", returnButton: true },
                { tag: "paid in part", fields: { "totalAmountIsPaid": 50000 }, visible: true, type: "warning", text: "Частично оплачен", returnButton: false },
                { tag: "paid zero total counts as returned", fields: { "isPaid": true, "totalAmount": 0 }, visible: true, type: "secondary", text: "Оплачен", returnButton: false }
            ]
        }

        function test_paymentBadge(data) {
            _orders.append(order(1, data.fields))
            const badge = findChild(card(), "order.paymentBadge")
            compare(badge.visible, data.visible)
            if (data.visible) {
                compare(badge.type, data.type)
                compare(badge.text, data.text)
            }
            compare(findChild(card(), "delegate.return_button").visible, data.returnButton)
        }

        // An order whose sale was cut short says so in plain text; others show no such line.
        function test_interruptedSale() {
            _orders.append(order(1, { "isInterrupted": true }))
            _orders.append(order(2))
            const line = findChild(card(0), "order.interrupted")
            verify(line.visible)
            compare(line.text, "Оплата прервана")
            verify(!findChild(card(1), "order.interrupted").visible)
        }

        function test_returnNeedsTheRight() {
            _root.canReturn = false
            _orders.append(order(1, { "isPaid": true, "totalAmountIsPaid": 150000 }))
            verify(!findChild(card(), "delegate.return_button").visible)
        }

        function test_readiness_data() {
            return [
                { tag: "none ready", counted: 4, ready: 0, kitchen: true, visible: true, type: "system" },
                { tag: "some ready", counted: 4, ready: 2, kitchen: true, visible: true, type: "warning" },
                { tag: "all ready", counted: 4, ready: 4, kitchen: true, visible: true, type: "secondary" },
                { tag: "nothing counted", counted: 0, ready: 0, kitchen: true, visible: false, type: "" },
                { tag: "kitchen off", counted: 4, ready: 2, kitchen: false, visible: false, type: "" }
            ]
        }

        function test_readiness(data) {
            _root.kitchen = data.kitchen
            _orders.append(order(1, { "totalReceiptCount": data.counted, "countReadyItems": data.ready }))
            const badge = findChild(card(), "order.readinessBadge")
            compare(badge.visible, data.visible)
            if (data.visible) {
                compare(badge.type, data.type)
                compare(badge.text, "Готово " + data.ready + "/" + data.counted)
            }
        }

        function test_expandAndSignals() {
            _orders.append(order(1, { "comment": "без лука" }))
            _orders.append(order(2, {}))
            mouseClick(findChild(card(0), "order.arrowArea"))
            compare(_list.currentIndex, 0)
            tryVerify(() => card(0).height > 76 + 54)
            tryCompare(findChild(card(0), "order.arrow"), "rotation", 180)
            const detail = findChild(card(0), "order.detail0")
            verify(detail.visible)
            compare(findChild(detail, "category.value").text, "без лука")
            verify(!findChild(card(0), "order.detail1").visible)
            mouseClick(findChild(card(1), "order.arrowArea"))
            compare(_list.currentIndex, 1)
            verify(!findChild(card(1), "order.detail0").visible)
            tryCompare(card(0), "height", 76)

            mouseClick(findChild(card(1), "delegate.status_button"))
            mouseClick(findChild(card(1), "delegate.remove_button"))
            mouseClick(card(1), 200, 30)
            compare(_root._clicks, ["status uuid-2 new", "remove uuid-2", "open uuid-2"])
        }

        // A folded card holds no details (cards are made as the list scrolls): they come as it opens and
        // stay while it folds again.
        function test_detailsOnlyWhileOpen() {
            _orders.append(order(1, { "comment": "без лука" }))
            compare(findChild(card(), "order.detail0"), null)
            mouseClick(findChild(card(), "order.arrowArea"))
            const detail = findChild(card(), "order.detail0")
            verify(detail)
            compare(findChild(detail, "category.value").text, "без лука")
            tryVerify(() => card().height > 76 + detail.height)
            mouseClick(findChild(card(), "order.arrowArea"))
            verify(card().height > 76)
            verify(findChild(card(), "order.detail0"))
            tryCompare(card(), "height", 76)
            compare(findChild(card(), "order.detail0"), null)
        }

        // A card makes its buttons only while open, and only those it shows: a folded card and a hidden
        // button hold an empty slot (the orders page shows none of the buttons).
        function test_buttonsOnlyWhileOpenAndShown() {
            _orders.append(order(1))
            const made = () => ["delegate.status_button", "delegate.return_button", "delegate.remove_button"]
                .filter(name => findChild(card(), name).item !== null)
            compare(made(), [])
            verify(findChild(card(), "delegate.status_button").visible)
            mouseClick(findChild(card(), "order.arrowArea"))
            compare(made(), ["delegate.status_button", "delegate.remove_button"])
            compare(findChild(card(), "delegate.status_button").item.text, "Статус заказа")
            _orders.setProperty(0, "isPaid", true)
            _orders.setProperty(0, "totalAmountIsPaid", 150000)
            compare(made(), ["delegate.status_button", "delegate.return_button", "delegate.remove_button"])
            mouseClick(findChild(card(), "order.arrowArea"))
            tryCompare(card(), "height", 76)
            compare(made(), [])
        }

        // A grab of folded and open cards in both themes, to check them by eye.
        function test_screenshot() {
            _orders.append(order(1, { "comment": "без лука", "totalReceiptCount": 4, "countReadyItems": 2 }))
            _orders.append(order(2, { "isPaid": true, "totalAmountIsPaid": 150000 }))
            _orders.append(order(3, { "isInterrupted": true, "totalAmountIsPaid": 50000 }))
            mouseClick(findChild(card(0), "order.arrowArea"))
            tryCompare(findChild(card(0), "order.arrow"), "rotation", 180)
            // The open card has grown to its content.
            tryCompare(card(0), "height", card(0).children[0].height + 28)
            const before = Theme.theme
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(_list)
                try {
                    grabImage(_root).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
                                          + "OrderDelegate-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            Theme.theme = before
        }

        function test_badgeTapOpensAndStripBeforeArrowDoesNot() {
            _orders.append(order(1, { "isPaid": true, "totalAmountIsPaid": 150000 }))
            const badge = findChild(card(), "order.paymentBadge")
            mouseClick(badge)
            compare(_root._clicks, ["open uuid-1"])
            const arrowArea = findChild(card(), "order.arrowArea")
            const strip = arrowArea.x - 8
            mouseClick(card(), strip, 30)
            compare(_root._clicks, ["open uuid-1"])
            compare(_list.currentIndex, -1)
        }
    }
}
