import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1000
    height: 700

    ListModel {
        id: _legal

        ListElement { nameRole: "ООО Ромашка"; idRole: 7 }
        ListElement { nameRole: "ИП Петров"; idRole: 8 }
    }

    ListModel {
        id: _payments

        ListElement { nameRole: "Наличные"; idRole: 1 }
        ListElement { nameRole: "Касса бара"; idRole: 3 }
    }

    ListModel {
        id: _categories

        ListElement { nameRole: "Размен"; idRole: 21 }
        ListElement { nameRole: "Инкассация"; idRole: 22 }
    }

    ListModel {
        id: _none
    }

    Component {
        id: _formComponent

        ShiftTransactionView {
            width: 900
            height: 600
            timestamp: 1765000000
            currency: "₽"
            legalEntityModel: _legal
            paymentTypeModel: _payments
            categoryModel: _categories
        }
    }

    SignalSpy { id: _createSpy; signalName: "createClicked" }
    SignalSpy { id: _operationSpy; signalName: "changeOperation" }

    Zt4TestCase {
        name: "ShiftTransactionView"
        when: windowShown

        function make(props) {
            _operationSpy.target = null
            const form = createTemporaryObject(_formComponent, _root, props || {})
            verify(form)
            _createSpy.target = form
            _createSpy.clear()
            return form
        }

        function amountField(form) {
            return findChild(form, "shifttransaction.amount")
        }

        function type(form, text) {
            const field = amountField(form).textField
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const ch of text)
                keyClick(ch)
        }

        function create(form) {
            mouseClick(findChild(form, "statusdialog.accept_button"))
        }

        function sent(index) {
            return JSON.parse(_createSpy.signalArguments[index][0])
        }

        function screenshot(name, item) {
            // The runner sits in the build's tests folder.
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(item)
                grabImage(item).save(build + "/screenshots/" + name + "-" + theme + ".png")
            }
            Theme.theme = "dark"
        }

        function test_amounts_data() {
            return [
                { tag: "0.29", typed: "0.29", shown: "0.29", kopecks: 29 },
                { tag: "1.10", typed: "1.10", shown: "1.10", kopecks: 110 },
                { tag: "4.35", typed: "4.35", shown: "4.35", kopecks: 435 },
                { tag: "123456.78", typed: "123456.78", shown: "123456.78", kopecks: 12345678 },
                { tag: "zero", typed: "0", shown: "0", kopecks: 0 },
                { tag: "seventh digit refused", typed: "1234567", shown: "123456", kopecks: 12345600 },
                { tag: "eight digits refused", typed: "12345678", shown: "123456", kopecks: 12345600 },
                { tag: "comma", typed: "750,50", shown: "750,50", kopecks: 75050 },
                { tag: "point", typed: "750.50", shown: "750.50", kopecks: 75050 },
                { tag: "comma, one decimal", typed: "12,5", shown: "12,5", kopecks: 1250 },
                { tag: "third decimal refused", typed: "1.239", shown: "1.23", kopecks: 123 },
                { tag: "third decimal after a comma refused", typed: "1,239", shown: "1,23", kopecks: 123 }
            ]
        }

        // What is typed is shown as it will be recorded before "Создать", and recorded so.
        function test_amounts(data) {
            const form = make()
            type(form, data.typed)
            compare(amountField(form).text, data.shown)
            const preview = findChild(form, "shifttransaction.amountPreview")
            verify(preview.visible)
            compare(preview.text, "Будет проведено: " + Utils.formatMoney(data.kopecks) + " ₽")
            create(form)
            compare(_createSpy.count, 1)
            compare(sent(0).amount, data.kopecks)
        }

        // A text the field could not read (put there other than by typing) is refused, not guessed at.
        function test_unreadableAmount() {
            const form = make()
            amountField(form).text = "1,2,3"
            verify(!findChild(form, "shifttransaction.amountPreview").visible)
            create(form)
            compare(_createSpy.count, 0)
            compare(amountField(form).isError, true)
            compare(amountField(form).footerText, "Неверная сумма")
        }

        function test_emptyAmount() {
            const form = make()
            create(form)
            compare(_createSpy.count, 0)
            compare(amountField(form).isError, true)
            compare(amountField(form).footerText, "Введите сумму")
            compare(form.validate().length, 1)
            type(form, "5")
            compare(amountField(form).isError, false)
        }

        // The JSON with and without categories, and with selectors that have no rows.
        function test_json_data() {
            return [
                { tag: "without categories", categories: false, empty: false },
                { tag: "with categories", categories: true, empty: false },
                { tag: "no rows", categories: true, empty: true }
            ]
        }

        function test_json(data) {
            const props = { "enabledCategory": data.categories }
            if (data.empty) {
                props.legalEntityModel = _none
                props.paymentTypeModel = _none
                props.categoryModel = _none
            }
            const form = make(props)
            form.isFiscal = true
            type(form, "250.5")
            findChild(form, "shifttransaction.comment").text = "<i>размен</i>"
            create(form)
            create(form)
            compare(_createSpy.count, 2)
            const json = sent(0)
            compare(_createSpy.signalArguments[1][0], _createSpy.signalArguments[0][0])
            compare(json.type, "replenishment")
            compare(json.amount, 25050)
            compare(json.comment, "<i>размен</i>")
            compare(json.isFiscal, true)
            verify(Math.abs(json.processedAtDate - Date.now() / 1000) < 86400 + 60)
            verify(json.processedAtTime > 0)
            if (data.empty) {
                verify(!("legalEntityId" in json))
                verify(!("paymentTypeId" in json))
                verify(!("categoryId" in json))
            } else {
                compare(json.legalEntityId, 7)
                compare(json.paymentTypeId, 1)
                compare(json.categoryId, data.categories ? 21 : 0)
            }
            // The form keeps its input after sending.
            compare(amountField(form).text, "250.5")
            if (!data.empty)
                screenshot(data.categories ? "ShiftTransactionView-categories" : "ShiftTransactionView", form)
        }

        // Completion announces "replenishment"; a change of operation resets the category first.
        function test_operation() {
            _operationSpy.clear()
            const form = createTemporaryObject(_formComponent, _root, { "enabledCategory": true })
            _operationSpy.target = form
            const operation = findChild(form, "shifttransaction.operation")
            const category = findChild(form, "shifttransaction.category")
            category.currentIndex = 1
            operation.currentIndex = 1
            operation.activated(1)
            compare(category.currentIndex, 0)
            compare(_operationSpy.signalArguments[_operationSpy.count - 1][0], "expense")
            _createSpy.target = form
            _createSpy.clear()
            type(form, "1")
            create(form)
            compare(sent(0).type, "expense")
            form.resetInput()
            compare(amountField(form).text, "")
        }

        function test_fiscalHidesDateAndTime() {
            const form = make()
            verify(findChild(form, "shifttransaction.date").visible)
            compare(findChild(form, "shifttransaction.fiscalState").text, "Фискализация выключена")
            form.isFiscal = true
            verify(!findChild(form, "shifttransaction.date").visible)
            verify(!findChild(form, "shifttransaction.time").visible)
            compare(findChild(form, "shifttransaction.fiscalState").text, "Фискализация включена")
        }
    }
}
