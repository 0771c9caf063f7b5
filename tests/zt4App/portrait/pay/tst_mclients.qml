import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait guest screens: the page's moves between list, information and form, the search
// field, the form's checks and the record it hands up.
Item {
    id: _root

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Component {
        id: _pageComponent

        MClientPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _formComponent

        MCreateClientView {
            x: 8
            y: 56
            width: _root.width - 16
            height: _root.height - 56
        }
    }

    QtObject {
        id: _clientController

        property var phoneCountries: [{ "country": "Россия", "code": "+7", "flag": "ru.svg" },
                                      { "country": "Беларусь", "code": "+375", "flag": "by.svg" }]
    }

    SignalSpy {
        id: _saves

        signalName: "saveClicked"
    }

    Zt4TestCase {
        id: _case

        name: "MClients"
        when: windowShown

        // The frame's runner one folder up finds these files too: they run under this folder's
        // runner, which gives them its core, and are skipped under any other.
        function init() {
            if (typeof debugLog === "undefined")
                skip("run by tst_portraitpay")
        }

        function child(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        function screens(page) {
            return child(page, "mclientpage.screens")
        }

        // The screens slide into place; a tap lands on a screen once it is there.
        function settle(page) {
            const view = screens(page)
            tryVerify(() => Math.abs(view.currentItem.mapToItem(view, 0, 0).x) < 0.5, 30000)
        }

        function makePage() {
            const page = createTemporaryObject(_pageComponent, _root)
            verify(page)
            waitForRendering(page)
            return page
        }

        function makeForm(props) {
            const form = createTemporaryObject(_formComponent, _root, props || {})
            verify(form)
            _saves.clear()
            _saves.target = form
            return form
        }

        function field(form, name) {
            return child(form, "mcreateclientview." + name)
        }

        function fillValid(form) {
            field(form, "name").text = "Иванов Иван"
            field(form, "phone").text = "+79001234567"
            field(form, "email").text = "ivanov@mail.ru"
            field(form, "card").text = "1234567890"
        }

        function firstRowButton(page, name) {
            const list = child(page, "mclientview.list")
            tryVerify(() => list.itemAtIndex(0) !== null, 30000)
            return child(list.itemAtIndex(0), name)
        }

        // Steps: the button taps, in order, from a fresh page; then the screen shown and the
        // number of times the page asked to be left.
        function test_navigation_data() {
            return [
                { tag: "back on the list leaves", steps: ["back"], screen: 0, leaves: 1 },
                { tag: "more opens the information", steps: ["info"], screen: 1, leaves: 0 },
                { tag: "back on the information shows the list", steps: ["info", "back"], screen: 0, leaves: 0 },
                { tag: "new guest opens the form", steps: ["create"], screen: 2, leaves: 0 },
                { tag: "back on the form shows the list", steps: ["create", "back"], screen: 0, leaves: 0 },
                { tag: "choose on the information leaves it shown", steps: ["info", "choose"], screen: 1, leaves: 1 },
                { tag: "edit opens the form", steps: ["info", "edit"], screen: 2, leaves: 0 },
                { tag: "choose on the list stays", steps: ["select"], screen: 0, leaves: 0 },
            ]
        }

        function test_navigation(data) {
            const page = makePage()
            let leaves = 0
            page.backPageClicked.connect(() => ++leaves)
            for (const step of data.steps) {
                const button = {
                    "back": () => child(page, "mheaderwidget.button_back"),
                    "info": () => firstRowButton(page, "mclientview.info"),
                    "select": () => firstRowButton(page, "mclientview.select"),
                    "create": () => child(page, "mclientview.create"),
                    "choose": () => child(page, "minfoclientview.select"),
                    "edit": () => child(page, "minfoclientview.edit"),
                }[step]()
                mouseClick(button)
                settle(page)
            }
            compare(screens(page).currentIndex, data.screen)
            compare(leaves, data.leaves)
            // The search button is on the list only.
            compare(child(page, "mclientpage.search").visible, data.screen === 0)
        }

        function test_informationRecord() {
            const page = makePage()
            mouseClick(firstRowButton(page, "mclientview.info"))
            settle(page)
            const info = child(page, "mclientpage.info")
            compare(info.model.map(entry => entry.title),
                    ["Фамилия Имя", "Телефон", "email", "Дата рождения", "Пол", "Номер карты", "Программа"])
            for (const entry of info.model)
                verify(entry.value !== "")
            Shots.grabBothThemes(_case, Theme, page, "MClientPage-info")
            mouseClick(child(page, "minfoclientview.edit"))
            compare(child(page, "mcreateclientview.title").text, "Новый гость")
        }

        function test_listShot() {
            const page = makePage()
            Shots.grabBothThemes(_case, Theme, page, "MClientPage-list")
        }

        function test_search() {
            const page = makePage()
            const search = child(page, "mclientpage.searchField")
            verify(!search.isOpen)
            verify(!search.visible)
            compare(search.width, 0)
            mouseClick(child(page, "mclientpage.search"))
            verify(search.isOpen)
            tryCompare(search, "width", page.width - 16, 30000)
            compare(search.x + search.width, page.width - 8)
            compare(search.fieldHeight, 40)
            const closeIcon = child(search, "textinput.afterIcon")
            verify(!closeIcon.visible)
            debugLog.clear()
            search.text = "Иван"
            compare(debugLog.lines(), ["search"])
            verify(closeIcon.visible)
            Shots.grabBothThemes(_case, Theme, page, "MClientPage-search")
            search.afterIconClicked()
            verify(!search.isOpen)
            tryCompare(search, "width", 0, 30000)
            verify(!search.visible)
            compare(search.text, "Иван")
        }

        // Fields set before the save, and the fields refused with their messages.
        function test_checks_data() {
            const required = "Обязательное  поле"
            const invalid = "Введите корректное значение"
            return [
                { tag: "untouched form", set: {},
                  errors: { name: required, email: invalid, phone: invalid, card: required } },
                { tag: "all valid", set: {}, valid: true, errors: {} },
                { tag: "a name of spaces", valid: true, set: { name: "   " }, errors: { name: required } },
                { tag: "a name with spaces around", valid: true, set: { name: "  Иван Петров  " }, errors: {} },
                { tag: "no dot after the at sign", valid: true, set: { email: "ivan@mailru" }, errors: { email: invalid } },
                { tag: "a blank inside the address", valid: true, set: { email: "ivan@mail .ru" }, errors: { email: invalid } },
                { tag: "a blank before the address", valid: true, set: { email: " ivan@mail.ru" }, errors: { email: invalid } },
                { tag: "a short phone", valid: true, set: { phone: "+7900123" }, errors: { phone: invalid } },
                { tag: "a card of spaces", valid: true, set: { card: "  " }, errors: { card: required } },
            ]
        }

        function test_checks(data) {
            const form = makeForm()
            if (data.valid)
                fillValid(form)
            for (const name in data.set)
                field(form, name).text = data.set[name]
            const errors = form.validate()
            const found = {}
            for (const error of errors)
                found[error.el.objectName.replace("mcreateclientview.", "")] = error.message
            compare(found, data.errors)
            // Errors come in the form's order: name, e-mail, phone, card.
            const order = ["name", "email", "phone", "card"].filter(name => name in data.errors)
            compare(errors.map(error => error.el.objectName.replace("mcreateclientview.", "")), order)
            mouseClick(field(form, "save"))
            for (const name of ["name", "email", "phone", "card"]) {
                const refused = name in data.errors
                compare(field(form, name).isError, refused, name)
                if (refused)
                    compare(field(form, name).footerText, data.errors[name])
            }
            compare(field(form, "bornDate").isError, false)
            compare(_saves.count, errors.length === 0 ? 1 : 0)
            if (data.tag === "untouched form")
                Shots.grabBothThemes(_case, Theme, _root, "MClientPage-form-errors")
        }

        // Typing in a refused field takes its mark away; the others keep theirs.
        function test_typingClearsTheMark() {
            const form = makeForm()
            mouseClick(field(form, "save"))
            const name = field(form, "name")
            verify(name.isError)
            name.textField.forceActiveFocus()
            keyClick(Qt.Key_A)
            verify(!name.isError)
            verify(field(form, "card").isError)
        }

        function test_record_data() {
            return [
                { tag: "as typed", name: "  Иванов Иван  ", taps: [], isMale: true },
                { tag: "male tapped off", name: "Иванов Иван", taps: ["male"], isMale: false },
                { tag: "female chosen", name: "Иванов Иван", taps: ["female"], isMale: false, female: true },
                { tag: "male chosen again", name: "Иванов Иван", taps: ["female", "male"], isMale: true },
            ]
        }

        function test_record(data) {
            const form = makeForm()
            fillValid(form)
            field(form, "name").text = data.name
            for (const tap of data.taps)
                mouseClick(field(form, tap))
            compare(field(form, "male").checked, data.isMale)
            compare(field(form, "female").checked, !!data.female)
            mouseClick(field(form, "save"))
            compare(_saves.count, 1)
            const record = _saves.signalArguments[0][0]
            compare(record.fullname, data.name)
            compare(record.phone, "+79001234567")
            compare(record.email, "ivanov@mail.ru")
            compare(record.cardNumber, "1234567890")
            compare(record.isMale, data.isMale)
            const today = new Date()
            compare(Qt.formatDate(record.bornDate, "dd.MM.yyyy"), Qt.formatDate(today, "dd.MM.yyyy"))
            // The form keeps what was typed after a save.
            compare(field(form, "name").text, data.name)
            compare(field(form, "phone").text, "+7(900)123-45-67")
        }

        // A birth date that is no real date doesn't stop the save: the record carries the fallback.
        function test_refusedBirthDateStillSaves() {
            const form = makeForm()
            fillValid(form)
            const date = field(form, "bornDate")
            date.text = "31.02.2020"
            date.evaluate()
            verify(date.isError)
            mouseClick(field(form, "save"))
            compare(_saves.count, 1)
            compare(_saves.signalArguments[0][0].bornDate.getTime(), 0)
        }

        // A form made before its host lays it out (a page's screen) sizes itself when it gets a width.
        function test_formLaidOutLater() {
            const form = makeForm({ width: 0 })
            waitForRendering(form)
            form.width = _root.width - 16
            compare(field(form, "name").width, form.width)
            verify(field(form, "save").visible)
        }

        // The page's form takes the core's phone countries, as the desktop form does: a number typed
        // with the leading 8 is a Russian number.
        function test_phoneCountriesOfTheCore() {
            const before = appCore.clientPage
            appCore.clientPage = _clientController
            const page = makePage()
            const phone = child(child(page, "mclientpage.form"), "mcreateclientview.phone")
            compare(phone.model, _clientController.phoneCountries)
            phone.text = "89161234567"
            compare(phone.text, "+7(916)123-45-67")
            verify(phone.isValid())
            appCore.clientPage = before
        }

        function test_titleAndClearing() {
            const edited = makeForm({ user: { fullname: "Петров Пётр" } })
            compare(field(edited, "title").text, "Редактировать данные")
            compare(field(edited, "name").text, "Петров Пётр")
            edited.destroy()
            const fresh = makeForm()
            compare(field(fresh, "title").text, "Новый гость")
            compare(field(fresh, "name").text, "")
            const email = field(fresh, "email")
            compare(email.afterIcon, "")
            email.text = "a@b.ru"
            compare(email.afterIcon, "qrc:/icons/exit-white.svg")
            email.afterIconClicked()
            compare(email.text, "")
            compare(field(fresh, "program").currentText, "Накопительная")
            compare(field(fresh, "program").model, ["Накопительная", "VIP"])
            compare(field(fresh, "phone").text, "+7")
            Shots.grabBothThemes(_case, Theme, _root, "MClientPage-form")
        }
    }
}
