import QtQuick
import QtTest
import Zt4Test
import zt4App

// The payment page's panels: the numpad with the amounts, the payment type cards over a
// split model, the guest's figures, the receipt lines and the receipt chips.
Item {
    id: _root

    width: 1280
    height: 800

    // A stand-in for the payment split model with the roles and operations the cards use.
    // It keeps a log of every role change and answers writes as the real split does:
    // one current row, a row selected while empty takes what remains to pay, an
    // unselected row holds 0.
    ListModel {
        id: _split

        property int totalAmount: 0
        property var shadow: []
        property var log: []
        property var calls: []
        // True while the stand-in answers a write itself, so its own changes are not taken as the view's.
        property bool answering: false

        function fill(rows, total) {
            clear()
            totalAmount = total
            for (const row of rows) {
                append(Object.assign({
                    "typeRole": "cash", "nameRole": "Наличные", "iconRole": "", "valueRole": 0,
                    "isFiscalRole": true, "isSelectedRole": false, "isCurrentRole": false,
                    "isNewInputRole": false, "stateRole": "enable", "acquiringEnabledRole": false,
                    "acquiringNameRole": ""
                }, row))
            }
            resync()
        }

        function snapshot(r) {
            const row = get(r)
            return {
                "valueRole": row.valueRole, "isSelectedRole": row.isSelectedRole,
                "isCurrentRole": row.isCurrentRole, "isNewInputRole": row.isNewInputRole
            }
        }

        function resync() {
            const rows = []
            for (let r = 0; r < count; ++r)
                rows.push(snapshot(r))
            shadow = rows
            log = []
            calls = []
        }

        function remaining(r) {
            let sum = 0
            for (let i = 0; i < count; ++i) {
                if (i !== r)
                    sum += get(i).valueRole
            }
            return Math.max(0, totalAmount - sum)
        }

        function react(r) {
            if (r >= shadow.length)
                return
            const was = shadow[r]
            const now = snapshot(r)
            const rows = shadow
            rows[r] = now
            shadow = rows
            for (const role of ["valueRole", "isSelectedRole", "isCurrentRole", "isNewInputRole"]) {
                if (was[role] !== now[role])
                    log.push(r + "." + role + "=" + now[role])
            }
            const fromView = !answering
            answering = true
            if (fromView && was.valueRole !== now.valueRole && now.isNewInputRole)
                setProperty(r, "isNewInputRole", false)
            if (!was.isCurrentRole && now.isCurrentRole) {
                for (let i = 0; i < count; ++i) {
                    if (i !== r && get(i).isCurrentRole)
                        setProperty(i, "isCurrentRole", false)
                }
            }
            if (!was.isSelectedRole && now.isSelectedRole && now.valueRole === 0)
                setProperty(r, "valueRole", remaining(r))
            if (was.isSelectedRole && !now.isSelectedRole && now.valueRole !== 0)
                setProperty(r, "valueRole", 0)
            answering = !fromView
        }

        function answer(index, role, value) {
            const before = answering
            answering = true
            setProperty(index, role, value)
            answering = before
        }

        function softClear(index) {
            calls.push("softClear " + index)
            answer(index, "valueRole", 0)
        }

        function clearByIndex(index) {
            calls.push("clearByIndex " + index)
            answer(index, "valueRole", 0)
            answer(index, "isSelectedRole", false)
            answer(index, "isCurrentRole", false)
        }

        function setIsAdd(flag) {
            calls.push("setIsAdd " + flag)
        }

        function clearAll() {
            calls.push("clear")
            for (let i = 0; i < count; ++i)
                clearByIndex(i)
        }

        onDataChanged: (topLeft, bottomRight) => {
            for (let r = topLeft.row; r <= bottomRight.row; ++r)
                react(r)
        }
    }

    ListModel {
        id: _lines
    }

    ListModel {
        id: _receipts
    }

    // The numpad and the cards wired as the payment page wires them.
    Component {
        id: _paymentColumns

        Item {
            property alias view: _view
            property alias numpad: _numpadWidget

            width: 1200
            height: 760

            PaymentTypeView {
                id: _view

                width: 700
                height: 760
                currency: "₽"
                model: _split
                onModelClear: _split.clearAll()
            }

            PaymentNumpadWidget {
                id: _numpadWidget

                x: 720
                height: 760
                totalMoney: _split.totalAmount
                currency: "₽"
            }

            Connections {
                target: _numpadWidget.numpad

                function onNumpadClicked(num) {
                    if (_view.currentItem)
                        _view.currentItem.addNumber(num)
                }
                function onCommaClicked() {
                    if (_view.currentItem)
                        _view.currentItem.addNumber(",")
                }
                function onDeleteClicked() {
                    if (_view.currentItem)
                        _view.currentItem.popNumber()
                }
            }

            Connections {
                target: _numpadWidget.numpadPresett

                function onClicked(num) {
                    if (_view.currentItem)
                        _view.currentItem.sumValue(num * 100)
                }
            }
        }
    }

    Component {
        id: _numpadComponent

        PaymentNumpadWidget {
            height: 760
            totalMoney: 0
            currency: "₽"
        }
    }

    Component {
        id: _clientInfoComponent

        PaymentClientInfoView {
            width: 356
            currency: "₽"
        }
    }

    Component {
        id: _detailsComponent

        PaymentReceiptDetailsView {
            width: 356
            height: 400
            model: _lines
            currency: "₽"
        }
    }

    Component {
        id: _infoComponent

        PaymentInfoWidget {
            width: 356
            height: 760
            model: _lines
            receiptModel: _receipts
            currency: "₽"
            clientfullname: "Иванова М."
            clientBonuses: 95000
            discountName: "Золотая карта"
            paymentBonuses: 1250
        }
    }

    Zt4TestCase {
        id: _case

        readonly property string shotFolder: {
            const exe = Qt.application.arguments[0]
            const tests = exe.substring(0, exe.lastIndexOf("/"))
            return tests.substring(0, tests.lastIndexOf("/") + 1) + "screenshots"
        }
        property bool shotWarned: false

        name: "PaymentPanels"
        when: windowShown

        // Each panel in both themes, for a person to look at; nothing is asserted on pixels.
        function shoot(item, name) {
            const before = Theme.theme
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(item)
                const image = grabImage(item)
                try {
                    image.save(shotFolder + "/" + name + "-" + theme + ".png")
                } catch (error) {
                    if (!shotWarned)
                        console.warn("screenshots not saved:", error)
                    shotWarned = true
                }
            }
            Theme.theme = before
        }

        function card(view, row) {
            view.forceLayout()
            return view.itemAtIndex(row)
        }

        function amountOf(view, row) {
            return findChild(card(view, row), "payment.amount").text
        }

        function threeTypes(total) {
            _split.fill([
                { "typeRole": "cash", "nameRole": "Наличные" },
                { "typeRole": "cashless", "nameRole": "Безналичные", "acquiringEnabledRole": true,
                  "acquiringNameRole": "Сбер", "stateRole": "disable" },
                { "typeRole": "bonus", "nameRole": "Бонусы", "stateRole": "bonuses" }
            ], total)
        }

        function paymentColumns(total) {
            threeTypes(total)
            const columns = createTemporaryObject(_paymentColumns, _root)
            columns.view.reset()
            _split.resync()
            return columns
        }

        function press(widget, keys) {
            for (const key of keys) {
                if (key === ",")
                    mouseClick(findChild(widget, "numpad.keyComma"))
                else if (key === "del")
                    mouseClick(findChild(widget, "numpad.keyDelete"))
                else if (key.startsWith("+"))
                    mouseClick(findChild(widget, "presett.cell" + ["+10", "+100", "+1000"].indexOf(key)))
                else
                    mouseClick(findChild(widget, "numpad.key" + key))
            }
        }

        function test_numpadAmounts_data() {
            return [
                { "tag": "change due", "total": 123456, "odd": 1550, "oddEnabled": true,
                  "totalText": "1 234,56", "oddText": "15,50" },
                { "tag": "no change", "total": 5, "odd": 0, "oddEnabled": true,
                  "totalText": "0,05", "oddText": "0,00" },
                { "tag": "negative", "total": -100, "odd": 0, "oddEnabled": true,
                  "totalText": "-1,00", "oddText": "0,00" },
                { "tag": "return page", "total": 100000000, "odd": 700, "oddEnabled": false,
                  "totalText": "1 000 000,00", "oddText": "" }
            ]
        }

        function test_numpadAmounts(data) {
            const widget = createTemporaryObject(_numpadComponent, _root,
                                                 { "totalMoney": data.total, "oddMoney": data.odd,
                                                   "oddEnabled": data.oddEnabled })
            compare(widget.objectName, "numpadwidget")
            compare(findChild(widget, "numpadwidget.amountCaption").text, "Сумма к оплате")
            compare(findChild(widget, "numpadwidget.total").text, data.totalText)
            for (const name of ["numpadwidget.oddDivider", "numpadwidget.oddCaption", "numpadwidget.oddRow"])
                compare(findChild(widget, name).visible, data.oddEnabled, name)
            if (data.oddEnabled) {
                compare(findChild(widget, "numpadwidget.oddCaption").text, "Сдача")
                compare(findChild(widget, "numpadwidget.odd").text, data.oddText)
            }
            // The amount due keeps the left half whether or not the change is shown.
            const total = findChild(widget, "numpadwidget.total")
            verify(total.mapToItem(widget, 0, 0).x < widget.width / 2)
            compare(findChild(widget, "numpadwidget.button_pay").text, "Оплатить")
        }

        function test_numpadFollowsAmounts() {
            const widget = createTemporaryObject(_numpadComponent, _root)
            widget.totalMoney = 250000
            widget.oddMoney = 5050
            widget.currency = "$"
            compare(findChild(widget, "numpadwidget.total").text, "2 500,00")
            compare(findChild(widget, "numpadwidget.odd").text, "50,50")
            widget.amountText = "Сумма к возврату"
            compare(findChild(widget, "numpadwidget.amountCaption").text, "Сумма к возврату")
            shoot(widget, "PaymentNumpadWidget")
        }

        function test_payButton() {
            const widget = createTemporaryObject(_numpadComponent, _root)
            const spy = createTemporaryObject(_spy, _root, { "target": widget, "signalName": "successClicked" })
            const button = findChild(widget, "numpadwidget.button_pay")
            verify(button.y + button.height <= widget.height)
            mouseClick(button)
            compare(spy.count, 1)

            widget.successText = "Распечатать чек"
            compare(button.text, "Распечатать чек")

            // A payment in progress: the page disables the widget and the button is inert.
            widget.enabled = false
            verify(!button.enabled)
            mouseClick(button)
            compare(spy.count, 1)
            widget.enabled = true
            mouseClick(button)
            compare(spy.count, 2)
        }

        function test_keysAndPresetsRelay() {
            const widget = createTemporaryObject(_numpadComponent, _root)
            const digits = createTemporaryObject(_spy, _root, { "target": widget.numpad, "signalName": "numpadClicked" })
            const commas = createTemporaryObject(_spy, _root, { "target": widget.numpad, "signalName": "commaClicked" })
            const deletes = createTemporaryObject(_spy, _root, { "target": widget.numpad, "signalName": "deleteClicked" })
            const presets = createTemporaryObject(_spy, _root, { "target": widget.numpadPresett, "signalName": "clicked" })

            press(widget, ["7", "0", ",", "del", "+10", "+100", "+1000"])
            compare(digits.count, 2)
            compare(digits.signalArguments[0][0], 7)
            compare(digits.signalArguments[1][0], 0)
            compare(commas.count, 1)
            compare(deletes.count, 1)
            compare(presets.count, 3)
            compare([presets.signalArguments[0][0], presets.signalArguments[1][0], presets.signalArguments[2][0]],
                    [10, 100, 1000])
            compare(findChild(widget, "presett.cell0").children[0].text, "+10")

            // The preset strip sits below the keypad, both within the widget.
            const pad = widget.numpad
            verify(widget.numpadPresett.y >= pad.y + pad.height)
            verify(widget.numpadPresett.y + widget.numpadPresett.height
                   <= findChild(widget, "numpadwidget.button_pay").y)

            // Attention: the digits and delete are refused, the comma still answers.
            widget.attention = true
            verify(pad.attention)
            press(widget, ["5", "del", ","])
            compare(digits.count, 2)
            compare(deletes.count, 1)
            compare(commas.count, 2)

            // The return page: keypad disabled, presets hidden.
            widget.attention = false
            widget.numpad.enabled = false
            widget.numpadPresett.visible = false
            press(widget, ["5"])
            compare(digits.count, 2)
            verify(!widget.numpadPresett.visible)
        }

        function test_entryReachesCurrentLine() {
            const columns = paymentColumns(250000)
            const view = columns.view
            const widget = columns.numpad

            // No card tapped yet: the keys go nowhere.
            press(widget, ["5", ",", "5", "del", "+100"])
            for (let r = 0; r < 3; ++r)
                compare(_split.get(r).valueRole, 0, "row " + r)
            compare(_split.log, [])

            mouseClick(card(view, 1))
            compare(view.currentIndex, 1)
            compare(_split.get(1).valueRole, 250000)
            // The first digit replaces the amount that selecting put on the line.
            press(widget, ["1", "5"])
            compare(amountOf(view, 1), "15,00")
            press(widget, [",", "2", "5"])
            compare(amountOf(view, 1), "15,25")
            press(widget, ["del"])
            compare(amountOf(view, 1), "15,20")
            press(widget, ["+100"])
            compare(_split.get(1).valueRole, 11520)
            compare(_split.calls.filter(c => c.startsWith("setIsAdd")),
                    ["setIsAdd true", "setIsAdd true", "setIsAdd true", "setIsAdd true",
                     "setIsAdd false", "setIsAdd true"])
            for (const r of [0, 2])
                compare(_split.get(r).valueRole, 0, "row " + r)
        }

        function test_entryLimit() {
            const columns = paymentColumns(0)
            const view = columns.view
            mouseClick(card(view, 0))
            press(columns.numpad, ["1", "0", "0", "0", "0", "0", "0"])
            compare(amountOf(view, 0), "1 000 000,00")
            press(columns.numpad, ["0", "+10"])
            compare(_split.get(0).valueRole, 100000000)
            press(columns.numpad, ["del", "+1000"])
            compare(_split.get(0).valueRole, 10100000)
        }

        function test_viewStartsEmpty() {
            const columns = paymentColumns(90000)
            const view = columns.view
            mouseClick(card(view, 0))
            press(columns.numpad, ["4"])
            compare(_split.get(0).valueRole, 400)

            const cleared = createTemporaryObject(_spy, _root, { "target": view, "signalName": "modelClear" })
            view.reset()
            compare(cleared.count, 1)
            compare(view.currentIndex, -1)
            compare(view.currentItem, null)
            for (let r = 0; r < 3; ++r) {
                compare(amountOf(view, r), "0,00")
                compare(card(view, r).opacity, 0.5)
                verify(!card(view, r).isCurrent)
            }
            press(columns.numpad, ["7"])
            compare(_split.get(0).valueRole, 0)
        }

        function test_cardBindings() {
            const columns = paymentColumns(0)
            const cashless = card(columns.view, 1)
            compare(cashless.width, columns.view.width)
            compare(cashless.title, "Безналичные")
            compare(cashless.type, "cashless")
            compare(cashless.currency, "₽")
            compare(cashless.maxValue, 100000000)
            compare(cashless.state, "disable")
            verify(cashless.availableFiscal)
            verify(cashless.acquiringEnabled)
            compare(cashless.acquiringName, "Сбер")
            verify(findChild(cashless, "payment.acquiringBadge").visible)
            _split.setProperty(1, "valueRole", 12345)
            compare(amountOf(columns.view, 1), "123,45")
            _split.totalAmount = 150000
            mouseClick(card(columns.view, 0))
            shoot(columns, "PaymentTypeView")
        }

        function test_tapMovesCurrent() {
            const columns = paymentColumns(150000)
            const view = columns.view

            mouseClick(card(view, 0))
            // The card writes the new entry, the selection and the current mark, in that order.
            compare(_split.log.filter(e => e.startsWith("0.") && e.indexOf("valueRole") < 0),
                    ["0.isNewInputRole=true", "0.isSelectedRole=true", "0.isCurrentRole=true"])
            compare(view.currentIndex, 0)
            compare(_split.get(0).valueRole, 150000)
            compare(card(view, 0).opacity, 1)

            // The first card holds an amount, so it stays selected when the mark moves.
            mouseClick(card(view, 1))
            compare(view.currentIndex, 1)
            verify(!_split.get(0).isCurrentRole)
            verify(_split.get(0).isSelectedRole)
            verify(_split.get(1).isCurrentRole)
            verify(_split.get(1).isSelectedRole)
            compare(_split.get(1).valueRole, 0)

            // The second was left empty: it drops out of the split.
            mouseClick(card(view, 2))
            verify(!_split.get(1).isSelectedRole)
            compare(card(view, 1).opacity, 0.5)
            verify(_split.get(0).isSelectedRole)
            compare(view.currentIndex, 2)
        }

        function test_cardSignals_data() {
            return [
                { "tag": "setValue", "act": c => c.setValue(700), "value": 700, "selected": true, "newInput": false, "calls": [] },
                { "tag": "addValue", "act": c => c.addValue(250), "value": 550, "selected": true, "newInput": false, "calls": [] },
                { "tag": "softClear", "act": c => c.softClear(), "value": 0, "selected": true, "newInput": true,
                  "calls": ["softClear 0"] },
                { "tag": "clear", "act": c => c.clear(), "value": 0, "selected": false, "newInput": true,
                  "calls": ["clearByIndex 0"] },
                { "tag": "setIsSelected", "act": c => c.setIsSelected(false), "value": 0, "selected": false,
                  "newInput": true, "calls": [] },
                { "tag": "setIsAdd", "act": c => c.setIsAdd(false), "value": 300, "selected": true, "newInput": true,
                  "calls": ["setIsAdd false"] },
                { "tag": "setNewInput", "act": c => c.setNewInput(false), "value": 300, "selected": true,
                  "newInput": false, "calls": [] }
            ]
        }

        function test_cardSignals(data) {
            const columns = paymentColumns(300)
            mouseClick(card(columns.view, 0))
            _split.calls = []
            data.act(card(columns.view, 0))
            compare(_split.get(0).valueRole, data.value)
            compare(_split.get(0).isSelectedRole, data.selected)
            compare(_split.get(0).isNewInputRole, data.newInput)
            compare(_split.calls, data.calls)
        }

        function test_clearButton() {
            const columns = paymentColumns(300)
            const view = columns.view
            mouseClick(card(view, 0))
            mouseClick(card(view, 1))
            // Not current: the clear button clears the row fully.
            _split.calls = []
            mouseClick(findChild(card(view, 0), "payment.clearButton"))
            compare(_split.calls, ["clearByIndex 0"])
            // Current: only the amount goes.
            _split.setProperty(1, "valueRole", 100)
            _split.calls = []
            mouseClick(findChild(card(view, 1), "payment.clearButton"))
            compare(_split.calls, ["softClear 1"])
            verify(_split.get(1).isSelectedRole)
        }

        function test_scrollsOnlyWhenTaller() {
            const columns = paymentColumns(0)
            verify(!columns.view.interactive)
            const rows = []
            for (let i = 0; i < 12; ++i)
                rows.push({ "typeRole": "cash" + i, "nameRole": "Тип " + i })
            _split.fill(rows, 0)
            tryVerify(() => columns.view.contentHeight > columns.view.height)
            verify(columns.view.interactive)
        }

        function test_clientRows_data() {
            return [
                { "tag": "guest", "props": { "clientfullname": "Гость" },
                  "rows": [["Гость", "0", "б."], null, null, null] },
                { "tag": "client with everything",
                  "props": { "clientfullname": "Иванова М.", "clientBonuses": 95000, "discountName": "Золотая карта",
                             "discountValue": 123456, "paymentBonuses": 950 },
                  "rows": [["Иванова М.", "950", "б."], ["Программа", "Золотая карта", ""],
                           ["Скидка", "1 234,56", "₽"], ["Начислим бонусов", "+ 9.5", ""]] },
                { "tag": "fractions of a bonus",
                  "props": { "clientfullname": "Петров", "clientBonuses": 1234567, "paymentBonuses": 5 },
                  "rows": [["Петров", "12345.67", "б."], null, null, ["Начислим бонусов", "+ 0.05", ""]] },
                { "tag": "zero discount and accrual",
                  "props": { "clientfullname": "Петров", "clientBonuses": 300, "discountName": "Базовая",
                             "discountValue": 0, "paymentBonuses": 0 },
                  "rows": [["Петров", "3", "б."], ["Программа", "Базовая", ""], null, null] }
            ]
        }

        function test_clientRows(data) {
            const view = createTemporaryObject(_clientInfoComponent, _root, data.props)
            let shown = 0
            for (let i = 0; i < 4; ++i) {
                const row = findChild(view, "clientinfo.row" + (i + 1))
                const expected = data.rows[i]
                compare(row.visible, expected !== null, "row " + (i + 1))
                if (expected === null)
                    continue
                ++shown
                compare(findChild(row, "info.title").text, expected[0])
                compare(findChild(row, "info.value").text, expected[1])
                compare(findChild(row, "info.currency").text, expected[2])
                compare(findChild(row, "info.currency").visible, expected[2] !== "")
            }
            compare(view.height, shown * 44 + 16)
        }

        function test_clientRowLooks() {
            const view = createTemporaryObject(_clientInfoComponent, _root,
                                               { "clientfullname": "<b>Ольга</b>", "clientBonuses": 100,
                                                 "paymentBonuses": 100 })
            const name = findChild(view, "clientinfo.row1")
            compare(name.icon, "qrc:/icons/person-gray.svg")
            verify(Qt.colorEqual(name.titleColor, Theme.colorBrand))
            compare(name.weight, Font.Bold)
            verify(Qt.colorEqual(name.valueColor, Theme.colorGreen))
            verify(Qt.colorEqual(name.currencyColor, Theme.colorTextDisable))
            // A guest's name is shown as typed, never as markup.
            compare(findChild(name, "info.title").textFormat, Text.PlainText)
            compare(findChild(name, "info.title").text, "<b>Ольга</b>")
            verify(Qt.colorEqual(findChild(view, "clientinfo.row4").valueColor, Theme.colorGreen))
            compare(findChild(view, "clientinfo.row2").icon, "")

            // The rows follow their figures at once.
            view.discountValue = 5000
            compare(findChild(findChild(view, "clientinfo.row3"), "info.value").text, "50,00")
            verify(findChild(view, "clientinfo.row3").visible)
            tryCompare(view, "height", 3 * 44 + 16)
            view.paymentBonuses = 0
            verify(!findChild(view, "clientinfo.row4").visible)
            tryCompare(view, "height", 2 * 44 + 16)
            compare(view.model.length, 4)
            shoot(view, "PaymentClientInfoView")
        }

        function fillLines(lines) {
            _lines.clear()
            for (const line of lines)
                _lines.append(line)
        }

        function lineAt(view, row) {
            const list = findChild(view, "receiptdetails.list")
            list.forceLayout()
            return list.itemAtIndex(row)
        }

        function test_receiptLines_data() {
            return [
                { "tag": "weight", "quantity": 2.5, "measurement": "кг", "total": 62550, "qty": "2,5 кг", "amount": "625,50" },
                { "tag": "three decimals", "quantity": 0.333, "measurement": "кг", "total": 3330, "qty": "0,333 кг", "amount": "33,30" },
                { "tag": "whole", "quantity": 3, "measurement": "шт", "total": 120000, "qty": "3 шт", "amount": "1 200,00" },
                { "tag": "round ten", "quantity": 10.000, "measurement": "шт", "total": 0, "qty": "10 шт", "amount": "0,00" },
                { "tag": "quarter", "quantity": 0.250, "measurement": "л", "total": 4999.5, "qty": "0,25 л", "amount": "50,00" },
                { "tag": "hundred and a half", "quantity": 100.500, "measurement": "г", "total": 1234.4, "qty": "100,5 г", "amount": "12,34" },
                { "tag": "past three decimals", "quantity": 1.0004, "measurement": "кг", "total": 100, "qty": "1 кг", "amount": "1,00" }
            ]
        }

        function test_receiptLines(data) {
            fillLines([{ "name": "Борщ", "quantity": data.quantity, "measurement": data.measurement, "total": data.total }])
            const view = createTemporaryObject(_detailsComponent, _root)
            const line = lineAt(view, 0)
            compare(findChild(line, "receiptdetails.name").text, "Борщ")
            compare(findChild(line, "receiptdetails.quantity").text, data.qty)
            compare(findChild(line, "receiptdetails.amount").text, data.amount)
        }

        function test_receiptDetails() {
            const longName = "Стейк из мраморной говядины с овощами гриль, соусом демиглас и картофельным пюре"
            fillLines([
                { "name": longName, "quantity": 1, "measurement": "шт", "total": 250000 },
                { "name": "<i>Морс</i>", "quantity": 2, "measurement": "шт", "total": 30000 },
                { "name": "Сёмга на гриле", "quantity": 0.35, "measurement": "кг", "total": 12345678 }
            ])
            const view = createTemporaryObject(_detailsComponent, _root)
            compare(findChild(view, "receiptdetails.title").text, "Детали заказа")
            verify(!findChild(view, "receiptdetails.paid").visible)
            view.isPaid = true
            verify(findChild(view, "receiptdetails.paid").visible)
            compare(findChild(view, "receiptdetails.paid").text, "Оплачен")

            const list = findChild(view, "receiptdetails.list")
            compare(list.count, 3)
            verify(!list.interactive)
            // Every line but the last has its divider.
            compare([0, 1, 2].map(r => findChild(lineAt(view, r), "receiptdetails.divider").visible),
                    [true, true, false])

            // A long name wraps to two lines and ends in an ellipsis; the figures stay on the line.
            const first = lineAt(view, 0)
            const name = findChild(first, "receiptdetails.name")
            compare(name.lineCount, 2)
            verify(name.truncated)
            const amount = findChild(first, "receiptdetails.amount")
            verify(amount.x + amount.width <= first.width)
            verify(findChild(first, "receiptdetails.quantity").x > name.x + name.width)
            compare(amount.text, "2 500,00")
            // A large amount never runs into the quantity.
            for (let r = 0; r < 3; ++r) {
                const line = lineAt(view, r)
                const quantity = findChild(line, "receiptdetails.quantity")
                const sum = findChild(line, "receiptdetails.amount")
                verify(sum.x + sum.width - sum.implicitWidth >= quantity.x + quantity.width, "line " + r)
            }
            compare(findChild(lineAt(view, 2), "receiptdetails.amount").text, "123 456,78")

            // Dish names come from outside: shown as typed.
            compare(findChild(lineAt(view, 1), "receiptdetails.name").textFormat, Text.PlainText)
            compare(findChild(lineAt(view, 1), "receiptdetails.name").text, "<i>Морс</i>")

            // A line removed from the end moves the last divider.
            _lines.remove(2)
            tryCompare(findChild(lineAt(view, 1), "receiptdetails.divider"), "visible", false)
            shoot(view, "PaymentReceiptDetailsView")

            // An empty receipt: the title and no lines.
            _lines.clear()
            compare(list.count, 0)
            verify(findChild(view, "receiptdetails.title").visible)
        }

        function test_receiptDetailsScroll() {
            const lines = []
            for (let i = 0; i < 30; ++i)
                lines.push({ "name": "Позиция " + i, "quantity": 1, "measurement": "шт", "total": 100 })
            fillLines(lines)
            const view = createTemporaryObject(_detailsComponent, _root)
            const list = findChild(view, "receiptdetails.list")
            compare(list.height, 400 - 72)
            tryVerify(() => list.contentHeight > list.height)
            verify(list.interactive)
        }

        function fillReceipts(receipts) {
            _receipts.clear()
            for (const receipt of receipts)
                _receipts.append(receipt)
        }

        function receipt(uuid, name, taxation, paid) {
            return { "uuidRole": uuid, "nameRole": name, "taxationRole": taxation, "isPaidRole": paid === true }
        }

        function test_receiptStripShownForSeveral_data() {
            return [
                { "tag": "no receipt", "count": 0, "shown": false },
                { "tag": "one receipt", "count": 1, "shown": false },
                { "tag": "two receipts", "count": 2, "shown": true }
            ]
        }

        function test_receiptStripShownForSeveral(data) {
            const receipts = []
            for (let i = 0; i < data.count; ++i)
                receipts.push(receipt("r" + i, "ООО Ромашка " + i, "osn"))
            fillReceipts(receipts)
            fillLines([{ "name": "Борщ", "quantity": 1, "measurement": "шт", "total": 100 }])
            const widget = createTemporaryObject(_infoComponent, _root)
            compare(findChild(widget, "paymentinfo.receipts").visible, data.shown)
            // The lines of the whole order reach the details either way.
            compare(findChild(widget, "receiptdetails.list").count, 1)
            // The details take the rest of the column above the switch.
            const details = findChild(widget, "paymentinfo.details")
            const switchRow = findChild(widget, "paymentinfo.electronicReceipt")
            verify(details.mapToItem(widget, 0, details.height).y <= switchRow.mapToItem(widget, 0, 0).y)
            verify(switchRow.mapToItem(widget, 0, switchRow.height).y <= widget.height)
        }

        function test_chipTexts_data() {
            return [
                { "tag": "osn", "taxation": "osn", "text": "ООО Ромашка (ОСН) " },
                { "tag": "usn_income", "taxation": "usn_income", "text": "ООО Ромашка (УСН) " },
                { "tag": "usn_income_outcome", "taxation": "usn_income_outcome",
                  "text": "ООО Ромашка (УСН 'доходы минус расходы') " },
                { "tag": "esn", "taxation": "esn", "text": "ООО Ромашка (ЕСН) " },
                { "tag": "patent", "taxation": "patent", "text": "ООО Ромашка (ПСН) " },
                { "tag": "empty", "taxation": "", "text": "ООО Ромашка" },
                { "tag": "unknown", "taxation": "simplified", "text": "ООО Ромашка" },
                { "tag": "object member name", "taxation": "toString", "text": "ООО Ромашка" }
            ]
        }

        function test_chipTexts(data) {
            fillReceipts([receipt("a", "ООО Ромашка", data.taxation), receipt("b", "ИП Смирнов", "patent")])
            const widget = createTemporaryObject(_infoComponent, _root)
            const chip = findChild(widget, "paymentinfo.receiptChip0")
            compare(chip.statusName, data.text)
            compare(chip.count, -1)
            verify(!findChild(chip, "chip.dot").visible)
        }

        // A chip only asks for its receipt: what is framed, and paid, is the receipt set from outside
        // with the lines shown, so a request nobody answers leaves "Все" framed and the order paid whole.
        function test_chipTaps() {
            fillReceipts([receipt("r-1", "ООО Ромашка", "osn"), receipt("r-2", "ИП Смирнов", "patent", true)])
            fillLines([
                { "name": "Борщ", "quantity": 2, "measurement": "шт", "total": 78000 },
                { "name": "Сёмга на гриле", "quantity": 0.35, "measurement": "кг", "total": 122500 }
            ])
            const widget = createTemporaryObject(_infoComponent, _root)
            const filtered = createTemporaryObject(_spy, _root, { "target": widget, "signalName": "filterReceiptItem" })
            const all = findChild(widget, "paymentinfo.allChip")
            const first = findChild(widget, "paymentinfo.receiptChip0")
            const second = findChild(widget, "paymentinfo.receiptChip1")
            compare(all.statusName, "Все")
            verify(!findChild(all, "chip.dot").visible)
            // The whole order at first: "Все" framed, no receipt chip.
            verify(all.isCurrentItem)
            verify(!first.isCurrentItem && !second.isCurrentItem)

            waitForRendering(widget)
            mouseClick(second, 5, second.height / 2)
            compare(filtered.count, 1)
            compare(filtered.signalArguments[0][0], "r-2")
            compare(widget.currentReceiptUuid, "")
            verify(!widget.isPaid)
            verify(!findChild(widget, "receiptdetails.paid").visible)
            verify(all.isCurrentItem && !second.isCurrentItem)

            // The answer frames the receipt it chose.
            widget.currentReceiptUuid = "r-2"
            verify(second.isCurrentItem && !first.isCurrentItem && !all.isCurrentItem)

            // The strip followed the second chip; the cashier brings "Все" back into view.
            findChild(widget, "paymentinfo.receipts").contentX = 0
            mouseClick(all)
            compare(filtered.count, 2)
            compare(filtered.signalArguments[1][0], "")
            verify(second.isCurrentItem)
            widget.currentReceiptUuid = ""
            verify(all.isCurrentItem && !second.isCurrentItem)

            mouseClick(first, 5, first.height / 2)
            compare(filtered.signalArguments[2][0], "r-1")
            widget.currentReceiptUuid = "r-1"
            verify(first.isCurrentItem)
            shoot(widget, "PaymentInfoWidget")
        }

        // Without a receipt choice the strip stays hidden, however many receipts there are.
        function test_noReceiptChoice() {
            fillReceipts([receipt("r-1", "ООО Ромашка", "osn"), receipt("r-2", "ИП Смирнов", "patent")])
            const widget = createTemporaryObject(_infoComponent, _root, { "receiptChoice": false })
            verify(!findChild(widget, "paymentinfo.receipts").visible)
        }

        function test_stripScrollsToChip() {
            fillReceipts([
                receipt("r0", "ООО Альфа", "osn"),
                receipt("r1", "Общество с ограниченной ответственностью Бета", "usn_income_outcome"),
                receipt("r2", "ИП Смирнов", "patent"),
                receipt("r3", "ООО Гамма", "esn")
            ])
            const widget = createTemporaryObject(_infoComponent, _root)
            const strip = findChild(widget, "paymentinfo.receipts")
            const chips = findChild(widget, "paymentinfo.receiptChips")
            verify(strip.interactive)
            compare(strip.contentX, 0)

            // A chip that starts inside the strip and ends beyond it: its right edge comes to the strip's.
            const chip = findChild(widget, "paymentinfo.receiptChip1")
            const left = chips.x + chip.x
            verify(left + 10 < strip.width)
            verify(left + chip.width > strip.width)
            mouseClick(chip, 5, chip.height / 2)
            compare(strip.contentX, left + chip.width - strip.width)

            // A chip left of the visible part: the left edges meet.
            const first = findChild(widget, "paymentinfo.receiptChip0")
            strip.contentX = chips.x + first.x + 20
            mouseClick(first, 30, first.height / 2)
            compare(strip.contentX, chips.x + first.x)

            // "Все" returns the strip to its start.
            const all = findChild(widget, "paymentinfo.allChip")
            strip.contentX = all.width / 2
            mouseClick(all, all.width - 5, all.height / 2)
            compare(strip.contentX, 0)
        }

        function test_electronicReceiptSwitch() {
            fillReceipts([])
            const widget = createTemporaryObject(_infoComponent, _root)
            const toggle = findChild(widget, "paymentinfo.electronicReceipt")
            compare(toggle.text, "Электронный чек")
            verify(toggle.font.bold)
            verify(!toggle.checked)
            mouseClick(toggle)
            verify(widget.isElectronicReceipt)
            // The page resets it on every showing; the switch follows, also after the user's tap.
            widget.isElectronicReceipt = false
            verify(!toggle.checked)
            widget.isElectronicReceipt = true
            verify(toggle.checked)
            mouseClick(toggle)
            verify(!widget.isElectronicReceipt)
        }

        function test_clientBlockFigures() {
            fillReceipts([])
            const widget = createTemporaryObject(_infoComponent, _root)
            const client = findChild(widget, "paymentinfo.client")
            compare(findChild(findChild(client, "clientinfo.row1"), "info.title").text, "Иванова М.")
            compare(findChild(findChild(client, "clientinfo.row1"), "info.value").text, "950")
            compare(findChild(findChild(client, "clientinfo.row2"), "info.value").text, "Золотая карта")
            verify(!findChild(client, "clientinfo.row3").visible)
            compare(findChild(findChild(client, "clientinfo.row4"), "info.value").text, "+ 12.5")
            widget.discountValue = 10000
            compare(findChild(findChild(client, "clientinfo.row3"), "info.currency").text, "₽")
            verify(findChild(client, "clientinfo.row3").visible)
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }
}
