import QtQuick
import QtQuick.Controls
import QtTest
import zt4App

// The return page in its least form: what it shows of the controller, the receipt choice, the
// ticks and the return button's request.
Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
        property int orderNumber: 12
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

    QtObject {
        id: _controller

        property var receiptViewModel: _receipts
        property var receiptItemViewModel: _items
        property var paymentTypeViewModel: null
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

    TestCase {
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
            _items.checkedAll = []
            _receipts.clear()
            _items.clear()
            _receipts.append({ uuidRole: "r-1", nameRole: "ООО Ромашка", taxationRole: "osn", checkedRole: true })
            _items.append({ name: "Борщ", baseQuantity: 2, quantity: 2, price: 15000, total: 30000, isBulk: false,
                            measurement: "шт", isCheck: true, isWriteoff: false })
            _items.append({ name: "Сыр <b>гауда</b>", baseQuantity: 0.35, quantity: 0.35, price: 100000, total: 35000,
                            isBulk: true, measurement: "кг", isCheck: false, isWriteoff: false })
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

        // One receipt: no chips, the return goes to the controller's first receipt; the waiter is hidden
        // until the return action shows it.
        function test_singleReceipt() {
            compare(page.objectName, "returnorderpage")
            compare(page.headerTitle, "Возврат")
            compare(_controller.enables, 1)
            compare(page.currentReceiptUuid, "")
            compare(findChild(page, "returnorderpage.receipts").visible, false)
            compare(findChild(page, "returnorderpage.waiter").visible, false)
            const list = findChild(page, "returnorderpage.items")
            tryCompare(list, "count", 2)
            compare(findChild(page, "returnorderpage.amount").text, Utils.formatMoney(45050))

            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(page)
                grabImage(page).save(build + "/screenshots/returnorderpage-" + theme + ".png")
            }
            Theme.theme = "dark"

            mouseClick(findChild(page, "returnorderpage.return_button"))
            compare(appCore.actions.length, 1)
            compare(lastAction().name, "return_payment")
            compare(lastAction().args, { "receipt_uuid": "r-1" })
        }

        // Two receipts: the chips show; a tap chooses its receipt, ticks all its items and the return
        // goes to it. Leaving the page forgets the choice.
        function test_receiptChoice() {
            _receipts.append({ uuidRole: "r-2", nameRole: "ИП Смирнов", taxationRole: "patent", checkedRole: false })
            const chips = findChild(page, "returnorderpage.receipts")
            tryCompare(chips, "visible", true)
            const second = findChild(page, "returnorderpage.receipt.r-2")
            verify(second)
            compare(findChild(second, "chip.label").text.trim(), "ИП Смирнов (ПСН)")
            mouseClick(second)
            compare(page.currentReceiptUuid, "r-2")
            compare(_receipts.get(1).checkedRole, true)
            compare(_controller.filtered, ["r-2"])
            compare(_items.checkedAll, [true])

            mouseClick(findChild(page, "returnorderpage.return_button"))
            compare(lastAction().args, { "receipt_uuid": "r-2" })

            _stack.push(_otherPage, StackView.Immediate)
            compare(page.currentReceiptUuid, "")
            compare(_controller.disables, 1)
        }

        // The operator's ticks reach the item list; "Все товары" ticks or unticks every item.
        function test_ticks() {
            const list = findChild(page, "returnorderpage.items")
            tryCompare(list, "count", 2)
            const check = findChild(page, "returnorderpage.item.1.check")
            verify(check)
            mouseClick(check)
            compare(_items.get(1).isCheck, true)
            mouseClick(findChild(page, "returnorderpage.all"))
            compare(_items.checkedAll, [true])
            _controller.isFullChecked = true
            mouseClick(findChild(page, "returnorderpage.all"))
            compare(_items.checkedAll, [true, false])
            compare(_items.get(0).isCheck, false)
        }
    }
}
