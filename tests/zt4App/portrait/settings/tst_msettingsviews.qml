import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait settings screens on list models with their views' roles: the cash transactions,
// the register and printer lists with the device form, the register task journal and the shift lists.
Item {
    id: _root

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel {
        id: _transactions

        ListElement { createdAtRole: 1700000000; firstNameRole: "Анна"; lastNameRole: "Смирнова"; typeRole: "replenishment"
                      categoryNameRole: "Размен"; isFiscalRole: true; amountRole: 5; commentRole: "" }
        ListElement { createdAtRole: 1700003600; firstNameRole: "Иван"; lastNameRole: "Петров"; typeRole: "expense"
                      categoryNameRole: "Инкассация"; isFiscalRole: false; amountRole: 100000000; commentRole: "Сдано в банк <b>до обеда</b>" }
        ListElement { createdAtRole: 1700007200; firstNameRole: "Иван"; lastNameRole: "Петров"; typeRole: "refund"
                      categoryNameRole: ""; isFiscalRole: false; amountRole: 123456; commentRole: "" }
    }

    ListModel {
        id: _kkts

        ListElement { uuid: "k1"; name: "Касса бара" }
        ListElement { uuid: "k2"; name: "Касса зала" }
        ListElement { uuid: "k3"; name: "Касса бара" }
    }

    // The form's rows as the settings form gives them; the roles change type, as a form's do.
    ListModel {
        id: _settingsForm

        dynamicRoles: true

        function fill() {
            clear()
            append({ "name": "Название", "level": 0, "dataType": "QString", "value": "ККТ", "errorText": "", "options": [] })
            append({ "name": "Тип", "level": 0, "dataType": "QString", "value": "Кассатка", "errorText": "", "options": [] })
            append({ "name": "IPAddress", "level": 1, "dataType": "QString", "value": "127.0.0.1", "errorText": "", "options": [] })
            append({ "name": "AccessPassword", "level": 2, "dataType": "QString", "value": "30", "errorText": "", "options": [] })
            append({ "name": "Денежный ящик", "level": 0, "dataType": "bool", "value": true, "errorText": "", "options": [] })
            append({ "name": "Интерфейс", "level": 1, "dataType": "", "value": "", "errorText": "", "options": [] })
        }

        Component.onCompleted: fill()
    }

    ListModel {
        id: _tasks

        ListElement { uuid: "t1"; kktName: "Касса бара"; updatedAt: 1700000000; taskName: "OpenShift"; isCompleted: true
                      jsonTask: "{\"type\":\"openShift\"}"; jsonAnswer: "{\"ok\":true}" }
        ListElement { uuid: "t2"; kktName: "Касса зала"; updatedAt: 1700000600; taskName: "Sell"; isCompleted: false
                      jsonTask: "{\"type\":\"sell\",\"total\":100}"; jsonAnswer: "" }
    }

    ListModel {
        id: _shifts

        ListElement { uuidRole: "s1"; numberRole: 12; createdAtRole: 1700000000; closedAtRole: 1700030000 }
        ListElement { uuidRole: "s2"; numberRole: 13; createdAtRole: 1700040000; closedAtRole: 0 }
    }

    Component {
        id: _transactionList

        MShiftTransactionListView {
            width: _root.width
            height: _root.height
            currency: "₽"
            model: _transactions
            totalReplenishment: 5
            totalExpense: -100000000
        }
    }

    Component {
        id: _kktList

        MKktsView {
            width: _root.width
            height: _root.height
            model: _kkts
            currentKktName: "Касса бара"
        }
    }

    Component {
        id: _deviceForm

        MCreateDeviceView {
            width: _root.width
            height: _root.height
            deviceTypeTitle: "Тип ККТ"
            deviceNameTitle: "Название ККТ"
            // A list model keeps no list of texts in a role: the form's choices come as the view's own.
            supportedDeviceTypes: ["Атол", "Кассатка"]
            settingsModel: _settingsForm
        }
    }

    Component {
        id: _settingRow

        MDeviceSettingsDelegate {
            width: _root.width
            title: "BaudRate"
            titleLevel: 0
        }
    }

    Component {
        id: _taskList

        MKktTaskManagerView {
            width: _root.width
            height: _root.height
            model: _tasks
        }
    }

    Component {
        id: _transactionForm

        MShiftTransactionWidget {
            width: _root.width
            height: _root.height
            timestamp: 1700000000
            currency: "₽"
            firstname: "Анна"
            lastname: "Смирнова"
        }
    }

    Component {
        id: _lastShifts

        MLastShiftsWidget {
            width: _root.width - 16
            height: 600
            visibleOpenButton: true
            model: _shifts
        }
    }

    Component {
        id: _personalShifts

        MPersonalShiftsWidget {
            width: _root.width
            enabledOpenClosePersonalShift: true
            isOpenPersonalShift: true
            currency: "₽"
            model: ListModel {
                ListElement { userIdRole: 7; firstnameRole: "Анна"; lastnameRole: "Смирнова"; createdAtRole: 1700000000; closedAtRole: 0 }
            }
        }
    }

    Zt4TestCase {
        id: _case

        name: "MSettingsViews"
        when: windowShown

        function child(item, name) {
            return findChild(item, name)
        }

        // The shown items of that name under item, as the finger would find them.
        function shownAll(item, name) {
            const found = []
            const walk = function (node) {
                if (!node || !node.visible)
                    return
                if (node.objectName === name)
                    found.push(node)
                for (let i = 0; i < node.children.length; ++i)
                    walk(node.children[i])
                if (node.contentItem && node.contentItem !== node && node.contentItem.children)
                    walk(node.contentItem)
            }
            walk(item)
            return found
        }

        function rowsOf(list) {
            const rows = []
            for (let i = 0; i < list.count; ++i)
                rows.push(list.itemAtIndex(i))
            return rows
        }

        // Amounts are the kit's money, with no sign for the operation; totals keep theirs.
        function test_transactionAmounts_data() {
            return [
                { tag: "five kopecks", row: 0, amount: "0,05", operation: "Приход" },
                { tag: "a million roubles", row: 1, amount: "1 000 000,00", operation: "Расход" },
                { tag: "an unknown operation", row: 2, amount: "1 234,56", operation: "" },
            ]
        }

        function test_transactionAmounts(data) {
            const view = createTemporaryObject(_transactionList, _root)
            const list = child(view, "mshifttransactionlist.list")
            tryVerify(() => list.count === 3)
            const row = list.itemAtIndex(data.row)
            compare(child(row, "mtransaction.amount").text, data.amount)
            compare(child(row, "mtransaction.operation").text, data.operation)
            verify(child(row, "mtransaction.date").text.indexOf("нояб") >= 0)
            compare(child(view, "mshifttransactionlist.replenishment").value, "0,05 ₽")
            compare(child(view, "mshifttransactionlist.expense").value, "-1 000 000,00 ₽")
        }

        function test_transactionRowUnfolds() {
            const view = createTemporaryObject(_transactionList, _root)
            const list = child(view, "mshifttransactionlist.list")
            tryVerify(() => list.count === 3)
            const first = list.itemAtIndex(0)
            const second = list.itemAtIndex(1)
            compare(first.height, 60)
            mouseClick(child(first, "mtransaction.arrowArea"))
            compare(list.currentIndex, 0)
            tryVerify(() => first.height > 60 + 3 * 40 - 1)
            // Without a comment three detail lines; with one, four.
            compare(child(first, "mtransaction.comment").visible, false)
            mouseClick(child(second, "mtransaction.arrowArea"))
            compare(list.currentIndex, 1)
            tryVerify(() => first.height === 60)
            tryVerify(() => second.height > 60 + 4 * 40 - 1)
            verify(child(second, "mtransaction.comment").visible)
            compare(child(child(second, "mtransaction.category"), "mtransaction.lineValue").text, "Инкассация")
            compare(child(child(second, "mtransaction.user"), "mtransaction.lineValue").text, "Иван Петров")
            compare(child(child(second, "mtransaction.comment"), "mtransaction.lineValue").textFormat, Text.PlainText)
            compare(child(second, "mtransaction.fiscalIcon").source, "qrc:/icons/close-red.svg")
            Shots.grabBothThemes(_case, Theme, view, "MShiftTransactionListView")
            mouseClick(child(second, "mtransaction.arrowArea"))
            compare(list.currentIndex, -1)
            mouseClick(child(first, "mtransaction.arrowArea"))
            view.model = []
            compare(list.currentIndex, -1)
        }

        function test_transactionForm() {
            const form = createTemporaryObject(_transactionForm, _root)
            const created = []
            form.createClicked.connect(data => created.push(data))
            const amount = child(form, "mshifttransaction.amount")
            waitForRendering(form)
            mouseClick(child(form, "mshifttransaction.create"))
            compare(created.length, 0)
            verify(amount.isError)
            compare(amount.footerText, "Введите сумму")
            amount.textField.forceActiveFocus()
            for (const key of "12345678")
                keyClick(key)
            // A seventh digit before the point is refused; after it, a third decimal.
            compare(amount.text, "123456")
            verify(!amount.isError)
            keyClick(Qt.Key_Period)
            for (const key of "505")
                keyClick(key)
            compare(amount.text, "123456.50")
            Shots.grabBothThemes(_case, Theme, form, "MShiftTransactionWidget")
            mouseClick(child(form, "mshifttransaction.create"))
            compare(created.length, 1)
            compare(created[0].type, "Приход")
            compare(created[0].category, "Без категории")
            compare(created[0].total, 123456.5)
            compare(created[0].comment, "")
            form.resetInput()
            compare(amount.text, "")
            // The decimal comma reads as the point does.
            amount.textField.forceActiveFocus()
            for (const key of "12,5")
                keyClick(key)
            compare(amount.text, "12,5")
            mouseClick(child(form, "mshifttransaction.create"))
            compare(created.length, 2)
            compare(created[1].total, 12.5)
        }

        // The later of two rows with the current name is marked; the box toggles, and only a mark reports.
        function test_kktMark() {
            const view = createTemporaryObject(_kktList, _root)
            const list = child(view, "mkkts.list")
            tryVerify(() => list.count === 3 && list.currentIndex === 2)
            const selected = []
            view.selectClicked.connect(index => selected.push(index))
            const checks = () => rowsOf(list).map(row => child(row, "mkkts.check").checked)
            compare(checks(), [false, false, true])
            mouseClick(child(list.itemAtIndex(2), "mkkts.check"))
            compare(list.currentIndex, -1)
            compare(checks(), [false, false, false])
            compare(selected, [])
            mouseClick(child(list.itemAtIndex(1), "mkkts.check"))
            compare(checks(), [false, true, false])
            compare(selected, [1])
            Shots.grabBothThemes(_case, Theme, view, "MKktsView")
        }

        function test_kktRowControls() {
            const view = createTemporaryObject(_kktList, _root)
            const list = child(view, "mkkts.list")
            tryVerify(() => list.count === 3)
            const edits = []
            const removals = []
            let tasks = 0
            let adds = 0
            view.editClicked.connect(index => edits.push(index))
            view.removeClicked.connect(uuid => removals.push(uuid))
            view.taskManagerClicked.connect(() => ++tasks)
            view.addClicked.connect(() => ++adds)
            const row = list.itemAtIndex(2)
            compare(child(row, "mkkts.name").text, "Касса бара")
            mouseClick(child(row, "mkkts.edit"))
            // Two registers carry this name: the removal names the row's own.
            mouseClick(child(row, "mkkts.remove"))
            mouseClick(child(view, "mkkts.taskmanager"))
            mouseClick(child(view, "mkkts.add"))
            compare(edits, [2])
            compare(removals, ["k3"])
            compare([tasks, adds], [1, 1])
        }

        function test_statusGroup_data() {
            return [
                { tag: "connected", connected: true, busy: false, text: "Подключен", waiter: false, test: false },
                { tag: "connected and busy", connected: true, busy: true, text: "Подключен", waiter: false, test: false },
                { tag: "not connected", connected: false, busy: false, text: "Не подключен", waiter: false, test: true },
                { tag: "connecting", connected: false, busy: true, text: "", waiter: true, test: false },
            ]
        }

        function test_statusGroup(data) {
            const form = createTemporaryObject(_deviceForm, _root, { isConnected: data.connected, isBusy: data.busy })
            const status = child(form, "mcreatedevice.statusText")
            compare(status.visible, data.text !== "")
            if (data.text !== "") {
                compare(status.text, data.text)
                verify(Qt.colorEqual(status.color, data.connected ? Theme.colorGreen : Theme.colorRed))
            }
            compare(child(form, "mcreatedevice.waiter").visible, data.waiter)
            compare(child(form, "mcreatedevice.test").enabled, data.test)
            let tests = 0
            form.testClicked.connect(() => ++tests)
            waitForRendering(form)
            mouseClick(child(form, "mcreatedevice.test"))
            compare(tests, data.test ? 1 : 0)
        }

        function test_printerFormHasNoStatus() {
            const form = createTemporaryObject(_deviceForm, _root, { connectionStatusVisible: false })
            verify(!child(form, "mcreatedevice.status").visible)
            const save = child(form, "mcreatedevice.save")
            compare(save.width, form.width - 16)
        }

        // The type box and the name field stand for the form's own type and name items.
        function test_formEditsTypeAndName() {
            const form = createTemporaryObject(_deviceForm, _root)
            const rows = child(form, "mcreatedevice.rows")
            tryVerify(() => rows.count === 6)
            const type = child(form, "mcreatedevice.type")
            const name = child(form, "mcreatedevice.name")
            tryCompare(type, "currentText", "Кассатка")
            tryCompare(name, "text", "ККТ")
            verify(!rows.itemAt(0).visible)
            verify(!rows.itemAt(1).visible)
            verify(rows.itemAt(2).visible)
            name.text = "Касса бара"
            compare(_settingsForm.get(0).value, "Касса бара")
            compare(form.name, "Касса бара")
            const chosen = []
            form.editDeviceType.connect(t => chosen.push(t))
            type.activated(0)
            compare(_settingsForm.get(1).value, "Атол")
            compare(chosen, ["Атол"])
            // A refused save names the field's fault under it.
            _settingsForm.setProperty(0, "errorText", "Имя уже занято")
            tryCompare(name, "footerText", "Имя уже занято")
            verify(name.isError)
            _settingsForm.fill()
        }

        function test_settingRows() {
            const form = createTemporaryObject(_deviceForm, _root)
            const rows = child(form, "mcreatedevice.rows")
            tryVerify(() => rows.count === 6)
            const address = rows.itemAt(2)
            compare(child(address, "mdevicesetting.title").text, "IP Адрес")
            compare(child(address, "mdevicesetting.title").leftPadding, 20)
            verify(child(address, "mdevicesetting.textField").visible)
            // Passwords are typed unseen.
            compare(child(rows.itemAt(3), "mdevicesetting.textField").echoMode, TextInput.Password)
            compare(child(rows.itemAt(3), "mdevicesetting.title").leftPadding, 40)
            const drawer = rows.itemAt(4)
            verify(child(drawer, "mdevicesetting.checkBox").visible)
            verify(child(drawer, "mdevicesetting.checkBox").checked)
            mouseClick(child(drawer, "mdevicesetting.checkBox"))
            compare(_settingsForm.get(4).value, false)
            // A caption has no value: an empty choice box under it.
            const caption = rows.itemAt(5)
            verify(child(caption, "mdevicesetting.comboBox").visible)
            compare(child(caption, "mdevicesetting.comboBox").count, 0)
            const field = child(address, "mdevicesetting.textField")
            field.textField.forceActiveFocus()
            field.text = "127.0.0.2"
            form.forceActiveFocus()
            compare(_settingsForm.get(2).value, "127.0.0.2")
            Shots.grabBothThemes(_case, Theme, form, "MCreateDeviceView")
            _settingsForm.fill()
        }

        // The control follows the value's type; choices, when there are any, win.
        function test_settingControl_data() {
            return [
                { tag: "bool with choices", type: "bool", options: ["Да", "Нет"], body: "Нет", control: "comboBox", index: 1 },
                { tag: "value not among the choices", type: "QString", options: ["9600", "115200"], body: "4800", control: "comboBox", index: -1 },
                { tag: "an unknown type", type: "QVariantMap", options: [], body: "", control: "comboBox", index: -1 },
                { tag: "bool", type: "bool", options: [], body: true, control: "checkBox", index: -1 },
                { tag: "int", type: "int", options: [], body: 9600, control: "textField", index: -1 },
                { tag: "qlonglong", type: "qlonglong", options: [], body: 1, control: "textField", index: -1 },
                { tag: "text", type: "QString", options: [], body: "COM1", control: "textField", index: -1 },
            ]
        }

        function test_settingControl(data) {
            const row = createTemporaryObject(_settingRow, _root, { fieldType: data.type, fieldOptions: data.options, body: data.body })
            for (const control of ["comboBox", "checkBox", "textField"])
                compare(child(row, "mdevicesetting." + control).visible, control === data.control, control)
            const title = child(row, "mdevicesetting.title")
            compare(title.text, "Скорость")
            if (data.control === "checkBox") {
                compare(title.width, row.width - 50)
                verify(child(row, "mdevicesetting.checkBox").checked)
            } else {
                compare(title.width, row.width)
            }
            if (data.control === "comboBox") {
                const box = child(row, "mdevicesetting.comboBox")
                compare(box.currentIndex, data.index)
                if (data.options.length > 0) {
                    const given = []
                    row.bodyInputed.connect(value => given.push(value))
                    box.activated(0)
                    compare(given, [data.options[0]])
                }
            }
            if (data.type === "int")
                compare(child(row, "mdevicesetting.textField").textField.inputMethodHints, Qt.ImhDigitsOnly)
        }

        // The answer line shows once the answer's JSON says more than 4 characters.
        function test_taskAnswerLine_data() {
            return [
                { tag: "null", answer: null, shown: false },
                { tag: "empty object", answer: {}, shown: false },
                { tag: "empty text", answer: "", shown: false },
                { tag: "empty list", answer: [], shown: false },
                { tag: "short text", answer: "ok", shown: false },
                { tag: "an object", answer: { "ok": true }, shown: true },
                { tag: "a text of JSON", answer: "{\"ok\":true}", shown: true },
            ]
        }

        function test_taskAnswerLine(data) {
            const view = createTemporaryObject(_taskList, _root)
            const list = child(view, "mkkttasks.list")
            tryVerify(() => list.count === 2)
            const row = list.itemAtIndex(1)
            row.jsonAnswer = data.answer
            compare(child(row, "mtask.answer").visible, data.shown)
        }

        function test_taskRows() {
            const view = createTemporaryObject(_taskList, _root)
            const list = child(view, "mkkttasks.list")
            tryVerify(() => list.count === 2)
            const done = list.itemAtIndex(0)
            const open = list.itemAtIndex(1)
            // The desktop row's labels, for the names the registers give.
            compare(child(done, "mtask.name").text, "Открытие смены")
            compare(child(open, "mtask.name").text, "Чек прихода")
            compare(child(done, "mtask.badge").text, "Выполнена")
            compare(child(open, "mtask.badge").text, "Не выполнена")
            const repeats = []
            view.repeatTaskClicked.connect(uuid => repeats.push(uuid))
            mouseClick(child(done, "mtask.expand"))
            compare(list.currentIndex, 0)
            verify(!child(done, "mtask.buttons").visible)
            tryVerify(() => done.height > 80)
            verify(child(done, "mtask.answer").visible)
            verify(child(child(done, "mtask.command"), "mtask.jsonValue").text.indexOf(Theme.isDark ? "#9cdcfe" : "#0499d4") >= 0)
            mouseClick(child(open, "mtask.expand"))
            compare(list.currentIndex, 1)
            tryVerify(() => done.height === 80)
            verify(child(open, "mtask.buttons").visible)
            // No flow removes a journal entry: only Repeat is offered.
            verify(!child(open, "mtask.remove").visible)
            tryVerify(() => open.height > 80)
            Shots.grabBothThemes(_case, Theme, view, "MKktTaskManagerView")
            mouseClick(child(open, "mtask.repeat"))
            compare(repeats, ["t2"])
            mouseClick(child(open, "mtask.expand"))
            compare(list.currentIndex, -1)
        }

        function test_lastShifts() {
            const widget = createTemporaryObject(_lastShifts, _root, { x: 8 })
            const list = child(widget, "mlastshifts.list")
            tryVerify(() => list.count === 2)
            const closed = list.itemAtIndex(0)
            const open = list.itemAtIndex(1)
            compare(child(closed, "mlastshift.title").text, "Общая смена №12")
            verify(child(closed, "mlastshift.times").text.indexOf(" - ") > 0)
            compare(child(closed, "mlastshift.badge").text, "Закрыта")
            compare(child(closed, "mlastshift.badge").type, "attention")
            compare(child(open, "mlastshift.times").text.indexOf(" - "), -1)
            compare(child(open, "mlastshift.badge").text, "Открыта")
            const tapped = []
            widget.shiftClicked.connect(id => tapped.push(id))
            mouseClick(open)
            compare(tapped, ["s2"])
            compare(list.currentIndex, 1)
            verify(child(open, "mlastshift.badge").enabled)
            verify(!child(closed, "mlastshift.badge").enabled)
            Shots.grabBothThemes(_case, Theme, widget, "MLastShiftsWidget")
            widget.enabled = false
            compare(list.currentIndex, -1)
            verify(child(widget, "mlastshifts.veil").visible)
            widget.enabled = true
            compare(list.currentIndex, -1)
            widget.visibleOpenButton = false
            verify(!child(widget, "mlastshifts.openshift").visible)
        }

        // As on the desktop panel: an open personal shift offers its closing.
        function test_personalShiftButton_data() {
            return [
                { tag: "open", enabled: true, open: true, text: "Закрыть личную смену", type: "attention", signal: "close" },
                { tag: "closed", enabled: true, open: false, text: "Открыть личную смену", type: "secondary", signal: "open" },
                { tag: "not allowed", enabled: false, open: true, text: "", type: "", signal: "" },
            ]
        }

        function test_personalShiftButton(data) {
            const widget = createTemporaryObject(_personalShifts, _root,
                                                 { enabledOpenClosePersonalShift: data.enabled, isOpenPersonalShift: data.open,
                                                   currentUserId: "7" })
            const button = child(widget, "mpersonalshifts.button")
            compare(button.visible, data.enabled)
            if (!data.enabled)
                return
            compare(button.text, data.text)
            compare(button.type, data.type)
            const said = []
            widget.openShiftClicked.connect(() => said.push("open"))
            widget.closeShiftClicked.connect(() => said.push("close"))
            waitForRendering(widget)
            mouseClick(button)
            compare(said, [data.signal])
            const list = child(widget, "mpersonalshifts.list")
            tryVerify(() => list.count === 1)
            verify(list.itemAtIndex(0).isCurrent)
            if (data.open)
                Shots.grabBothThemes(_case, Theme, widget, "MPersonalShiftsWidget")
        }
    }
}
