import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 800
    height: 600

    Flickable {
        id: _flickable

        width: 200
        height: 50
        contentWidth: 1000
        contentHeight: 50

        Item {
            id: _chip

            x: 300
            width: 80
            height: 40
        }
    }

    Zt4TestCase {
        id: _case

        name: "Utils"
        when: windowShown

        function test_formatMoney_data() {
            return [
                { tag: "zero", money: 0, expected: "0,00" },
                { tag: "minus five", money: -5, expected: "-0,05" },
                { tag: "one rouble", money: 100, expected: "1,00" },
                { tag: "groups", money: 12345678, expected: "123 456,78" },
                { tag: "negative groups", money: -123456, expected: "-1 234,56" }
            ]
        }

        function test_formatMoney(data) {
            compare(Utils.formatMoney(data.money), data.expected)
        }

        function test_names_data() {
            return [
                { tag: "sign without first name", call: "sign", a: "", b: "Петров", expected: "Петров" },
                { tag: "sign without last name", call: "sign", a: "Анна", b: "", expected: "Анна" },
                { tag: "sign initials", call: "sign", a: "анна", b: "петрова", expected: "АП" },
                { tag: "full name", call: "full", a: "Петров", b: "Иван", expected: "Петров И." },
                { tag: "full name, last only", call: "full", a: "Петров", b: "", expected: "Петров" },
                { tag: "full name, first only", call: "full", a: "", b: "Иван", expected: "Иван" },
                { tag: "full name, guest", call: "full", a: "", b: "", expected: "Гость" },
                { tag: "capitalize", call: "cap", a: "смена", b: "", expected: "Смена" },
                { tag: "capitalize empty", call: "cap", a: "", b: "", expected: "" }
            ]
        }

        function test_names(data) {
            const result = data.call === "sign" ? Utils.signByUsername(data.a, data.b)
                         : data.call === "full" ? Utils.getFullname(data.a, data.b)
                         : Utils.capitalize(data.a)
            compare(result, data.expected)
        }

        function test_signMenu_data() {
            return [
                { tag: "two words with preposition", name: "Салат с курицей", expected: "СК" },
                { tag: "one word", name: "Борщ", expected: "БО" },
                { tag: "preposition first", name: "С молоком", expected: "МО" },
                { tag: "three words", name: "Кофе с молоком", expected: "КМ" },
                { tag: "spaces only", name: "   ", expected: "" },
                { tag: "only the first bracket goes", name: "Пицца (Маргарита)", expected: "ПМ" },
                { tag: "one letter", name: "Ы", expected: "Ы" },
                { tag: "a tab parts words", name: "Суп\tдня", expected: "СД" },
                { tag: "a no-break space parts words", name: "Суп\u00a0дня", expected: "СД" },
                { tag: "a lone dash is no word", name: "Суп - дня", expected: "СД" },
                { tag: "preposition last", name: "Чай с", expected: "ЧА" },
                { tag: "only the first mark goes", name: "«Цезарь» с курицей", expected: "ЦК" },
                { tag: "marks only", name: "- *", expected: "" }
            ]
        }

        function test_signMenu(data) {
            compare(Utils.signMenu(data.name), data.expected)
        }

        function test_numbers_data() {
            return [
                { tag: "percentage of zero", call: "pct", a: 0, b: 5, expected: 0 },
                { tag: "percentage", call: "pct", a: 50, b: 10, expected: 20 },
                { tag: "discount", call: "disc", a: 12345, b: 10, expected: 1234 },
                { tag: "discount floors", call: "disc", a: 999, b: 33, expected: 329 }
            ]
        }

        function test_numbers(data) {
            const result = data.call === "pct" ? Utils.calculatePercentage(data.a, data.b)
                                               : Utils.discountСalculation(data.a, data.b)
            compare(result, data.expected)
        }

        function test_colorByText_data() {
            return [
                { tag: "empty", text: "", expected: "#009CF3" },
                { tag: "A", text: "A", expected: "#64CC64" },
                { tag: "B", text: "B", expected: "#009CF3" },
                { tag: "C", text: "C", expected: "#F36E0E" },
                { tag: "number", text: 7, expected: "#F36E0E" }
            ]
        }

        function test_colorByText(data) {
            compare(Utils.colorByText(data.text), data.expected)
        }

        function test_monthsAndDates() {
            compare(Utils.getMonthName(0), "Январь")
            compare(Utils.getMonthName(11), "Декабрь")
            compare(Utils.getMonthName(12), undefined)
            compare(Utils.getMonthName(-1), undefined)
            const moment = new Date(2024, 2, 5, 12, 0, 0).getTime()
            compare(Utils.formatDateFromTimestamp(moment), "05.03.2024")
            compare(Utils.formatDateFromTimestamp(moment, true), "05.03.24")
        }

        // Month names in Russian, whatever the machine's locale (the runner keeps the C locale).
        function test_formatDateTime_data() {
            return [
                { tag: "short month", format: "dd MMM hh:mm", expected: /^18 дек\.? 01:05$/ },
                { tag: "long month", format: "dd MMMM hh:mm", expected: /^18 декабря 01:05$/ },
                { tag: "year", format: "d MMM yyyy", expected: /^18 дек\.? 2026$/ },
                { tag: "time", format: "hh:mm", expected: /^01:05$/ }
            ]
        }

        function test_formatDateTime(data) {
            const text = Utils.formatDateTime(new Date(2026, 11, 18, 1, 5, 0), data.format)
            verify(data.expected.test(text), text)
        }

        function test_syntaxHighlight() {
            const dark = Utils.syntaxHighlight({ "a": 1 })
            verify(dark.indexOf("<span style=\"color:#9cdcfe\">\"a\":</span>") >= 0, dark)
            verify(dark.indexOf("<span style=\"color:#b5cea8\">1</span>") >= 0, dark)
            const light = Utils.syntaxHighlight("{\"b\": true, \"c\": null, \"d\": \"x<y\"}", false)
            verify(light.indexOf("<span style=\"color:#0000ff\">true</span>") >= 0, light)
            verify(light.indexOf("<span style=\"null\">null</span>") >= 0, light)
            verify(light.indexOf("<span style=\"color:#d38c15\">\"x&lt;y\"</span>") >= 0, light)
        }

        function test_ensureItemVisible() {
            _flickable.contentX = 0
            Utils.ensureItemVisible(_flickable, _chip, 0)
            compare(_flickable.contentX, 180)
            Utils.ensureItemVisible(_flickable, _chip, 0)
            compare(_flickable.contentX, 180)
            Utils.ensureItemVisible(_flickable, _chip, -200)
            compare(_flickable.contentX, 100)
            Utils.ensureItemVisible(null, _chip, 0)
            compare(_flickable.contentX, 100)
        }

        function test_callbackEnablesAndShowsErrors() {
            const button = Qt.createQmlObject("import QtQuick; Item { enabled: false }", _root)
            Utils.callback(button)(false)
            verify(button.enabled)
            button.enabled = false
            const dialogsBefore = _root.Overlay.overlay.children.length
            Utils.callback(button)("Ошибка сети", "<b>нет связи</b>")
            verify(button.enabled)
            const dialog = _root.Overlay.overlay.children[_root.Overlay.overlay.children.length - 1]
            verify(_root.Overlay.overlay.children.length > dialogsBefore)
            button.destroy()
        }

        function test_shortLivedDialogs() {
            let accepted = 0
            let rejected = 0
            const dialog = Utils.showDialog(_root, { "text": "Удалить?", "body": "Заказ" },
                                            function () { accepted++ }, null)
            verify(dialog.opened || dialog.visible)
            compare(dialog.backgroundItem, _root)
            verify(!dialog.isError)
            dialog.reject()
            compare(rejected, 0)
            compare(accepted, 0)
            tryVerify(function () { return !dialog || dialog.text === undefined })

            const success = Utils.showSuccessDialog(_root, "Готово", undefined, function () { accepted++ })
            compare(success.body, "")
            verify(!success.visibleCancel)
            success.accept()
            compare(accepted, 1)

            const error = Utils.showErrorDialog(_root, "Ошибка", null)
            verify(error.isError)
            verify(!error.visibleCancel)
            error.accept()
        }
    
        // Numbers with a Russian decimal comma whatever the locale; typed ones read with either sign.
        function test_decimals_data() {
            return [
                { tag: "two decimals", value: 12.5, decimals: 2, trimmed: false, text: "12,50" },
                { tag: "none set", value: undefined, decimals: 2, trimmed: false, text: "0,00" },
                { tag: "trimmed", value: 0.25, decimals: 3, trimmed: true, text: "0,25" },
                { tag: "trimmed whole", value: 10, decimals: 3, trimmed: true, text: "10" },
                { tag: "three decimals", value: 1.5, decimals: 3, trimmed: false, text: "1,500" }
            ]
        }
        function test_decimals(data) {
            compare(Utils.formatDecimal(data.value, data.decimals, data.trimmed), data.text)
            if (data.value !== undefined)
                compare(Utils.parseDecimal(data.text), Number(Number(data.value).toFixed(data.decimals)))
        }

        function test_personWord_data() {
            const cases = []
            for (const count of [1, 21, 101])
                cases.push({ tag: String(count), count: count, word: "персона" })
            for (const count of [2, 4, 22, 104])
                cases.push({ tag: String(count), count: count, word: "персоны" })
            for (const count of [0, 5, 11, 12, 14, 19, 111, 112])
                cases.push({ tag: String(count), count: count, word: "персон" })
            return cases
        }
        function test_personWord(data) {
            compare(Utils.personWord(data.count), data.word)
        }

        function test_orderTitle() {
            compare(Utils.orderTitle(58), "Заказы #58")
            compare(Utils.orderTitle(0), "Заказы")
            compare(Utils.orderTitle(undefined), "Заказы")
        }
    }
}
