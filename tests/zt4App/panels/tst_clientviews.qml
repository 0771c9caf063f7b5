import QtQuick
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

// The client page's two screens: the guest table with its search, its row buttons and menu, and
// the guest form with its checks, the record it hands on and what a save or a cancel leaves.
Item {
    id: _root

    width: 1280
    height: 712

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel {
        id: _guests

        ListElement {
            uuidRole: "c-1"; lastNameRole: "Иванов"; firstNameRole: "Иван"; patronymicRole: "Иванович"
            phoneNumberRole: "+7 916 123 45 67"; emailRole: "ivan@example.ru"; dateBirthRole: "1990-05-17"
            isMaleRole: true; cardNumberRole: "100200"; commentRole: "<b>VIP</b>"; discountIdRole: 3
        }
        ListElement {
            uuidRole: "c-2"; lastNameRole: "Петрова"; firstNameRole: "Анна"; patronymicRole: ""
            phoneNumberRole: ""; emailRole: ""; dateBirthRole: "1985-12-01"
            isMaleRole: false; cardNumberRole: ""; commentRole: ""; discountIdRole: 0
        }
        ListElement {
            uuidRole: "c-3"; lastNameRole: "Саргсян"; firstNameRole: "Ашот"; patronymicRole: ""
            phoneNumberRole: "374 91 234 56 78"; emailRole: "ashot@example.am"; dateBirthRole: "1979-03-08"
            isMaleRole: true; cardNumberRole: "7"; commentRole: ""; discountIdRole: 1
        }
    }

    ListModel {
        id: _programs

        ListElement { nameRole: "Постоянный гость"; idRole: 3 }
        ListElement { nameRole: "Базовая"; idRole: 1 }
    }

    // The client page's part: it records what the screens ask for.
    Item {
        id: _clientPage

        objectName: "clientpage"
        anchors.fill: parent

        ClientView {
            id: _list

            anchors.fill: parent
            orderClientUuid: "c-1"
            model: _guests
        }

        CreateClientView {
            id: _form

            width: parent.width
            visible: false
            phoneCodeModel: [
                { "country": "Россия", "code": "+7", "flag": "ru.svg" },
                { "country": "Армения", "code": "+374", "flag": "am.svg" },
                { "country": "Беларусь", "code": "+375", "flag": "by.svg" }
            ]
            bonusProgramModel: _programs
        }
    }

    SignalSpy { id: _edits; target: _list; signalName: "editClicked" }
    SignalSpy { id: _selects; target: _list; signalName: "selectClicked" }
    SignalSpy { id: _terms; target: _list; signalName: "inputNameChanged" }
    SignalSpy { id: _unpins; target: _list; signalName: "unPinClientClicked" }
    SignalSpy { id: _creates; target: _list; signalName: "createClicked" }
    SignalSpy { id: _backs; target: _list; signalName: "backClicked" }
    SignalSpy { id: _saves; target: _form; signalName: "saveClicked" }
    SignalSpy { id: _formBacks; target: _form; signalName: "backClicked" }

    Zt4TestCase {
        name: "ClientViews"
        when: windowShown

        function part(root, name) {
            const found = findChild(root, name)
            verify(found, name)
            return found
        }

        function row(uuid) {
            const list = part(_list, "clientview.list")
            tryVerify(() => findChild(list, "clientview.row." + uuid) !== null, 30000)
            return findChild(list, "clientview.row." + uuid)
        }

        function init() {
            for (const spy of [_edits, _selects, _terms, _unpins, _creates, _backs, _saves, _formBacks])
                spy.clear()
        }

        function showForm(shown) {
            _list.visible = !shown
            _form.visible = shown
        }

        function test_phoneDisplay_data() {
            return [
                { tag: "no phone", phone: "", shown: "+" },
                { tag: "Russian, typed with spaces", phone: "+7 916 123 45 67", shown: "+7(916)123-45-67" },
                { tag: "three-digit code 37x", phone: "375291234567", shown: "+375(29)123-45-67" },
                { tag: "digits beyond the pattern dropped", phone: "7916123456789", shown: "+7(916)123-45-67" },
                { tag: "short: only the separators reached", phone: "7916", shown: "+7(916" },
                { tag: "short 37x", phone: "37491", shown: "+374(91" },
                { tag: "one digit", phone: "8", shown: "+8" },
                { tag: "letters only", phone: "abc", shown: "+" }
            ]
        }
        function test_phoneDisplay(data) {
            compare(_list.elementByText(data.phone), data.shown)
        }

        // The order's guest has the menu button, the others the edit button; the edit hands on the
        // row's record with the phone in display form.
        function test_rowButtons() {
            showForm(false)
            compare(part(row("c-1"), "clientview.row.more").source, "qrc:/icons/more-white.svg")
            compare(part(row("c-2"), "clientview.row.edit").source, "qrc:/icons/pen-white.svg")
            compare(findChild(row("c-2"), "clientview.row.menu"), null)
            compare(findChild(row("c-2"), "client.phone").text, "+")
            compare(findChild(row("c-3"), "client.phone").text, "+374(91)234-56-78")

            mouseClick(part(row("c-3"), "clientview.row.edit"))
            compare(_edits.count, 1)
            compare(_edits.signalArguments[0][0], {
                "fullname": "Саргсян Ашот", "phone": "+374(91)234-56-78", "email": "ashot@example.am",
                "cardNumber": "7", "bornDate": "1979-03-08", "isMale": true, "uuid": "c-3", "comment": "",
                "discountId": 1
            })

            const menu = part(row("c-1"), "clientview.row.menu")
            mouseClick(part(row("c-1"), "clientview.row.more"))
            tryCompare(menu, "opened", true)
            compare(menu.model.map(entry => entry.type), ["edit", "unpin"])
            Screenshots.grabBoth(this, _root, "ClientView-menu", Theme)
            menu.clicked("unpin")
            tryCompare(menu, "opened", false)
            compare(_unpins.count, 1)
            compare(_unpins.signalArguments[0][0], true)
            mouseClick(part(row("c-1"), "clientview.row.more"))
            tryCompare(menu, "opened", true)
            menu.clicked("edit")
            tryCompare(menu, "opened", false)
            compare(_edits.count, 2)
            compare(_edits.signalArguments[1][0].uuid, "c-1")
            compare(_edits.signalArguments[1][0].phone, "+7(916)123-45-67")
        }

        // "Выбрать гостя" answers only once a row was tapped, with the row tapped last, also when the
        // search hides it; the search sends every text, the cross and the back arrow an empty one.
        function test_selectAndSearch() {
            showForm(false)
            const select = part(_list, "clientview.select")
            mouseClick(select)
            compare(_selects.count, 0)
            mouseClick(row("c-2"), 40, 20)
            compare(_list.uuid, "c-2")
            verify(findChild(row("c-2"), "client.selection").visible)

            const search = part(_list, "clientview.search")
            verify(!search.visible)
            mouseClick(part(_list, "clientview.search_button"))
            tryCompare(search, "width", 500)
            search.textField.forceActiveFocus()
            keyClick(Qt.Key_I)
            keyClick(Qt.Key_V)
            compare(_terms.signalArguments.map(args => args[0]), ["i", "iv"])
            search.afterIconClicked()
            compare(_terms.signalArguments[2][0], "")
            keyClick(Qt.Key_P)
            Screenshots.grabBoth(this, _root, "ClientView", Theme)
            search.beforeIconClicked()
            compare(_terms.signalArguments[_terms.count - 1][0], "")
            tryCompare(search, "width", 0)
            verify(!search.visible)

            mouseClick(select)
            compare(_selects.count, 1)
            compare(_selects.signalArguments[0][0], "c-2")
            mouseClick(part(_list, "clientview.create"))
            mouseClick(part(_list, "clientview.cancel"))
            compare(_creates.count, 1)
            compare(_backs.count, 1)
        }

        function test_formChecks_data() {
            return [
                { tag: "empty name", name: "", phone: "+79161234567", email: "", emptyEmail: true, card: "",
                  emptyCard: true, errors: { "createclientview.name": "Введите фамилию и имя через пробел" } },
                { tag: "one word", name: "  Иванов  ", phone: "+79161234567", email: "", emptyEmail: true,
                  card: "", emptyCard: true, errors: { "createclientview.name": "Введите фамилию и имя через пробел" } },
                { tag: "phone left at +7", name: "Иванов Иван", phone: "+7", email: "", emptyEmail: true,
                  card: "", emptyCard: true, errors: { "createclientview.phone": "Введите корректное значение" } },
                { tag: "phone short of a digit", name: "Иванов Иван", phone: "+7916123456", email: "",
                  emptyEmail: true, card: "", emptyCard: true,
                  errors: { "createclientview.phone": "Введите корректное значение" } },
                { tag: "bare word as e-mail taken on the page", name: "Иванов Иван", phone: "+79161234567",
                  email: "ivan", emptyEmail: true, card: "", emptyCard: true, errors: {} },
                { tag: "bare word refused when checked", name: "Иванов Иван", phone: "+79161234567",
                  email: "ivan", emptyEmail: false, card: "", emptyCard: true,
                  errors: { "createclientview.email": "Введите корректное значение" } },
                { tag: "an address passes the check", name: "Иванов  Иван", phone: "+375291234567",
                  email: "ivan@example.ru", emptyEmail: false, card: "", emptyCard: true, errors: {} },
                { tag: "card required", name: "Иванов Иван Иванович", phone: "+79161234567", email: "",
                  emptyEmail: true, card: "  ", emptyCard: false,
                  errors: { "createclientview.card": "Обязательное  поле" } },
                { tag: "everything wrong", name: "Иванов", phone: "+7", email: "a@b", emptyEmail: false,
                  card: "", emptyCard: false,
                  errors: { "createclientview.name": "Введите фамилию и имя через пробел",
                            "createclientview.email": "Введите корректное значение",
                            "createclientview.phone": "Введите корректное значение",
                            "createclientview.card": "Обязательное  поле" } }
            ]
        }
        function test_formChecks(data) {
            showForm(true)
            _form.user = undefined
            _form.clear()
            _form.emptyEmail = data.emptyEmail
            _form.emptyCardNumber = data.emptyCard
            part(_form, "createclientview.name").text = data.name
            part(_form, "createclientview.phone").text = data.phone
            part(_form, "createclientview.email").text = data.email
            part(_form, "createclientview.card").text = data.card
            mouseClick(part(_form, "createclientview.save"))
            const wanted = Object.keys(data.errors)
            compare(_saves.count, wanted.length === 0 ? 1 : 0)
            for (const name of ["createclientview.name", "createclientview.phone", "createclientview.email",
                                "createclientview.card"]) {
                const field = part(_form, name)
                compare(field.isError, wanted.indexOf(name) >= 0, name)
                if (field.isError)
                    compare(field.footerText, data.errors[name], name)
            }
            if (data.tag === "everything wrong") {
                Screenshots.grabBoth(this, _root, "CreateClientView-errors", Theme)
                // Typing into a refused field ends its error state.
                const name = part(_form, "createclientview.name")
                name.textField.forceActiveFocus()
                keyClick(Qt.Key_A)
                verify(!name.isError)
            }
            _form.emptyEmail = true
            _form.emptyCardNumber = true
        }

        // An edit fills the form; the save hands on the record and keeps the form, its uuid and
        // its record (the page clears it once the guest is stored); the cancel clears and forgets.
        function test_formSaveAndCancel() {
            showForm(true)
            _form.clear()
            compare(part(_form, "createclientview.title").text, "Новый гость")
            verify(!/\d/.test(part(_form, "createclientview.bornDate").text))

            const record = {
                "fullname": "Петрова Анна", "phone": "+79161234567", "email": "anna@example.ru",
                "cardNumber": "4400", "bornDate": "1985-12-01", "isMale": false, "uuid": "c-2",
                "comment": "без лука", "discountId": 0
            }
            _form.user = record
            _form.setInputText(record)
            compare(part(_form, "createclientview.title").text, "Редактировать данные")
            compare(part(_form, "createclientview.phone").text, "+7(916)123-45-67")
            compare(part(_form, "createclientview.bornDate").text, "01.12.1985")
            verify(part(_form, "createclientview.female").checked)
            verify(!part(_form, "createclientview.male").checked)
            Screenshots.grabBoth(this, _root, "CreateClientView", Theme)

            // A day picked in the calendar is the day saved.
            const picker = part(_form, "createclientview.bornDate")
            picker.calendarPopup.datePicked(new Date(1986, 1, 3))
            compare(picker.text, "03.02.1986")

            mouseClick(part(_form, "createclientview.save"))
            compare(_saves.count, 1)
            compare(_saves.signalArguments[0][0], {
                "fullname": "Петрова Анна", "phone": "+79161234567", "email": "anna@example.ru",
                "cardNumber": "4400", "bornDate": "1986-02-03", "isMale": false, "uuid": "c-2",
                "comment": "без лука", "discountId": 3
            })
            // A failed save must not cost the input nor turn a retried edit into a new guest.
            compare(_form.uuid, "c-2")
            compare(part(_form, "createclientview.name").text, "Петрова Анна")
            compare(part(_form, "createclientview.title").text, "Редактировать данные")
            mouseClick(part(_form, "createclientview.save"))
            compare(_saves.count, 2)
            compare(_saves.signalArguments[1][0].uuid, "c-2")

            mouseClick(part(_form, "createclientview.cancel"))
            compare(_formBacks.count, 1)
            compare(part(_form, "createclientview.title").text, "Новый гость")
            compare(_form.uuid, "")
            compare(part(_form, "createclientview.name").text, "")
            compare(part(_form, "createclientview.phone").text, "+7")
            compare(part(_form, "createclientview.comment").text, "")
            // The gender of the last guest shown stays.
            verify(part(_form, "createclientview.female").checked)
        }

        // A tap on the chosen gender turns it off: the guest is then saved as not male.
        function test_genderToggle() {
            showForm(true)
            _form.clear()
            const male = part(_form, "createclientview.male")
            const female = part(_form, "createclientview.female")
            mouseClick(male)
            if (!male.checked)
                mouseClick(male)
            verify(male.checked && !female.checked)
            mouseClick(female)
            verify(female.checked && !male.checked)
            mouseClick(female)
            verify(!female.checked && !male.checked)
            part(_form, "createclientview.name").text = "Иванов Иван"
            part(_form, "createclientview.phone").text = "+79161234567"
            mouseClick(part(_form, "createclientview.save"))
            compare(_saves.count, 1)
            compare(_saves.signalArguments[0][0].isMale, false)
            compare(_saves.signalArguments[0][0].uuid, "")
        }

        // The birth date stays empty until it is given, and a guest without one is saved without
        // one: a new guest, a half-typed date, an edited guest who never gave it.
        function test_bornDateOnlyWhenGiven_data() {
            return [
                { tag: "left empty", typed: "", picked: null, stored: undefined, field: "", sent: "" },
                { tag: "typed", typed: "08031979", picked: null, stored: undefined, field: "08.03.1979",
                  sent: "1979-03-08" },
                { tag: "half typed", typed: "0803", picked: null, stored: undefined, field: "08.03.", sent: "" },
                { tag: "picked", typed: "", picked: new Date(1990, 4, 17), stored: undefined, field: "17.05.1990",
                  sent: "1990-05-17" },
                { tag: "edited guest without one", typed: "", picked: null, stored: "", field: "", sent: "" },
                { tag: "edited guest with one", typed: "", picked: null, stored: "1985-12-01", field: "01.12.1985",
                  sent: "1985-12-01" }
            ]
        }
        function test_bornDateOnlyWhenGiven(data) {
            showForm(true)
            _form.user = undefined
            _form.clear()
            if (data.stored !== undefined) {
                const record = { "fullname": "Петрова Анна", "phone": "+79161234567", "bornDate": data.stored,
                                 "uuid": "c-2" }
                _form.user = record
                _form.setInputText(record)
            }
            const picker = part(_form, "createclientview.bornDate")
            if (data.typed !== "") {
                picker.textField.forceActiveFocus()
                picker.textField.cursorPosition = 0
                for (const digit of data.typed)
                    keyClick(digit)
                // The field judges the text once typing pauses: a day, or an error.
                tryVerify(() => picker.isError || _form._bornDateGiven)
            }
            if (data.picked)
                picker.calendarPopup.datePicked(data.picked)
            compare(picker.text.replace(/_/g, ""), data.field === "" ? ".." : data.field)
            if (data.tag === "left empty")
                Screenshots.grabBoth(this, _root, "CreateClientView-new", Theme)
            part(_form, "createclientview.name").text = "Иванов Иван"
            part(_form, "createclientview.phone").text = "+79161234567"
            mouseClick(part(_form, "createclientview.save"))
            compare(_saves.count, 1)
            compare(_saves.signalArguments[0][0].bornDate, data.sent)
        }
    }
}
