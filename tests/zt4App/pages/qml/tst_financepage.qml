import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The finance page over a recording controller and drawer service: the side menu by the user's
// rights, the three views it loads, the transaction form handed to its action, and the drawers.
Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
    }

    ListModel {
        id: _categories

        property var filters: []

        function filterByExpense() {
            filters = filters.concat(["expense"])
        }
        function filterByReplenishment() {
            filters = filters.concat(["replenishment"])
        }

        ListElement { nameRole: "Размен"; idRole: 21 }
    }

    ListModel {
        id: _legal

        ListElement { nameRole: "ООО Ромашка"; idRole: 7 }
    }

    ListModel {
        id: _payments

        ListElement { nameRole: "Наличные"; idRole: 1 }
    }

    ListModel {
        id: _transactions

        property int totalExpense: 123456
        property int totalReplenishment: 500000
        property int fiscalExpense: 0
        property int nonFiscalExpense: 123456
        property int fiscalReplenishment: 500000
        property int nonFiscalReplenishment: 0

        ListElement { createdAtRole: 1765000000; firstNameRole: "Ольга"; lastNameRole: "Смирнова"; typeRole: "replenishment"; categoryNameRole: "Размен"; isFiscalRole: true; amountRole: 500000; commentRole: ""; legalNameRole: "ООО Ромашка" }
        ListElement { createdAtRole: 1765003600; firstNameRole: "Иван"; lastNameRole: "Петров"; typeRole: "expense"; categoryNameRole: ""; isFiscalRole: false; amountRole: 123456; commentRole: ""; legalNameRole: "" }
    }

    ListModel {
        id: _drawers

        ListElement { type: "kkt"; name: "Касса бара" }
        ListElement { type: "printer"; name: "Принтер кухни" }
    }

    QtObject {
        id: _controller

        property bool userAccessCreateTransaction: true
        property bool userViewTransaction: true
        property bool enabledFinanceModule: true
        property var financeCategoryViewModel: _categories
        property var legalEntityModel: _legal
        property var filterPaymentTypeViewModel: _payments
        property var shiftTransactionViewModel: _transactions
        property int enables: 0
        property int disables: 0

        function enabled() {
            enables += 1
        }
        function disabled() {
            disables += 1
        }
    }

    QtObject {
        id: _cashdraw

        property var model: _drawers
        property var opened: []
        property var answer: null

        function open(row, callback) {
            opened = opened.concat([row])
            answer = callback
        }
    }

    StackView {
        id: _stack

        anchors.fill: parent
    }

    Component {
        id: _pageComponent

        FinancePage {}
    }

    Component {
        id: _otherPage

        Item {}
    }

    Zt4TestCase {
        id: _case

        property var page: null

        name: "FinancePage"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.financePage = _controller
            appCore.cashdrawService = _cashdraw
            appCore.clearActions()
            _controller.userAccessCreateTransaction = true
            _controller.userViewTransaction = true
            _controller.enables = 0
            _controller.disables = 0
            _categories.filters = []
            _cashdraw.opened = []
            page = _pageComponent.createObject(_root, { "width": _root.width, "height": _root.height })
            _stack.push(page, StackView.Immediate)
        }

        function cleanup() {
            _stack.clear(StackView.Immediate)
            page.destroy()
            page = null
        }

        function named(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        function content() {
            return named("financepage.content").item
        }

        function choose(action) {
            mouseClick(named("settingswidget.entry." + action))
        }

        function shoot(name) {
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(page)
                grabImage(page).save(build + "/screenshots/" + name + "-" + theme + ".png")
            }
            Theme.theme = "dark"
        }

        function itemTypes(menu) {
            return menu[0].model.map(item => item.type)
        }

        function test_filterModel_data() {
            return [
                { tag: "both rights", create: true, view: true,
                  types: ["create_transaction", "transaction_list", "open_cash_box"] },
                { tag: "no right to create", create: false, view: true, types: ["transaction_list", "open_cash_box"] },
                { tag: "no right to view", create: true, view: false, types: ["create_transaction", "open_cash_box"] },
                { tag: "neither right", create: false, view: false, types: ["open_cash_box"] }
            ]
        }

        // The menu keeps what the rights allow, each section only its type, title and entries; a
        // section other than finance keeps every entry; the page's own menu is left as it was.
        function test_filterModel(data) {
            const other = { "type": "other", "title": "Прочее", "visible": false,
                            "model": [{ "type": "create_transaction" }, { "type": "transaction_list" }] }
            const menu = page.filterModel(page.settingsWidgetModel.concat([other]), data.create, data.view)
            compare(itemTypes(menu), data.types)
            compare(menu.length, 2)
            for (const section of menu)
                compare(Object.keys(section).sort(), ["model", "title", "type"])
            compare(menu[0].title, "Финансы")
            compare(menu[1].model.map(item => item.type), ["create_transaction", "transaction_list"])
            compare(itemTypes(page.settingsWidgetModel), ["create_transaction", "transaction_list", "open_cash_box"])
        }

        // Activation reads the rights afresh: a user without them sees only the drawers.
        function test_sideMenuByRights() {
            compare(_controller.enables, 1)
            compare(itemTypes(named("financepage.sidebar").model),
                    ["create_transaction", "transaction_list", "open_cash_box"])
            _stack.push(_otherPage, StackView.Immediate)
            _controller.userAccessCreateTransaction = false
            _controller.userViewTransaction = false
            _stack.pop(StackView.Immediate)
            compare(_controller.enables, 2)
            compare(itemTypes(named("financepage.sidebar").model), ["open_cash_box"])
            compare(named("settingswidget.entry.open_cashbox").visible, true)
            verify(!findChild(page, "settingswidget.entry.new_shift_transaction"))
        }

        // The form is handed to its action when it is made, stamped with that moment; its operation
        // filters the categories; closing it empties the right side, and the next choice makes a new one.
        function test_transactionForm() {
            compare(content(), null)
            const before = Date.now() / 1000
            choose("new_shift_transaction")
            const form = content()
            verify(form)
            compare(form.objectName, "financepage.shifttransaction")
            compare(appCore.actions, [{ "name": "create_transaction_action", "args": {} }])
            verify(form.timestamp >= before && form.timestamp <= Date.now() / 1000, form.timestamp)
            compare(form.enabledCategory, true)
            compare(form.currency, "₽")
            shoot("FinancePage")

            _categories.filters = []
            form.changeOperation("expense")
            form.changeOperation("replenishment")
            compare(_categories.filters, ["expense", "replenishment"])

            // The same choice again leaves the form as it is.
            choose("new_shift_transaction")
            compare(content(), form)
            compare(appCore.actions.length, 1)

            form.closeClicked()
            tryCompare(named("financepage.content"), "item", null)
            choose("new_shift_transaction")
            verify(content() && content() !== form)
            compare(appCore.actions.length, 2)
        }

        // The list shows the shift's six totals; leaving the page empties the right side and the choice.
        function test_listAndLeaving() {
            choose("shift_transaction_list")
            const list = content()
            compare(list.objectName, "financepage.transactionlist")
            compare(list.totalExpense, 123456)
            compare(list.totalReplenishment, 500000)
            compare(list.totalFiscalExpense, 0)
            compare(list.totalNonFiscalExpense, 123456)
            compare(list.totalFiscalReplenishment, 500000)
            compare(list.totalNonFiscalReplenishment, 0)
            compare(findChild(list, "shifttransactionlist.expense").value, Utils.formatMoney(123456) + " ₽")
            shoot("FinancePage-list")
            verify(named("settingswidget.entry.shift_transaction_list").isSelected)

            _stack.push(_otherPage, StackView.Immediate)
            compare(_controller.disables, 1)
            compare(content(), null)
            _stack.pop(StackView.Immediate)
            compare(content(), null)
            verify(!named("settingswidget.entry.shift_transaction_list").isSelected)
        }

        function test_drawer_data() {
            return [
                { tag: "opened", failure: null, name: "financepage.success_dialog", text: "Денежный ящик открыт" },
                { tag: "refused", failure: "Нет связи с ККТ", name: "financepage.error_dialog",
                  text: "Не удалось открыть денежный ящик" }
            ]
        }

        // A drawer opens through the service with the view disabled until it answers; a failure shows
        // the fixed text whatever it was.
        function test_drawer(data) {
            choose("open_cashbox")
            const view = content()
            compare(view.objectName, "financepage.cashdraw")
            tryVerify(() => findChild(view, "cashdrawview.open.1") !== null)
            if (data.failure === null)
                shoot("FinancePage-cashdraw")
            mouseClick(findChild(view, "cashdrawview.open.1"))
            compare(_cashdraw.opened, [1])
            compare(view.enabled, false)
            _cashdraw.answer(data.failure)
            compare(view.enabled, true)
            const dialog = named(data.name)
            tryCompare(dialog, "opened", true)
            compare(dialog.text, data.text)
            compare(dialog.body, "")
            dialog.accept()
            tryVerify(() => findChild(page, data.name) === null)
        }
    }
}
