import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../../panels/Screenshots.js" as Screenshots

Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
        property string paymentSchema: "standard"
        property int orderNumber: 7
        property string clientLastname: ""
        property string clientFirstname: ""
        property int clientBonusBalance: 0
        property string clientBonusProgramm: ""
        property string clientPhoneNumber: ""
        property string clientMail: ""
    }

    ListModel {
        id: _types

        property int totalAmount: 100000
        property int extraAmount: 0
        property int clears: 0

        signal colorNumpadChanged

        function validate() {
            return ""
        }
        function setIsAdd(flag) {}
        function softClear(index) {}
        function clearByIndex(index) {}
    }

    // The lines shown and the receipt they are narrowed to, as the controller's filter holds them.
    ListModel {
        id: _shownLines

        property string receiptUuid: ""
    }

    ListModel {
        id: _orderReceipts

        ListElement { uuidRole: "r-1"; nameRole: "ООО Ромашка"; taxationRole: "osn"; isPaidRole: false }
        ListElement { uuidRole: "r-2"; nameRole: "ИП Смирнов"; taxationRole: "patent"; isPaidRole: false }
    }

    QtObject {
        id: _paymentController

        property var paymentTypeViewModel: _types
        property var filterReceiptItemViewModel: _shownLines
        property var receiptViewModel: _orderReceipts
        property int paymentBonuses: 0
        property int enables: 0
        property int disables: 0

        function checkIsPaid(uuid) {
            return ""
        }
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
        id: _paymentComponent

        PaymentPage {}
    }

    Component {
        id: _otherPage

        Item {}
    }

    Component {
        id: _timerComponent

        Timer {}
    }

    Component {
        id: _textInputComponent

        TextInputDialog {}
    }

    Zt4TestCase {
        id: _payment

        property var page: null

        name: "PaymentPage"
        when: windowShown

        function row(type) {
            return {
                typeRole: type, nameRole: type, iconRole: "", valueRole: 0, isCurrentRole: false,
                isNewInputRole: true, isFiscalRole: true, isSelectedRole: false, stateRole: "",
                acquiringEnabledRole: false, acquiringNameRole: ""
            }
        }

        function init() {
            appCore.qmlEnv = _env
            appCore.paymentPage = _paymentController
            appCore.clearActions()
            _env.paymentSchema = "standard"
            _env.clientLastname = ""
            _env.clientFirstname = ""
            _paymentController.enables = 0
            _paymentController.disables = 0
            page = _paymentComponent.createObject(_root)
            // Showing the page clears the split's amounts (here: the rows), so the rows come after.
            _stack.push(page, StackView.Immediate)
            _types.append(row("cash"))
            _types.append(row("card"))
        }

        function cleanup() {
            _stack.clear(StackView.Immediate)
            page.destroy()
            page = null
        }

        function numpad() {
            return findChild(page, "paymentpage.numpad")
        }

        function press(key) {
            const widget = numpad()
            if (key === ",")
                widget.numpad.commaClicked()
            else if (key === "<")
                widget.numpad.deleteClicked()
            else if (key.startsWith("+"))
                widget.numpadPresett.clicked(Number(key.slice(1)))
            else
                widget.numpad.numpadClicked(Number(key))
        }

        function test_keys_data() {
            return [
                {tag: "no row tapped", tap: false, keys: ["5", "+100"], value: 0},
                {tag: "digit", tap: true, keys: ["5"], value: 500},
                {tag: "delete", tap: true, keys: ["+1000", "<"], value: 10000},
                {tag: "digit after delete", tap: true, keys: ["+100", "<", "7"], value: 10700},
                {tag: "preset adds whole units", tap: true, keys: ["+1000"], value: 100000},
                {tag: "presets add up", tap: true, keys: ["5", "+10", "+100"], value: 11500}
            ]
        }

        // Keys go to the tapped payment row only; until a row is tapped they do nothing.
        function test_keys(data) {
            const view = findChild(page, "paymentpage.view")
            verify(view)
            if (data.tap) {
                tryVerify(function () { return view.itemAtIndex(1) !== null })
                view.itemAtIndex(1).clicked()
            }
            for (const key of data.keys)
                press(key)
            compare(_types.get(0).valueRole, 0)
            compare(_types.get(1).valueRole, data.value)
        }

        // A refusal of the split turns the keys red for 1.5 s; a second refusal prolongs it.
        function test_attention() {
            const widget = numpad()
            compare(widget.attention, false)
            _types.colorNumpadChanged()
            compare(widget.attention, true)
            // Timers of the same clock as the page's, started with the first refusal: the second
            // refusal half a second later, and a look a quarter of a second past the first one's end;
            // started with the second refusal, a look a quarter of a second past its end. Timers due
            // in one late tick fire in the order they were started, so each look keeps its place.
            const second = createTemporaryObject(_timerComponent, _payment, {interval: 500})
            const look = createTemporaryObject(_timerComponent, _payment, {interval: 1750})
            const lookAfterSecond = createTemporaryObject(_timerComponent, _payment, {interval: 1750})
            let redPastFirst = null
            let redPastSecond = null
            second.triggered.connect(() => {
                _types.colorNumpadChanged()
                lookAfterSecond.start()
            })
            look.triggered.connect(() => { redPastFirst = widget.attention })
            lookAfterSecond.triggered.connect(() => { redPastSecond = widget.attention })
            second.start()
            look.start()
            tryVerify(() => redPastSecond !== null, 30000)
            compare(redPastFirst, true)
            compare(redPastSecond, false)
        }

        function test_payText_data() {
            return [
                {tag: "intent", schema: "intent", text: "Распечатать чек"},
                {tag: "standard", schema: "standard", text: "Оплатить"},
                {tag: "empty", schema: "", text: "Оплатить"}
            ]
        }

        function test_payText(data) {
            _env.paymentSchema = data.schema
            compare(numpad().successText, data.text)
            compare(page.headerTitle, "Заказ #7")
        }

        function test_client_data() {
            return [
                {tag: "guest", last: "", first: "", name: "Гость", bonuses: 0, programme: ""},
                {tag: "full name", last: "Иванов", first: "Пётр", name: "Иванов П.", bonuses: 1500, programme: "Бонусы"},
                {tag: "first name only", last: "", first: "Пётр", name: "Пётр", bonuses: 1500, programme: "Бонусы"}
            ]
        }

        // A guest shows no bonuses and no programme, whatever the environment holds.
        function test_client(data) {
            _env.clientLastname = data.last
            _env.clientFirstname = data.first
            _env.clientBonusBalance = 1500
            _env.clientBonusProgramm = "Бонусы"
            const info = findChild(page, "paymentpage.infoWidget")
            compare(info.clientfullname, data.name)
            compare(info.clientBonuses, data.bonuses)
            compare(info.discountName, data.programme)
            compare(info.discountValue, 0)
        }

        // Showing the page starts afresh; leaving it hides the pay-or-cancel panel and switches the controller off.
        function test_activation() {
            compare(_paymentController.enables, 1)
            const info = findChild(page, "paymentpage.infoWidget")
            const panel = findChild(page, "paymentpage.payOrCancel")
            const waiter = findChild(page, "paymentpage.waiter")
            compare(info.currentReceiptUuid, "")
            compare(info.isElectronicReceipt, false)
            compare(panel.visible, false)
            compare(waiter.visible, false)
            compare(findChild(page, "paymentpage.view").enabled, true)
            compare(numpad().enabled, true)

            panel.visible = true
            _stack.push(_otherPage, StackView.Immediate)
            compare(_paymentController.disables, 1)
            compare(panel.visible, false)

            info.isElectronicReceipt = true
            _stack.pop(StackView.Immediate)
            compare(_paymentController.enables, 2)
            compare(info.isElectronicReceipt, false)
        }

        function test_actions_data() {
            return [
                {tag: "receipt chip", item: "paymentpage.infoWidget", signal: "filterReceiptItem", args: ["r-2"],
                    action: "filter_receipt_item_action", uuid: "r-2"},
                {tag: "all chip", item: "paymentpage.infoWidget", signal: "filterReceiptItem", args: [""],
                    action: "filter_receipt_item_action", uuid: ""},
                {tag: "confirm printed", item: "paymentpage.payOrCancel", signal: "payClicked", args: [],
                    action: "printed_receipt_payment_clicked"},
                {tag: "cancel printed", item: "paymentpage.payOrCancel", signal: "cancelClicked", args: [],
                    action: "printed_receipt_cancel_clicked"},
                {tag: "pay button", item: "paymentpage.numpad", signal: "successClicked", args: [],
                    action: "create_payment_clicked"}
            ]
        }

        function test_actions(data) {
            const item = findChild(page, data.item)
            verify(item)
            item[data.signal].apply(item, data.args)
            compare(appCore.actions.length, 1)
            compare(appCore.actions[0].name, data.action)
            if (data.uuid !== undefined)
                compare(appCore.actions[0].args.uuid, data.uuid)
        }

        // The receipt paid is the receipt whose lines are shown: a chip request that changes no
        // filter changes nothing. The chips of the order's receipts are offered.
        function test_receiptPaidIsReceiptShown() {
            const info = findChild(page, "paymentpage.infoWidget")
            compare(info.currentReceiptUuid, "")
            verify(findChild(info, "paymentinfo.receipts").visible)
            info.filterReceiptItem("r-2")
            compare(info.currentReceiptUuid, "")
            _shownLines.receiptUuid = "r-2"
            compare(info.currentReceiptUuid, "r-2")
            verify(findChild(info, "paymentinfo.receiptChip1").isCurrentItem)
            _shownLines.receiptUuid = ""
            compare(info.currentReceiptUuid, "")
            verify(findChild(info, "paymentinfo.allChip").isCurrentItem)
        }

        function test_receiptKinds() {
            const dialog = findChild(page, "paymentpage.receiptDialog")
            compare(dialog.model.length, 2)
            compare(dialog.model[0].type, "phoneReceipt")
            compare(dialog.model[0].name, "В sms сообщении")
            compare(dialog.model[1].type, "mailReceipt")
            compare(dialog.model[1].name, "На электронную почту")
        }
    }

    Zt4TestCase {
        id: _textInput

        property var dialog: null

        name: "TextInputDialog"
        when: windowShown

        function init() {
            dialog = _textInputComponent.createObject(_root)
        }

        function cleanup() {
            dialog.destroy()
            dialog = null
        }

        function acceptButton() {
            return findChild(dialog.contentItem, "statusdialog.accept_button")
                    || findChild(dialog, "statusdialog.accept_button")
        }

        function test_send_data() {
            return [
                {tag: "bare prefix", phone: true, text: "+7", ok: false},
                {tag: "short number", phone: true, text: "+7900123456", ok: false},
                {tag: "full number", phone: true, text: "+79001234567", ok: true},
                {tag: "empty address", phone: false, text: "", ok: false},
                {tag: "no domain", phone: false, text: "guest@host", ok: false},
                {tag: "no name", phone: false, text: "@host.ru", ok: false},
                {tag: "blank inside", phone: false, text: "gu est@host.ru", ok: false},
                {tag: "empty label", phone: false, text: "guest@host..ru", ok: false},
                {tag: "two ats", phone: false, text: "a@b@host.ru", ok: false},
                {tag: "address", phone: false, text: "guest@host.ru", ok: true},
                {tag: "subdomain", phone: false, text: "guest.name@mail.host.ru", ok: true}
            ]
        }

        // Only a complete phone number or a name@host.domain address can be sent.
        function test_send(data) {
            const spy = createTemporaryObject(_spyComponent, _textInput, {target: dialog, signalName: "sendClicked"})
            dialog.isPhone = data.phone
            dialog.open()
            tryCompare(dialog, "opened", true)
            const field = findChild(dialog.contentItem, data.phone ? "textinputdialog.phone" : "textinputdialog.mail")
            verify(field)
            verify(field.visible)
            field.text = data.text
            compare(dialog.canSend, data.ok)
            const button = acceptButton()
            verify(button)
            compare(button.enabled, data.ok)
            if (data.ok) {
                mouseClick(button)
                compare(spy.count, 1)
                verify(dialog.textInput !== "")
                verify(dialog.opened)
            }
            dialog.close()
            tryCompare(dialog, "opened", false)
            compare(dialog.textInput, "")
        }

        // The client's known phone wins over an earlier entry; closing forgets both fields.
        function test_filling() {
            dialog.isPhone = true
            dialog.textInput = "+79110000000"
            dialog.phone = "+79220000000"
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "textinputdialog.phone").text, "+7(922)000-00-00")
            dialog.close()
            tryCompare(dialog, "opened", false)
            dialog.phone = ""
            dialog.isPhone = false
            dialog.mail = "guest@host.ru"
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "textinputdialog.mail").text, "guest@host.ru")
            dialog.close()
            tryCompare(dialog, "opened", false)
            dialog.mail = ""
            dialog.isPhone = true
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "textinputdialog.phone").text, "+7")
            compare(acceptButton().enabled, false)
            dialog.close()
        }

        // "Назад" only reports; the owner closes the dialog.
        function test_back() {
            const spy = createTemporaryObject(_spyComponent, _textInput, {target: dialog, signalName: "rejected"})
            dialog.open()
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.contentItem, "statusdialog.reject_button"))
            compare(spy.count, 1)
            verify(dialog.opened)
            dialog.close()
        }
    }

    QtObject {
        id: _versionController

        property string shortVersionString: "4.2.1 (beta)"
        property string logo: ""
        property string supportPhone: ""
        property string loadingStatus: ""
    }

    QtObject {
        id: _entryEnv

        property string domain: ""
        property string currency: "₽"
        property string generalShiftUuid: "g-1"
        property bool generalShiftIsOpened: true
        property bool generalShiftIsFiscal: false
    }

    // The settings page as the login page reads it: the languages, the one in force, and what it was asked to set.
    QtObject {
        id: _settingsController

        property var langModel: [{ "name": "Русский", "action": "ru_RU" }, { "name": "English", "action": "en_US" }]
        property var currentLang: langModel[0]
        property var asked: []

        function setLang(lang) {
            asked = asked.concat([lang])
            currentLang = langModel.find(function (entry) { return entry.action === lang }) || {}
        }
    }

    QtObject {
        id: _shiftController

        property bool isClosedShift: false
        property bool isMasterTerminal: true
        property bool userAccessOpenShift: true
        property bool businessAccessOpenShift: true
        property bool userAccessCloseShift: true
        property bool userAccessOpenPersonalShift: true
        property bool isOpenPersonalShift: false
        property var shiftStatistic: ({})
        property var cashBalanceModel: []
        // The lists and the summary, given only by the tests that look at them.
        property var generalShiftsModel: null
        property var personalShiftModel: null
        property var statsDepartmentViewModel: null
        property var statsPaymentViewModel: null
        property int replenishReceiptAmount: 0
        property int receiptCount: 0
        property int orderCount: 0
        property int expense: 0
        property int replenishment: 0
        property var selected: []
        property int enables: 0

        function enabled() {
            enables += 1
        }
        function disabled() {}
        function selectShift(uuid, callback) {
            selected = selected.concat([uuid])
            isClosedShift = uuid === "closed"
        }
    }

    ListModel {
        id: _generalShifts

        ListElement { uuidRole: "g-1"; numberRole: 12; typeRole: "general"; createdAtRole: 1765000000; closedAtRole: 0 }
        ListElement { uuidRole: "closed"; numberRole: 11; typeRole: "general"; createdAtRole: 1764900000; closedAtRole: 1764950000 }
    }

    ListModel {
        id: _personalShifts

        ListElement { uuidRole: "p-1"; firstnameRole: "Ольга"; lastnameRole: "Смирнова"; createdAtRole: 1765001000; closedAtRole: 0 }
        ListElement { uuidRole: "p-2"; firstnameRole: "Иван"; lastnameRole: "Петров"; createdAtRole: 1765002000; closedAtRole: 1765030000 }
    }

    // Statistics rows as the page's list models give them: one object per category, its properties the roles.
    component StatsRow: QtObject {
        property string nameRole
        property int totalMoneyRole
        property var paymentRole: []
    }

    property list<QtObject> departmentStats: [
        StatsRow {
            nameRole: "В заведении"
            totalMoneyRole: 1500000
            paymentRole: [{ "name": "Кухня", "src": "", "total": 1000000 }, { "name": "Бар", "src": "", "total": 500000 }]
        }
    ]
    property list<QtObject> paymentStats: [
        StatsRow {
            nameRole: "Наличные"
            totalMoneyRole: 1000000
            paymentRole: [{ "name": "Наличные", "src": "", "total": 1000000 }]
        },
        StatsRow {
            nameRole: "Безналичные"
            totalMoneyRole: 500000
            paymentRole: [{ "name": "Карта", "src": "", "total": 500000 }]
        }
    ]

    Component {
        id: _authComponent

        AuthPage {
            anchors.fill: parent
        }
    }

    Component {
        id: _blockComponent

        BlockPage {
            anchors.fill: parent
        }
    }

    Component {
        id: _shiftComponent

        ShiftPage {}
    }

    Zt4TestCase {
        id: _entry

        // What reached the window's error dialog.
        property var errors: []

        name: "EntryPages"
        when: windowShown

        Connections {
            target: appCore

            function onError(title, message) {
                _entry.errors = _entry.errors.concat([[title, message]])
            }
        }

        function init() {
            appCore.qmlEnv = _entryEnv
            appCore.shiftPage = _shiftController
            appCore.settingsPage = _settingsController
            _settingsController.asked = []
            _settingsController.currentLang = _settingsController.langModel[0]
            appCore.clearActions()
            appCore.ready = true
            _entryEnv.domain = ""
            _entryEnv.generalShiftUuid = "g-1"
            _entryEnv.generalShiftIsOpened = true
            _shiftController.isClosedShift = false
            _shiftController.isMasterTerminal = true
            _shiftController.userAccessOpenShift = true
            _shiftController.businessAccessOpenShift = true
            _shiftController.selected = []
            _shiftController.enables = 0
            _shiftController.generalShiftsModel = null
            _shiftController.personalShiftModel = null
            _shiftController.statsDepartmentViewModel = null
            _shiftController.statsPaymentViewModel = null
            _shiftController.shiftStatistic = {}
            _shiftController.replenishReceiptAmount = 0
            _shiftController.receiptCount = 0
            _shiftController.orderCount = 0
            _shiftController.replenishment = 0
            _shiftController.expense = 0
        }

        function cleanup() {
            _stack.clear(StackView.Immediate)
        }

        function dispatched(name) {
            return appCore.actions.filter(function (entry) { return entry.name === name })
        }

        function test_storedDomain_data() {
            return [
                {tag: "stored", domain: "demo", sent: "demo"},
                {tag: "stored with blanks", domain: "  demo ", sent: "demo"},
                {tag: "none", domain: "", sent: null},
                {tag: "blank", domain: "   ", sent: null}
            ]
        }

        // The language row turns the panel to the list; back applies nothing, save sets the chosen
        // language and the row shows its name.
        // Taps land once the panels have come to rest on the page.
        function restOn(swipe, index) {
            compare(swipe.currentIndex, index)
            tryVerify(function () { return swipe.resting })
        }

        function test_languageChoice() {
            const page = createTemporaryObject(_authComponent, _root)
            const swipe = findChild(page, "authpage.swipe")
            const login = findChild(page, "authpage.loginWidget")
            compare(findChild(login, "logindomainwidget.language").text, "Русский")
            mouseClick(findChild(login, "authpage.button"))
            restOn(swipe, 1)
            const languages = findChild(page, "authpage.languageWidget")
            verify(findChild(languages, "languageselect.row0").checked)

            mouseClick(findChild(languages, "languageselect.row1"))
            verify(findChild(languages, "languageselect.row1").checked)
            mouseClick(findChild(languages, "languageselect.back"))
            restOn(swipe, 0)
            compare(_settingsController.asked, [])

            mouseClick(findChild(login, "authpage.button"))
            restOn(swipe, 1)
            verify(findChild(languages, "languageselect.row1").checked)
            Screenshots.grabBoth(_entry, page, "AuthPage-language", Theme)
            mouseClick(findChild(languages, "languageselect.save"))
            compare(_settingsController.asked, ["en_US"])
            restOn(swipe, 0)
            compare(findChild(login, "logindomainwidget.language").text, "English")
        }

        // A terminal that signed in before passes the login page by itself; a new one waits.
        function test_storedDomain(data) {
            _entryEnv.domain = data.domain
            const page = createTemporaryObject(_authComponent, _root)
            const logins = dispatched("auth_domain")
            if (data.sent === null) {
                compare(logins.length, 0)
                return
            }
            compare(logins.length, 1)
            compare(logins[0].args.domain, data.sent)
            compare(page.validate(), true)
        }

        // The page shows before the core has read the database: the stored domain signs in once the
        // core is ready, a login asked for earlier waits for it as well, and each goes out once.
        function test_waitsForTheCore_data() {
            return [
                {tag: "stored", domain: "demo", typed: "", sent: "demo"},
                {tag: "typed before the core was ready", domain: "", typed: " cafe ", sent: "cafe"},
                {tag: "nothing stored", domain: "", typed: "", sent: null}
            ]
        }

        function test_waitsForTheCore(data) {
            appCore.ready = false
            const page = createTemporaryObject(_authComponent, _root)
            const widget = findChild(page, "authpage.loginWidget")
            if (data.typed !== "") {
                findChild(page, "authpage.domain_input").text = data.typed
                mouseClick(findChild(page, "authpage.login_button"))
                compare(widget.isLoading, true)
            }
            compare(dispatched("auth_domain").length, 0)
            // The core has read the stored domain by the time it reports itself ready.
            _entryEnv.domain = data.domain
            appCore.ready = true
            const logins = dispatched("auth_domain")
            if (data.sent === null) {
                compare(logins.length, 0)
                compare(widget.isLoading, false)
                return
            }
            compare(logins.length, 1)
            compare(logins[0].args.domain, data.sent)
            compare(widget.isLoading, true)
        }

        function test_signIn_data() {
            return [
                {tag: "typed", text: "cafe", sent: "cafe"},
                {tag: "blanks around", text: "  cafe  ", sent: "cafe"},
                {tag: "blank", text: "   ", sent: null},
                {tag: "empty", text: "", sent: null}
            ]
        }

        function test_signIn(data) {
            const page = createTemporaryObject(_authComponent, _root)
            const input = findChild(page, "authpage.domain_input")
            input.text = data.text
            mouseClick(findChild(page, "authpage.login_button"))
            const logins = dispatched("auth_domain")
            if (data.sent === null) {
                compare(logins.length, 0)
                compare(input.isError, true)
            } else {
                compare(logins.length, 1)
                compare(logins[0].args.domain, data.sent)
                compare(input.isError, false)
                compare(findChild(page, "authpage.loginWidget").isLoading, true)
            }
        }

        // A refused login stays on the page with the reason under the button; success raises signed.
        function test_domainAnswer() {
            _entryEnv.domain = "demo"
            const page = createTemporaryObject(_authComponent, _root)
            const signed = createTemporaryObject(_spyComponent, _entry, {target: page, signalName: "signed"})
            const widget = findChild(page, "authpage.loginWidget")
            compare(widget.isLoading, true)
            page.domainAnswered("Не удалось подключиться к серверу.")
            compare(widget.isLoading, false)
            compare(widget.statusText, "Не удалось подключиться к серверу.")
            compare(widget.domain, "demo")
            compare(signed.count, 0)
            page.domainAuth(widget.domain)
            compare(widget.statusText, "")
            page.domainAnswered(false)
            compare(signed.count, 1)
        }

        function test_pinAnswer_data() {
            return [
                {tag: "no such user", answer: true, description: undefined, wrong: true, signed: 0, errors: 0},
                {tag: "failed check", answer: "Ошибка базы данных", description: "disk I/O error", wrong: false,
                    signed: 0, errors: 1},
                {tag: "signed in", answer: false, description: undefined, wrong: false, signed: 1, errors: 0},
                {tag: "signed in, null", answer: null, description: undefined, wrong: false, signed: 1, errors: 0}
            ]
        }

        // Only true is a wrong code; a failure shows its own text in the error dialog instead.
        function test_pinAnswer(data) {
            const page = createTemporaryObject(_blockComponent, _root)
            const widget = findChild(page, "blockpage.login_code")
            const signed = createTemporaryObject(_spyComponent, _entry, {target: page, signalName: "userSigned"})
            _entry.errors = []
            page.signIn("1234")
            compare(findChild(widget, "logincodewidget.waiter").visible, true)
            compare(findChild(widget, "logincodewidget.numpad").enabled, false)
            page.pinAnswered(data.answer, data.description)
            compare(findChild(widget, "logincodewidget.waiter").visible, false)
            compare(findChild(widget, "logincodewidget.numpad").enabled, true)
            compare(widget.errorText, data.wrong ? "Неверный код" : "")
            compare(signed.count, data.signed)
            compare(_entry.errors.length, data.errors)
            if (data.errors > 0)
                compare(_entry.errors[0], [data.answer, data.description])
            if (data.wrong)
                tryCompare(widget, "errorText", "", 30000)
        }

        // Both entry pages show the version the controller gives.
        function test_versionLine() {
            const before = appCore.authPage
            appCore.authPage = _versionController
            for (const component of [_authComponent, _blockComponent]) {
                const page = createTemporaryObject(component, _root)
                compare(findChild(page, "entry.version").text, "Версия приложения 4.2.1 (beta)")
            }
            appCore.authPage = before
        }

        // The fourth digit from the keyboard starts the check; letters are ignored.
        function test_pinKeys() {
            const page = createTemporaryObject(_blockComponent, _root)
            page.forceActiveFocus()
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_3)
            compare(dispatched("auth_pin_code").length, 0)
            keyClick(Qt.Key_4)
            const checks = dispatched("auth_pin_code")
            compare(checks.length, 1)
            compare(checks[0].args.code, "1234")
        }

        // Activation selects the current general shift unless one was chosen before.
        function test_shiftActivation() {
            const page = createTemporaryObject(_shiftComponent, _root)
            _stack.push(page, StackView.Immediate)
            compare(_shiftController.enables, 1)
            compare(page.selectShiftUuid, "g-1")
            compare(_shiftController.selected, ["g-1"])
            const personal = findChild(page, "shiftpage.personalShiftsWidget")
            compare(personal.enabledOpenClosePersonalShift, true)
            compare(findChild(page, "shiftpage.shiftViewWidget").visible, true)

            // A closed shift from the list disables the personal button; an open one enables it.
            findChild(page, "shiftpage.lastShiftsWidget").shiftClicked("closed")
            compare(page.selectShiftUuid, "closed")
            compare(personal.enabledOpenClosePersonalShift, false)
            findChild(page, "shiftpage.lastShiftsWidget").shiftClicked("g-1")
            compare(personal.enabledOpenClosePersonalShift, true)

            _stack.push(_otherPage, StackView.Immediate)
            page.selectShiftUuid = "closed"
            _stack.pop(StackView.Immediate)
            compare(_shiftController.selected[_shiftController.selected.length - 1], "closed")
        }

        // Without any general shift only the list shows.
        function test_noShifts() {
            _entryEnv.generalShiftUuid = ""
            const page = createTemporaryObject(_shiftComponent, _root)
            _stack.push(page, StackView.Immediate)
            compare(findChild(page, "shiftpage.shiftViewWidget").visible, false)
            compare(findChild(page, "shiftpage.personalShiftsWidget").visible, false)
            compare(findChild(page, "shiftpage.personalShiftsWidget").enabledOpenClosePersonalShift, false)
        }

        function test_openButton_data() {
            return [
                {tag: "allowed", user: true, business: true, visible: true},
                {tag: "no right", user: false, business: true, visible: false},
                {tag: "not the main terminal or shift open", user: true, business: false, visible: false}
            ]
        }

        function test_openButton(data) {
            _shiftController.userAccessOpenShift = data.user
            _shiftController.businessAccessOpenShift = data.business
            const page = createTemporaryObject(_shiftComponent, _root)
            const list = findChild(page, "shiftpage.lastShiftsWidget")
            compare(list.visibleOpenButton, data.visible)
            compare(findChild(page, "lastshiftwidget.openshift").visible, data.visible)
            if (data.visible) {
                list.openShiftClicked()
                compare(dispatched("open_shift").length, 1)
            }
        }

        // Another terminal without the point's open shift is told to open it on the main one;
        // "Назад" leaves the page.
        function test_notMaster() {
            _shiftController.isMasterTerminal = false
            _entryEnv.generalShiftIsOpened = false
            const page = createTemporaryObject(_shiftComponent, _root)
            const back = createTemporaryObject(_spyComponent, _entry, {target: page, signalName: "backClicked"})
            _stack.push(page, StackView.Immediate)
            const notice = findChild(page, "shiftpage.notMasterDialog")
            tryCompare(notice, "opened", true)
            compare(notice.text, "Смена еще не открыта")
            compare(notice.body, "Откройте смену на главном терминале")
            notice.accepted()
            tryCompare(notice, "opened", false)
            compare(back.count, 1)
        }

        // Another terminal holding the point's open shift (the exchange carried it) shows the
        // shift, its figures and the X report button, and no notice.
        function test_notMasterHoldingTheShift() {
            _shiftController.isMasterTerminal = false
            // Only the main terminal opens a shift.
            _shiftController.businessAccessOpenShift = false
            _shiftController.generalShiftsModel = _generalShifts
            _shiftController.shiftStatistic = { "number": 12, "created_at": 1765000000, "closed_at": 0,
                                                "created_by": "Ольга Смирнова" }
            _shiftController.replenishReceiptAmount = 475000
            _shiftController.receiptCount = 13
            const page = createTemporaryObject(_shiftComponent, _root, { "width": _root.width, "height": _root.height })
            _stack.push(page, StackView.Immediate)
            const notice = findChild(page, "shiftpage.notMasterDialog")
            tryCompare(findChild(page, "lastshiftwidget.list"), "count", 2)
            compare(notice.opened, false)
            compare(findChild(page, "shiftpage.shiftViewWidget").visible, true)
            compare(_shiftController.selected[_shiftController.selected.length - 1], "g-1")
            Screenshots.grabBoth(_entry, page, "ShiftPage-second-terminal", Theme)
            page.printXReport()
            compare(dispatched("print_x_report").length, 1)
        }

        // The lists show the controller's shifts; a tap on a general shift selects it.
        function test_shiftLists() {
            _shiftController.generalShiftsModel = _generalShifts
            _shiftController.personalShiftModel = _personalShifts
            _shiftController.statsDepartmentViewModel = _root.departmentStats
            _shiftController.statsPaymentViewModel = _root.paymentStats
            _shiftController.shiftStatistic = { "number": 12, "created_at": 1765000000, "closed_at": 0,
                                                "created_by": "Ольга Смирнова" }
            _shiftController.replenishReceiptAmount = 1500000
            _shiftController.receiptCount = 42
            _shiftController.orderCount = 37
            _shiftController.replenishment = 200000
            _shiftController.expense = 50000
            const page = createTemporaryObject(_shiftComponent, _root, { "width": _root.width, "height": _root.height })
            _stack.push(page, StackView.Immediate)
            const general = findChild(page, "lastshiftwidget.list")
            const personal = findChild(page, "personalshiftwidget.list")
            tryCompare(general, "count", 2)
            tryCompare(personal, "count", 2)
            compare(findChild(page, "shiftpage.shiftViewWidget").visible, true)
            compare(findChild(page, "shiftview.receipts").value, "42")

            Screenshots.grabBoth(_entry, page, "ShiftPage", Theme)
            Theme.theme = "dark"

            general.currentIndex = 1
            const closed = general.currentItem
            verify(closed)
            mouseClick(closed)
            compare(page.selectShiftUuid, "closed")
            compare(_shiftController.selected[_shiftController.selected.length - 1], "closed")
            // The list is veiled while the page selects; the answer brings the mark back to the picked shift.
            const widget = findChild(page, "shiftpage.lastShiftsWidget")
            compare(widget.enabled, false)
            compare(general.currentIndex, -1)
            widget.enabled = true
            compare(general.currentIndex, 1)
            compare(general.currentItem.isCurrent, true)
        }

        function test_xReport() {
            const page = createTemporaryObject(_shiftComponent, _root)
            _stack.push(page, StackView.Immediate)
            const view = findChild(page, "shiftpage.shiftViewWidget")
            view.printClicked()
            const reports = dispatched("print_x_report")
            compare(reports.length, 1)
            compare(reports[0].args.shift_uuid, "g-1")
            compare(view.enabled, false)
        }
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }
}
