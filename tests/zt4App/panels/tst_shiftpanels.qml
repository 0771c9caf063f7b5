import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
// The pages still declare least dialogs of the same names, which the module's names reach first.
import "qrc:/zt4App/ZTUI/Features" as Features

Item {
    id: _root

    width: 1280
    height: 800

    // The shift page's cash balance rows: one per legal entity, then the non-fiscal money.
    ListModel {
        id: _balances
    }

    // Sales by department and payments by type: one object per category row, its properties the roles.
    property list<QtObject> departments
    property list<QtObject> payments
    property list<QtObject> returns

    component StatsRow: QtObject {
        property string nameRole
        property int totalMoneyRole
        property var paymentRole: []
    }

    StatsRow {
        id: _inHouse

        nameRole: "В заведении"
        totalMoneyRole: 250000
        paymentRole: [{ "name": "Кухня", "src": "", "total": 200000 }, { "name": "Бар", "src": "", "total": 50000 }]
    }

    StatsRow {
        id: _cashPayments

        nameRole: "Наличные"
        totalMoneyRole: 150000
        paymentRole: [{ "name": "Наличные", "src": "qrc:/icons/success-green.svg", "total": 150000 }]
    }

    StatsRow {
        id: _cardPayments

        nameRole: "Безналичные"
        totalMoneyRole: 100000
    }

    StatsRow {
        id: _returnPayments

        nameRole: "Возвраты"
        totalMoneyRole: 118000
        paymentRole: [{ "name": "Наличные", "src": "", "total": 50000 }, { "name": "Безналичные", "src": "", "total": 68000 }]
    }

    // A row that lacks the title and total roles.
    QtObject {
        id: _bareRow
    }

    Features.CashBalanceDialog {
        id: _cash

        objectName: "shiftpage.cashBalanceDialog"
        backgroundItem: _root
        model: _balances
        currency: "₽"
    }

    ShiftViewWidget {
        id: _view

        height: 760
        isClosedShift: false
        currency: "₽"
        statsDepartmentShiftModel: _root.departments
        statsPaymentViewModel: _root.payments
        statsReturnViewModel: _root.returns
    }

    CashInput {
        id: _cashInput

        x: 700
        width: 400
        cashInKass: 1500
        currency: "₽"
    }

    SignalSpy { id: _acceptSpy; target: _cash; signalName: "acceptClicked" }
    SignalSpy { id: _rejectSpy; target: _cash; signalName: "rejected" }
    SignalSpy { id: _printSpy; target: _view; signalName: "printClicked" }
    SignalSpy { id: _closeShiftSpy; target: _view; signalName: "closeShiftClicked" }

    Zt4TestCase {
        id: _case

        name: "ShiftPanels"
        when: windowShown

        // Two legal entities unless told otherwise; every amount starts at 0 as the actions rebuild it.
        function fillBalances(entities) {
            _balances.clear()
            for (let i = 0; i < entities; ++i)
                _balances.append({ "legalEntityId": i + 1, "legalEntityName": "ООО Юрлицо " + (i + 1),
                                   "textFieldType": "fiscal", "amount": 0 })
            _balances.append({ "legalEntityId": 0, "legalEntityName": "Нефискальные деньги",
                               "textFieldType": "notfiscal", "amount": 0 })
        }

        function amounts() {
            const result = []
            for (let i = 0; i < _balances.count; ++i)
                result.push(_balances.get(i).amount)
            return result
        }

        function part(name) {
            return findChild(_cash.contentItem, name)
        }

        function rows() {
            const list = part("cashBalanceDialog.rows")
            list.forceLayout()
            return list
        }

        function field(index) {
            return findChild(rows().itemAtIndex(index), "balance.field")
        }

        function fiscalSwitch() {
            return part("cashBalanceDialog.fiscalSwitch")
        }

        function acceptButton() {
            return findChild(part("cashBalanceDialog.footer"), "statusdialog.accept_button")
        }

        function openCash() {
            _cash.comment = ""
            _cash.open()
            tryCompare(_cash, "opened", true)
        }

        function closeCash() {
            if (_cash.visible) {
                _cash.close()
                tryCompare(_cash, "visible", false)
            }
        }

        function type(index, text) {
            const input = field(index)
            input.textField.forceActiveFocus()
            input.textField.selectAll()
            if (text === "")
                keyClick(Qt.Key_Delete)
            for (const ch of text)
                keyClick(ch)
            keyClick(Qt.Key_Return)
        }

        function setSwitch(on) {
            if (fiscalSwitch().checked !== on)
                mouseClick(fiscalSwitch())
            compare(fiscalSwitch().checked, on)
        }

        function screenshot(name) {
            // The runner sits in the build's tests folder.
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                try {
                    grabImage(_root).save(build + "/screenshots/" + name + "-" + theme + ".png")
                } catch (error) {
                    console.warn(error)
                }
            }
            Theme.theme = "dark"
        }

        function init() {
            closeCash()
            _cash.warning = ""
            _cash.enabled = true
            _cash.isOpenedShift = false
            _cash.isFiscal = false
            fiscalSwitch().checked = true
            fillBalances(2)
            _acceptSpy.clear()
            _rejectSpy.clear()
            _printSpy.clear()
            _closeShiftSpy.clear()
            _view.enabled = true
            _view.isVertical = false
            _view.isClosedShift = false
            _view.isAccessTo = true
            _view.qtyShift = 3
            _view.shiftStatistic = undefined
            _root.departments = []
            _root.payments = []
            _cashInput.cashTotal = ""
        }

        function initTestCase() {
            // A full-width window: reducible paddings keep their design size.
            DpiSettings.parentWidth = 1280
        }

        function cleanupTestCase() {
            closeCash()
        }

        // Which switch state and fields the dialog offers when it opens or closes a shift.
        function test_fiscalRules_data() {
            return [
                { tag: "opening", opened: false, fiscal: false, userOff: false, checked: true,
                  switchEnabled: true, entityField: true, accept: "Открыть общую смену", acceptType: "secondary" },
                { tag: "opening, the user turns fiscalisation off", opened: false, fiscal: false, userOff: true,
                  checked: false, switchEnabled: true, entityField: false, accept: "Открыть общую смену",
                  acceptType: "secondary" },
                { tag: "closing a fiscal shift", opened: true, fiscal: true, userOff: false, checked: true,
                  switchEnabled: false, entityField: true, accept: "Закрыть общую смену", acceptType: "attention" },
                { tag: "closing a non-fiscal shift", opened: true, fiscal: false, userOff: false, checked: false,
                  switchEnabled: false, entityField: false, accept: "Закрыть общую смену", acceptType: "attention" }
            ]
        }

        function test_fiscalRules(data) {
            _cash.isFiscal = data.fiscal
            _cash.isOpenedShift = data.opened
            openCash()
            if (data.userOff)
                setSwitch(false)
            compare(fiscalSwitch().checked, data.checked)
            compare(_cash.isFiscalSwitch, data.checked)
            compare(fiscalSwitch().enabled, data.switchEnabled)
            // A disabled switch ignores the user.
            mouseClick(fiscalSwitch())
            if (!data.switchEnabled)
                compare(fiscalSwitch().checked, data.checked)
            else
                setSwitch(data.checked)
            for (let i = 0; i < 2; ++i) {
                compare(field(i).enabled, data.entityField)
                compare(field(i).text, data.entityField ? "0,00" : "-")
            }
            verify(field(2).enabled)
            compare(acceptButton().text, data.accept)
            compare(acceptButton().type, data.acceptType)
            compare(findChild(part("cashBalanceDialog.footer"), "statusdialog.reject_button").text, "Отмена")
        }

        function test_switchFollowsTheShift() {
            openCash()
            setSwitch(false)
            _cash.isOpenedShift = true
            compare(fiscalSwitch().checked, false)
            _cash.isFiscal = true
            compare(fiscalSwitch().checked, true)
            _cash.isOpenedShift = false
            compare(fiscalSwitch().checked, true)
            verify(fiscalSwitch().enabled)
        }

        // What the actions read from the model once accept is pressed.
        function test_acceptedAmounts_data() {
            return [
                { tag: "fiscal", switches: [], typed: ["1500", "250,5", "100"], sent: [150000, 25050, 10000] },
                { tag: "fiscalisation off: legal entities carry 0", switches: [false],
                  typed: ["1500", "250,5", "100"], sent: [0, 0, 10000] },
                { tag: "off and on again keeps what was typed", switches: [false, true],
                  typed: ["1500", "0,01", "100"], sent: [150000, 1, 10000] }
            ]
        }

        function test_acceptedAmounts(data) {
            openCash()
            for (let i = 0; i < data.typed.length; ++i)
                type(i, data.typed[i])
            for (const on of data.switches)
                setSwitch(on)
            mouseClick(acceptButton())
            compare(_acceptSpy.count, 1)
            compare(amounts(), data.sent)
            compare(_cash.isFiscalSwitch, data.switches.length === 0 || data.switches[data.switches.length - 1])
            // The dialog waits for the action's answer: it never closes on accept.
            verify(_cash.visible)
            compare(_rejectSpy.count, 0)
        }

        // A counted amount shows grouped by spaces; correcting it in place still reaches the model.
        function test_editGroupedAmount_data() {
            return [
                { tag: "kopecks changed", home: false, erase: 2, typed: "25", shown: "1 500,25", sent: 150025 },
                { tag: "a digit ahead", home: true, erase: 0, typed: "2", shown: "21 500,00", sent: 2150000 },
                { tag: "no seventh digit", home: true, erase: 0, typed: "12345", shown: "121 500,00",
                  sent: 12150000 }
            ]
        }

        function test_editGroupedAmount(data) {
            _balances.setProperty(2, "amount", 150000)
            openCash()
            const input = field(2)
            compare(input.text, "1 500,00")
            input.textField.forceActiveFocus()
            keyClick(data.home ? Qt.Key_Home : Qt.Key_End)
            for (let i = 0; i < data.erase; ++i)
                keyClick(Qt.Key_Backspace)
            for (const ch of data.typed)
                keyClick(ch)
            compare(input.text, data.shown)
            keyClick(Qt.Key_Return)
            compare(_balances.get(2).amount, data.sent)
        }

        function test_emptyFieldBlocksAccept_data() {
            return [
                { tag: "legal-entity row", row: 0, hiddenWhenOff: true },
                { tag: "non-fiscal row", row: 2, hiddenWhenOff: false }
            ]
        }

        function test_emptyFieldBlocksAccept(data) {
            openCash()
            type(data.row, "12")
            verify(acceptButton().enabled)
            type(data.row, "")
            compare(field(data.row).text, "")
            verify(field(data.row).isError)
            verify(!acceptButton().enabled)
            // An emptied field keeps the row's last amount.
            compare(_balances.get(data.row).amount, 1200)
            mouseClick(acceptButton())
            compare(_acceptSpy.count, 0)
            // A field that fiscalisation turns off no longer holds accept back.
            setSwitch(false)
            compare(acceptButton().enabled, data.hiddenWhenOff)
            setSwitch(true)
            type(data.row, "7")
            verify(acceptButton().enabled)
            compare(_balances.get(data.row).amount, 700)
        }

        function test_closingResetsTheForm() {
            openCash()
            setSwitch(false)
            _cash.comment = "Размен на утро"
            type(2, "")
            verify(!acceptButton().enabled)
            mouseClick(findChild(part("cashBalanceDialog.footer"), "statusdialog.reject_button"))
            compare(_rejectSpy.count, 1)
            tryCompare(_cash, "visible", false)
            compare(_cash.comment, "")

            _cash.open()
            tryCompare(_cash, "opened", true)
            compare(field(2).text, "0,00")
            verify(acceptButton().enabled)
            // The user's switch stands until the shift's state changes.
            compare(fiscalSwitch().checked, false)
        }

        function test_onlyItsButtonsClose() {
            openCash()
            keyClick(Qt.Key_Escape)
            mouseClick(_root, 5, 5)
            verify(_cash.visible)
            _cash.enabled = false
            mouseClick(acceptButton())
            compare(_acceptSpy.count, 0)
            _cash.enabled = true
        }

        function test_dimmedBehind_data() {
            return [ { tag: "effects on", effects: true }, { tag: "effects off", effects: false } ]
        }

        function test_dimmedBehind(data) {
            const effects = UiSettings.isEnabledEffects
            UiSettings.isEnabledEffects = data.effects
            openCash()
            const layers = Array.prototype.filter.call(_cash.parent.children,
                                                       child => child.backgroundItem === _root && child.visible)
            compare(layers.length, 1)
            compare(layers[0].children[0].visible, data.effects)
            verify(Qt.colorEqual(layers[0].children[1].color, "#AA000000"))
            UiSettings.isEnabledEffects = effects
        }

        function test_rowsListHeight_data() {
            return [
                { tag: "few rows fit", entities: 1, scrolls: false },
                { tag: "many rows scroll", entities: 12, scrolls: true }
            ]
        }

        function test_rowsListHeight(data) {
            fillBalances(data.entities)
            openCash()
            const list = rows()
            compare(list.count, data.entities + 1)
            compare(list.interactive, data.scrolls)
            if (data.scrolls)
                compare(list.height, _root.height * 5 / 12)
            else
                compare(list.height, list.contentHeight)
            const bar = part("cashBalanceDialog.scrollBar")
            compare(bar.policy, data.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff)
            // Beyond the list's right edge, in the card's margin.
            compare(bar.x, list.width + 8 + 4)
            compare(list.itemAtIndex(0).width, list.width - 12)
            compare(_cash.width, 583)
        }

        function test_cashBalanceScreenshots() {
            fillBalances(3)
            openCash()
            type(0, "12345,67")
            screenshot("CashBalanceDialog")
        }

        // The close names the registers other terminals drive above the amounts, and closes all the same.
        function test_closeWarnsOfOtherTerminals() {
            _cash.isOpenedShift = true
            openCash()
            const warning = part("cashBalanceDialog.warning")
            compare(warning.visible, false)
            _cash.warning = "Смена на кассах других терминалов закроется, только когда их терминал получит закрытие: "
                            + "ООО «Демо» (терминал «Бар»), ООО «Бар» (терминал №102). Терминал, который не вернётся, "
                            + "не закроет её: проверьте Z-отчёт этих касс"
            compare(warning.visible, true)
            compare(warning.text, _cash.warning)
            screenshot("CashBalanceDialogOtherTerminals")
            mouseClick(acceptButton())
            compare(_acceptSpy.count, 1)
        }

        // The shift's header and figures, as the shift page hands them over.
        function test_figures() {
            const opened = new Date(2026, 2, 5, 9, 7).getTime() / 1000
            const closed = new Date(2026, 2, 6, 23, 45).getTime() / 1000
            _view.shiftStatistic = { "number": 42, "created_at": opened, "closed_at": closed,
                                     "created_by": "Анна Петрова" }
            _view.amountReceipt = 100000000
            _view.countReceipt = 12
            _view.countOrder = 7
            compare(findChild(_view, "shiftview.title").text, "Общая смена №42")
            const openedText = findChild(_view, "shiftview.opened").value
            verify(/^05 \S+ 09:07$/.test(openedText), openedText)
            verify(!findChild(_view, "shiftview.closed").visible)
            _view.isClosedShift = true
            const closedText = findChild(_view, "shiftview.closed").value
            verify(/^06 \S+ 23:45$/.test(closedText), closedText)
            compare(findChild(_view, "shiftview.openedBy").value, "Анна Петрова")
            compare(findChild(_view, "shiftview.revenue").value, "1 000 000,00")
            compare(findChild(_view, "shiftview.receipts").value, "12")
            compare(findChild(_view, "shiftview.orders").value, "7")

            _view.qtyShift = 0
            compare(findChild(_view, "shiftview.title").text, "Общая смена №1")
            _view.qtyShift = 3
            _view.shiftStatistic = undefined
            compare(findChild(_view, "shiftview.openedBy").value, "")
            compare(findChild(_view, "shiftview.opened").value, "")
        }

        function test_openOrClosedShift_data() {
            return [
                { tag: "open", closed: false, bottom: 70, closeButton: true },
                { tag: "closed", closed: true, bottom: 8, closeButton: false }
            ]
        }

        function test_openOrClosedShift(data) {
            _view.isClosedShift = data.closed
            const flickable = findChild(_view, "shiftview.flickable")
            compare(flickable.y + flickable.height, _view.height - data.bottom)
            compare(findChild(_view, "shiftview.closed").visible, data.closed)
            compare(findChild(_view, "shiftview.close").visible, data.closeButton)
        }

        function test_closeButton_data() {
            return [
                { tag: "open, allowed", closed: false, enabled: true, access: true, shown: true },
                { tag: "no right to close", closed: false, enabled: true, access: false, shown: false },
                { tag: "while the X report prints", closed: false, enabled: false, access: true, shown: false },
                { tag: "closed shift", closed: true, enabled: true, access: true, shown: false }
            ]
        }

        function test_closeButton(data) {
            _view.isClosedShift = data.closed
            _view.enabled = data.enabled
            _view.isAccessTo = data.access
            const button = findChild(_view, "shiftview.close")
            compare(button.visible, data.shown)
            mouseClick(findChild(_view, "shiftview.print"))
            compare(_printSpy.count, data.enabled ? 1 : 0)
            if (data.shown) {
                mouseClick(button)
                compare(_closeShiftSpy.count, 1)
                compare(button.text, "Закрыть общую смену")
            }
        }

        function test_verticalArrangement() {
            _view.isVertical = true
            const button = findChild(_view, "shiftview.close")
            compare(button.x, 0)
            compare(button.width, _view.width)
            compare(button.y + button.height, _view.height - 16)
            compare(findChild(_view, "shiftview.title").x, 8)
            _view.isVertical = false
            compare(button.x, 8)
            compare(button.width, _view.width - 16)
            compare(findChild(_view, "shiftview.title").x, 24)
        }

        function blocks() {
            const column = findChild(_view, "shiftview.stats")
            const result = []
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (child.title !== undefined && child.visible)
                    result.push(child)
            }
            return result
        }

        function test_statisticsBlocks() {
            _root.departments = [_inHouse]
            _root.payments = [_cashPayments, _cardPayments]
            _root.returns = [_returnPayments]
            _view.replenishmentShift = 500000
            _view.expenseShift = 200000
            _view.shiftStatistic = { "number": 7, "created_at": new Date(2026, 11, 17, 8, 30).getTime() / 1000,
                                     "closed_at": 0, "created_by": "Анна Петрова" }
            const shown = blocks()
            compare(shown.map(block => block.title),
                    ["В заведении", "Наличные", "Безналичные", "Внесение", "Изъятие", "Возвраты"])
            compare(shown.map(block => findChild(block, "category.total").text),
                    ["2 500,00", "1 500,00", "1 000,00", "5 000,00", "2 000,00", "1 180,00"])
            // The returns in their cash and cashless parts.
            compare(findChild(findChild(shown[5], "category.line0"), "category.amount").text, "500,00")
            compare(findChild(findChild(shown[5], "category.line1"), "category.amount").text, "680,00")
            compare(findChild(findChild(shown[0], "category.line1"), "category.amount").text, "500,00")
            verify(findChild(shown[3], "category.line0") === null)
            // Every block ends with its divider, after its lines.
            for (const block of shown) {
                const last = block.children[block.children.length - 1]
                compare(last.height, 17)
                compare(last.y + last.height, block.height)
            }
            verify(findChild(findChild(shown[1], "category.line0"), "category.icon").visible)
            screenshot("ShiftViewWidget")
            // The foot of the column, where the withdrawals and the returns are.
            const flickable = findChild(_view, "shiftview.flickable")
            flickable.contentY = Math.max(0, flickable.contentHeight - flickable.height)
            screenshot("ShiftViewWidget-returns")
            flickable.contentY = 0
            // Blocks come and go with the model rows; the fixed two stay.
            _root.departments = [_bareRow]
            _root.payments = []
            _root.returns = []
            const left = blocks()
            compare(left.map(block => block.title), ["", "Внесение", "Изъятие"])
            compare(findChild(left[0], "category.total").text, "0,00")
            compare(findChild(left[0], "category.line0"), null)
        }

        // A numpad entry of cash: what each key sequence leaves in the field.
        function test_cashInput_data() {
            return [
                { tag: "six whole digits at most", keys: "1234567", total: "123456" },
                { tag: "a leading zero goes on with kopecks", keys: "05", total: "0,5" },
                { tag: "a separator first is refused", keys: ",1", total: "1" },
                { tag: "one separator", keys: "1,.2", total: "1,2" },
                { tag: "two decimals", keys: "12.345", total: "12.34" },
                { tag: "deleting", keys: "125<<", total: "1" },
                { tag: "deleting past the start", keys: "1<<", total: "" }
            ]
        }

        function test_cashInput(data) {
            for (const key of data.keys) {
                if (key === "<")
                    _cashInput.popNumber()
                else
                    _cashInput.addNumber(key)
            }
            compare(_cashInput.cashTotal, data.total)
            compare(findChild(_cashInput, "cashinput.inKass").text, "Всего в кассе 1500 ₽")
        }
    }
}
