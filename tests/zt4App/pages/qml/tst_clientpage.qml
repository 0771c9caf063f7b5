import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The guests page over a recording controller: what the list's choices run, the form's way in
// and out, and a save the flow refuses, which keeps the form as typed and the edit an edit.
Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
    }

    ListModel {
        id: _guests

        property var terms: []

        function filterByTerm(term) {
            terms = terms.concat([term])
        }

        ListElement {
            uuidRole: "c-1"; lastNameRole: "Иванов"; firstNameRole: "Иван"; patronymicRole: "Иванович"
            phoneNumberRole: "79161234567"; emailRole: "ivan@example.ru"; dateBirthRole: "1990-05-17"
            isMaleRole: true; cardNumberRole: "100200"; commentRole: "<b>VIP</b>"; discountIdRole: 3
        }
        ListElement {
            uuidRole: "c-2"; lastNameRole: "Петрова"; firstNameRole: "Анна"; patronymicRole: ""
            phoneNumberRole: "79031112233"; emailRole: ""; dateBirthRole: "1985-12-01"
            isMaleRole: false; cardNumberRole: ""; commentRole: ""; discountIdRole: 0
        }
    }

    ListModel {
        id: _programs

        property var clients: []

        function filterByClient(uuid) {
            clients = clients.concat([uuid])
        }

        ListElement { nameRole: "Постоянный гость"; idRole: 3 }
        ListElement { nameRole: "Базовая"; idRole: 1 }
    }

    QtObject {
        id: _controller

        property var filterClientModel: _guests
        property var bonusProgramModel: _programs
        property string orderClientUuid: "c-1"
        property var phoneCountries: [{ "country": "Россия", "code": "+7", "flag": "ru.svg" }]
        property int enables: 0
        property int disables: 0

        function enabled() {
            enables += 1
        }
        function disabled() {
            disables += 1
        }
    }

    StackView {
        id: _stack

        anchors.fill: parent
    }

    Component {
        id: _pageComponent

        ClientPage {}
    }

    Component {
        id: _otherPage

        Item {}
    }

    SignalSpy { id: _cancels; signalName: "cancelClicked" }

    Zt4TestCase {
        id: _case

        property var page: null

        name: "ClientPage"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.clientPage = _controller
            appCore.clearActions()
            _controller.enables = 0
            _controller.disables = 0
            _guests.terms = []
            _programs.clients = []
            page = _pageComponent.createObject(_root, { "width": _root.width, "height": _root.height })
            _stack.push(page, StackView.Immediate)
            _cancels.target = page
            _cancels.clear()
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

        // The form has slid in when it stands where the swipe view shows its pages.
        function formInPlace() {
            const form = named("clientpage.createclientview")
            tryVerify(() => Math.abs(form.mapToItem(named("clientpage.swipe"), 0, 0).x) < 0.5, 30000)
        }

        function lastAction() {
            return appCore.actions[appCore.actions.length - 1]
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

        // The list's choices: the search filters, a pick and a detach run the client action, cancel
        // leaves the page.
        function test_listChoices() {
            compare(page.objectName, "clientpage")
            compare(page.headerTitle, "Гости")
            compare(_controller.enables, 1)
            const list = named("clientpage.clientview")
            compare(list.orderClientUuid, "c-1")
            compare(named("clientpage.swipe").currentIndex, 0)
            compare(named("clientpage.swipe").interactive, false)
            shoot("ClientPage")

            list.inputNameChanged("ив")
            compare(_guests.terms, ["ив"])
            list.selectClicked("c-2")
            compare(lastAction(), { "name": "change_client_action", "args": { "client_uuid": "c-2" } })
            list.unPinClientClicked(true)
            compare(lastAction(), { "name": "change_client_action", "args": { "un_pin_client": true } })
            compare(appCore.actions.length, 2)
            list.backClicked()
            compare(_cancels.count, 1)
        }

        // A new guest starts from an empty form; the form's cancel goes back to the list; leaving
        // the page from the form brings the list back next time.
        function test_formWayInAndOut() {
            const swipe = named("clientpage.swipe")
            const form = named("clientpage.createclientview")
            form.setInputText({ "fullname": "Старый Гость", "uuid": "c-9" })
            named("clientpage.clientview").createClicked()
            compare(swipe.currentIndex, 1)
            compare(form.uuid, "")
            compare(findChild(form, "createclientview.name").text, "")
            formInPlace()
            shoot("CreateClientView-clientpage")

            form.backClicked()
            compare(swipe.currentIndex, 0)
            named("clientpage.clientview").createClicked()
            compare(swipe.currentIndex, 1)
            _stack.push(_otherPage, StackView.Immediate)
            compare(swipe.currentIndex, 0)
            compare(_controller.disables, 1)
        }

        // An edit the flow refuses keeps the typed form and the guest's uuid, so the retry is the same
        // edit; once stored the form is emptied and the list shows.
        function test_refusedSaveKeepsTheEdit() {
            const swipe = named("clientpage.swipe")
            const form = named("clientpage.createclientview")
            const list = named("clientpage.clientview")
            list.editClicked(list.recordOf(_guests.get(0)))
            compare(swipe.currentIndex, 1)
            compare(form.uuid, "c-1")
            compare(_programs.clients, ["c-1"])
            compare(findChild(form, "createclientview.name").text, "Иванов Иван Иванович")

            findChild(form, "createclientview.email").text = "ivan@mail.example"
            formInPlace()
            mouseClick(findChild(form, "createclientview.save"))
            for (const field of ["name", "phone", "email", "card", "bornDate"])
                compare(findChild(form, "createclientview." + field).isError, false, field)
            compare(lastAction().name, "create_client")
            compare(lastAction().args.uuid, "c-1")
            compare(lastAction().args.email, "ivan@mail.example")
            compare(form.enabled, false)

            appCore.answer(["Невозможно создать!", "Данный номер телефона занят.\n"])
            compare(form.enabled, true)
            const refusal = named("clientpage.error_dialog")
            tryCompare(refusal, "opened", true)
            compare(refusal.text, "Невозможно создать!")
            compare(refusal.body, "Данный номер телефона занят.\n")
            compare(swipe.currentIndex, 1)
            compare(form.uuid, "c-1")
            compare(findChild(form, "createclientview.email").text, "ivan@mail.example")
            compare(findChild(form, "createclientview.name").text, "Иванов Иван Иванович")
            refusal.accept()
            tryVerify(function () { return findChild(page, "clientpage.error_dialog") === null })

            mouseClick(findChild(form, "createclientview.save"))
            compare(lastAction().name, "create_client")
            compare(lastAction().args.uuid, "c-1")
            appCore.answer([false])
            compare(form.enabled, true)
            compare(swipe.currentIndex, 0)
            compare(form.uuid, "")
            compare(findChild(form, "createclientview.email").text, "")
            verify(findChild(page, "clientpage.error_dialog") === null)
            // Saving attaches nobody to the order.
            compare(appCore.actions.filter(a => a.name === "change_client_action").length, 0)

            // The next new guest is a new guest, not the stored edit.
            list.createClicked()
            compare(swipe.currentIndex, 1)
            compare(findChild(form, "createclientview.title").text, "Новый гость")
            compare(findChild(form, "createclientview.name").text, "")
        }
    }
}
