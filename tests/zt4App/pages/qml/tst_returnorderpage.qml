import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The return page over a recording controller: the order's facts, the receipt choice, the item
// rows with their ticks, quantity keys and write-off switches, the payment shares and the return
// button's request.
Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
        property int orderNumber: 12
        // 10 June 2024, 06:13 UTC: the facts show the order's time, not the page's.
        property var orderCreatedAt: 1718000000
        property string clientLastname: "Иванов"
        property string clientFirstname: "Пётр"
    }

    ListModel {
        id: _receipts
    }

    ListModel {
        id: _items

        property var checkedAll: []

        function fullChecked(status) {
            checkedAll = checkedAll.concat([status])
            for (let i = 0; i < count; ++i)
                setProperty(i, "isCheck", status)
        }
    }

    ListModel {
        id: _payments
    }

    QtObject {
        id: _controller

        property var receiptViewModel: _receipts
        property var receiptItemViewModel: _items
        property var paymentTypeViewModel: _payments
        property int receiptAmount: 45050
        property int receiptBaseAmount: 60000
        property bool isFullChecked: false
        property int enables: 0
        property int disables: 0
        property var filtered: []

        function enabled() {
            enables += 1
        }
        function disabled() {
            disables += 1
        }
        function filterByReceiptUuid(uuid) {
            filtered = filtered.concat([uuid])
        }
        function firstReceiptUuid() {
            return _receipts.count > 0 ? _receipts.get(0).uuidRole : ""
        }
    }

    StackView {
        id: _stack

        anchors.fill: parent
    }

    Component {
        id: _pageComponent

        ReturnOrderPage {}
    }

    Component {
        id: _otherPage

        Item {}
    }

    Zt4TestCase {
        id: _case

        property var page: null

        name: "ReturnOrderPage"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.returnOrderPage = _controller
            appCore.clearActions()
            _controller.enables = 0
            _controller.disables = 0
            _controller.filtered = []
            _controller.receiptAmount = 45050
            _controller.receiptBaseAmount = 60000
            _controller.isFullChecked = false
            _items.checkedAll = []
            _receipts.clear()
            _items.clear()
            _payments.clear()
            _receipts.append({ uuidRole: "r-1", nameRole: "ООО Ромашка", taxationRole: "osn", checkedRole: true })
            _items.append({ name: "Борщ", baseQuantity: 2, quantity: 2, price: 15000, total: 30000, isBulk: false,
                            measurement: "шт", isCheck: true, isWriteoff: false })
            _items.append({ name: "Сыр <b>гауда</b>", baseQuantity: 0.35, quantity: 0, price: 100000, total: 35000,
                            isBulk: true, measurement: "кг", isCheck: false, isWriteoff: false })
            _payments.append({ typeRole: "cash", iconRole: "qrc:/icons/payment/cash.svg", titleRole: "Наличные",
                               valueRole: 20000, returnRole: 15017, isFiscalRole: true,
                               fiscalStateRole: "enable" })
            _payments.append({ typeRole: "card", iconRole: "qrc:/icons/payment/card.svg", titleRole: "Карта",
                               valueRole: 40000, returnRole: 30033, isFiscalRole: true,
                               fiscalStateRole: "enable" })
            page = _pageComponent.createObject(_root, { "width": _root.width, "height": _root.height })
            _stack.push(page, StackView.Immediate)
        }

        function cleanup() {
            _stack.clear(StackView.Immediate)
            page.destroy()
            page = null
        }

        function lastAction() {
            return appCore.actions[appCore.actions.length - 1]
        }

        function named(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        function paymentShown(row) {
            return findChild(named("returnorderpage.payment." + row), "payment.amount").text
        }

        // One receipt: no chips, the facts of the order, the shares of the amount beside it; the return
        // goes to the controller's first receipt and the waiter is hidden until the action shows it.
        function test_singleReceipt() {
            compare(page.objectName, "returnorderpage")
            compare(page.headerTitle, "Возврат")
            compare(_controller.enables, 1)
            compare(page.currentReceiptUuid, "")
            compare(named("returnorderinfowidget.receipts").visible, false)
            compare(named("returnorderpage.waiter").visible, false)
            tryCompare(named("returnorderinfowidget.items"), "count", 2)
            compare(findChild(named("returnorderpage.numpad"), "numpadwidget.total").text, Utils.formatMoney(45050))
            compare(findChild(named("returnorderpage.numpad"), "numpadwidget.amountCaption").text, "Сумма к возврату")
            compare(findChild(named("returnorderpage.numpad"), "numpadwidget.odd").visible, false)

            compare(named("returnorderinfowidget.client").title, "Иванов П.")
            compare(named("returnorderinfowidget.number").value, "12")
            // Russian month, the order's day whatever the zone, not today.
            verify(/^(09|10) июн\.? \d\d:\d\d$/.test(named("returnorderinfowidget.createdAt").value),
                   named("returnorderinfowidget.createdAt").value)

            // What the return pays out by each payment, as the controller worked it out.
            tryCompare(named("returnorderpage.payments"), "count", 2)
            compare(paymentShown(0), Utils.formatMoney(15017))
            compare(paymentShown(1), Utils.formatMoney(30033))
            compare(findChild(named("returnorderpage.payment.0"), "payment.clearButton").visible, false)
            _payments.setProperty(0, "returnRole", 0)
            compare(paymentShown(0), Utils.formatMoney(0))
            compare(paymentShown(1), Utils.formatMoney(30033))
            _payments.setProperty(0, "returnRole", 15017)

            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(page)
                grabImage(page).save(build + "/screenshots/ReturnOrderPage-" + theme + ".png")
            }
            Theme.theme = "dark"

            mouseClick(findChild(named("returnorderpage.numpad"), "numpadwidget.button_pay"))
            compare(appCore.actions.length, 1)
            compare(lastAction().name, "return_payment")
            compare(lastAction().args, { "receipt_uuid": "r-1" })
        }

        // Two receipts: the chips show with their taxation; a tap chooses its receipt, ticks "Все товары"
        // and the return goes to it. Leaving the page forgets the choice.
        function test_receiptChoice() {
            _receipts.append({ uuidRole: "r-2", nameRole: "ИП Смирнов", taxationRole: "patent", checkedRole: false })
            _receipts.append({ uuidRole: "r-3", nameRole: "ООО Без налога", taxationRole: "unknown", checkedRole: false })
            const chips = named("returnorderinfowidget.receipts")
            tryCompare(chips, "visible", true)
            const second = named("returnorderinfowidget.receipt.r-2")
            compare(findChild(second, "chip.label").text.trim(), "ИП Смирнов (ПСН)")
            compare(findChild(named("returnorderinfowidget.receipt.r-3"), "chip.label").text.trim(), "ООО Без налога")
            compare(named("returnorderinfowidget.all").checked, false)
            // Tapped at its start: the chip row is wider than the panel.
            mouseClick(second, 10, second.height / 2)
            compare(page.currentReceiptUuid, "r-2")
            compare(_receipts.get(1).checkedRole, true)
            compare(_controller.filtered, ["r-2"])
            compare(named("returnorderinfowidget.all").checked, true)

            mouseClick(findChild(named("returnorderpage.numpad"), "numpadwidget.button_pay"))
            compare(lastAction().args, { "receipt_uuid": "r-2" })

            _stack.push(_otherPage, StackView.Immediate)
            compare(page.currentReceiptUuid, "")
            compare(_controller.disables, 1)
        }

        // The operator's tick, quantity keys and write-off switch reach the item's row; "Все товары"
        // ticks or unticks every item and follows the controller's verdict after a row's change.
        function test_itemRows() {
            tryCompare(named("returnorderinfowidget.items"), "count", 2)
            const dish = named("returnorderinfowidget.item.0")
            const cheese = named("returnorderinfowidget.item.1")
            compare(findChild(dish, "returnitemdelegate.amount").text, Utils.formatMoney(30000))

            // At the returnable quantity "+" is out of reach, "-" takes one back.
            const spin = findChild(dish, "returnitemdelegate.quantity")
            compare(spin.visible, true)
            compare(findChild(spin, "ztspinbox.plus").enabled, false)
            mouseClick(findChild(spin, "ztspinbox.plus"))
            compare(_items.get(0).quantity, 2)
            mouseClick(findChild(spin, "ztspinbox.minus"))
            compare(_items.get(0).quantity, 1)
            compare(findChild(dish, "returnitemdelegate.amount").text, Utils.formatMoney(15000))
            _items.setProperty(0, "quantity", 0)
            compare(findChild(spin, "ztspinbox.minus").enabled, false)
            mouseClick(findChild(spin, "ztspinbox.minus"))
            compare(_items.get(0).quantity, 0)

            // Weighed goods go back whole: the weight, no quantity keys.
            compare(findChild(cheese, "returnitemdelegate.quantity").visible, false)
            compare(findChild(cheese, "returnitemdelegate.weight").text, "0,35 кг")
            compare(findChild(cheese, "returnitemdelegate.name").text, "Сыр <b>гауда</b>")
            compare(findChild(cheese, "returnitemdelegate.name").textFormat, Text.PlainText)

            mouseClick(findChild(cheese, "returnitemdelegate.check"))
            compare(_items.get(1).isCheck, true)
            mouseClick(findChild(cheese, "returnitemdelegate.writeoff"))
            compare(_items.get(1).isWriteoff, true)
            compare(findChild(cheese, "returnitemdelegate.writeoff").checked, true)

            const all = named("returnorderinfowidget.all")
            mouseClick(all)
            compare(_items.checkedAll, [true])
            _controller.isFullChecked = true
            mouseClick(all)
            compare(_items.checkedAll, [true, false])
            compare(_items.get(0).isCheck, false)
            // A row's tick hands the box back to the controller.
            _controller.isFullChecked = false
            mouseClick(findChild(dish, "returnitemdelegate.check"))
            _controller.isFullChecked = true
            compare(all.checked, true)
        }
    }
}
