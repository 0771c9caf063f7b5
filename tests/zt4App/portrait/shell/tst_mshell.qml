import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait entry pages alone: sign-in, language, loading, PIN and support, over a recording core.
Item {
    id: _root

    width: 375
    height: 812

    QtObject {
        id: _env

        property string domain: ""
        property bool isOnline: true
        property string userFirstname: "Анна"
        property string userLastname: "Администраторова"
    }

    QtObject {
        id: _auth

        property string loadingStatus: "Обновление меню"
        property string supportPhone: "+7 (800) 555-35-35"
        property string domain: "demo"
        property string partner: "ООО «Партнёр»"
        property string email: "help@partner.example"
        property var networkInfo: [{ "name": "eth0", "ip": "127.0.0.1", "mask": "255.0.0.0" }]
        property string longVersionString: "4.0.0 (сборка 12)"
        property string shortVersionString: "4.0.0"
    }

    QtObject {
        id: _settings

        property var langModel: [{ "name": "Русский", "action": "ru_RU" }, { "name": "English", "action": "en_US" }]
        property var currentLang: ({ "name": "Русский", "action": "ru_RU" })
        property var applied: []

        function setLang(action) {
            applied = applied.concat([action])
        }
    }

    QtObject {
        id: _sync

        signal syncFinished
    }

    Component {
        id: _authComponent

        MAuthPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _languageComponent

        MLanguageSelectPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _blockComponent

        MBlockPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _supportComponent

        MSupportPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _loadingComponent

        MLoadingPage {}
    }

    Component {
        id: _coverComponent

        Rectangle {
            color: "gray"
        }
    }

    Component {
        id: _warehouseComponent

        MWarehousePage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _stackComponent

        StackView {
            width: _root.width
            height: _root.height
        }
    }

    SignalSpy {
        id: _errors

        target: appCore
        signalName: "error"
    }

    Zt4TestCase {
        id: _case

        name: "MShell"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.authPage = _auth
            appCore.settingsPage = _settings
            appCore.syncDBService = _sync
            appCore.ready = true
            appCore.clearActions()
            _env.domain = ""
            _env.isOnline = true
            _settings.applied = []
            _settings.currentLang = { "name": "Русский", "action": "ru_RU" }
            _errors.clear()
        }

        function child(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        function flow(index) {
            return appCore.actions[index]
        }

        // The stored account signs in at once; a failure shows the flow's own text and enables the button.
        function test_storedDomainSignsIn() {
            _env.domain = "demo"
            const page = createTemporaryObject(_authComponent, _root)
            const signed = signalSpy(page, "signed")
            compare(appCore.actions.length, 1)
            compare(flow(0).name, "auth_domain")
            compare(flow(0).args, { "domain": "demo" })
            verify(child(page, "mauthpage.waiter").visible)
            verify(!child(page, "mauthpage.signin").enabled)
            appCore.answer(["Домен <b>demo</b> не найден"])
            compare(child(page, "mauthpage.status").text, "Домен <b>demo</b> не найден")
            compare(child(page, "mauthpage.status").textFormat, Text.PlainText)
            verify(!child(page, "mauthpage.waiter").visible)
            verify(child(page, "mauthpage.signin").enabled)
            compare(signed.count, 0)
            Shots.grabBothThemes(_case, Theme, page, "MAuthPage-failed")

            mouseClick(child(page, "mauthpage.signin"))
            compare(appCore.actions.length, 2)
            compare(child(page, "mauthpage.status").text, "")
            appCore.answer([null])
            compare(signed.count, 1)
        }

        // Before the core has read its database nothing is sent; the login goes once it is ready.
        function test_loginWaitsForTheCore() {
            appCore.ready = false
            _env.domain = "demo"
            const page = createTemporaryObject(_authComponent, _root)
            compare(appCore.actions.length, 0)
            appCore.ready = true
            compare(appCore.actions.length, 1)
            compare(flow(0).args.domain, "demo")
        }

        // A blank domain is refused on the field; a typed one goes trimmed; the trailing icon empties the field.
        function test_typedDomain() {
            const page = createTemporaryObject(_authComponent, _root)
            compare(appCore.actions.length, 0)
            const field = child(page, "mauthpage.domain")
            compare(field.afterIcon, "")
            field.text = "   "
            mouseClick(child(page, "mauthpage.signin"))
            compare(appCore.actions.length, 0)
            verify(field.isError)
            compare(field.footerText, "Обязательное поле")
            Shots.grabBothThemes(_case, Theme, page, "MAuthPage-required")
            field.text = "  cafe-42 "
            compare(field.afterIcon, "qrc:/icons/exit-white.svg")
            mouseClick(child(page, "mauthpage.signin"))
            compare(appCore.actions.length, 1)
            compare(flow(0).args, { "domain": "cafe-42" })
            appCore.answer([false])
            field.afterIconClicked()
            compare(field.text, "")
            compare(field.afterIcon, "")
        }

        function test_languageRow() {
            const page = createTemporaryObject(_authComponent, _root)
            const asked = signalSpy(page, "selectLanguageClicked")
            compare(child(page, "mauthpage.languageName").text, "Русский")
            mouseClick(child(page, "mauthpage.languageArea"))
            compare(asked.count, 1)
            // A stored language outside the list shows no name.
            _settings.currentLang = {}
            compare(child(page, "mauthpage.languageName").text, "")
            Shots.grabBothThemes(_case, Theme, page, "MAuthPage")
        }

        // A tapped entry stays chosen, back saves nothing; "Сохранить" applies the chosen one.
        function test_languagePage() {
            const page = createTemporaryObject(_languageComponent, _root)
            const back = signalSpy(page, "backClicked")
            compare(page.action, "ru_RU")
            verify(child(page, "mlanguageselectpage.row0").checked)
            mouseClick(child(page, "mlanguageselectpage.row1"))
            compare(page.action, "en_US")
            verify(child(page, "mlanguageselectpage.row1").checked)
            verify(!child(page, "mlanguageselectpage.row0").checked)
            Shots.grabBothThemes(_case, Theme, page, "MLanguageSelectPage-lone")
            mouseClick(child(page, "mlanguageselectpage.back"))
            compare(back.count, 1)
            compare(_settings.applied, [])
            compare(page.action, "en_US")
            mouseClick(child(page, "mlanguageselectpage.save"))
            compare(_settings.applied, ["en_US"])
            compare(back.count, 2)
        }

        // Offline when shown or uncovered: through at once. An exchange's end counts only while the page shows.
        function test_loadingPage() {
            const stack = createTemporaryObject(_stackComponent, _root)
            const page = createTemporaryObject(_loadingComponent, _root)
            const synced = signalSpy(page, "dbSynced")
            stack.push(page, StackView.Immediate)
            compare(synced.count, 0)
            compare(child(page, "mloadingpage.status").text, "Пожалуйста ожидайте...Обновление меню")
            _sync.syncFinished()
            compare(synced.count, 1)
            const support = signalSpy(page, "supportClicked")
            mouseClick(child(page, "mloadingpage.support"))
            compare(support.count, 1)
            Shots.grabBothThemes(_case, Theme, stack, "MLoadingPage-lone")

            const cover = createTemporaryObject(_coverComponent, _root)
            stack.push(cover, StackView.Immediate)
            _sync.syncFinished()
            compare(synced.count, 1)
            _env.isOnline = false
            stack.pop(StackView.Immediate)
            compare(synced.count, 2)
        }

        function signalSpy(target, name) {
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy {}", _case, "spy")
            spy.target = target
            spy.signalName = name
            return spy
        }

        function typeCode(page, digits) {
            for (const digit of digits)
                mouseClick(child(page, "numpad.key" + digit))
        }

        function test_pinAnswers_data() {
            return [
                { tag: "nobody has the code", answer: [true], wrong: true, signed: 0, error: null },
                { tag: "signed in", answer: [false], wrong: false, signed: 1, error: null },
                { tag: "signed in, null", answer: [null], wrong: false, signed: 1, error: null },
                { tag: "a failure shows its own message", answer: ["Не удалось загрузить смены", "нет базы"],
                  wrong: false, signed: 0, error: ["Не удалось загрузить смены", "нет базы"] },
            ]
        }

        // Only true is a wrong code; a failure goes to the window's error dialog with its own text.
        function test_pinAnswers(data) {
            const page = createTemporaryObject(_blockComponent, _root)
            const signed = signalSpy(page, "userSigned")
            typeCode(page, "1234")
            compare(appCore.actions.length, 1)
            compare(flow(0).name, "auth_pin_code")
            compare(flow(0).args, { "code": "1234" })
            // Sending: the keys take nothing.
            verify(page.sending)
            verify(!child(page, "mblockpage.numpad").enabled)
            page.addDigit(5)
            compare(page.code, "1234")
            appCore.answer(data.answer)
            verify(!page.sending)
            verify(child(page, "mblockpage.numpad").enabled)
            compare(signed.count, data.signed)
            compare(page.errorText, data.wrong ? "Неверный код" : "")
            compare(page.code, data.wrong ? "1234" : "")
            compare(_errors.count, data.error ? 1 : 0)
            if (data.error)
                compare([_errors.signalArguments[0][0], _errors.signalArguments[0][1]], data.error)
        }

        // During the wrong-code sequence digits add nothing and send nothing; delete empties the red
        // line; then the boxes are empty and a new code goes.
        function test_wrongCodeSequence() {
            const page = createTemporaryObject(_blockComponent, _root)
            typeCode(page, "9999")
            appCore.answer([true])
            verify(child(page, "mblockpage.code").isError)
            verify(child(page, "mblockpage.errorlabel").visible)
            Shots.grabBothThemes(_case, Theme, page, "MBlockPage-error-lone")
            typeCode(page, "12")
            compare(page.code, "9999")
            compare(appCore.actions.length, 1)
            mouseClick(child(page, "numpad.keyDelete"))
            compare(page.errorText, "")
            compare(page.code, "999")
            verify(child(page, "mblockpage.code").isError)
            page.addDigit(1)
            compare(page.code, "999")
            tryCompare(page, "code", "")
            verify(!child(page, "mblockpage.code").isError)
            typeCode(page, "4321")
            compare(appCore.actions.length, 2)
            compare(flow(1).args.code, "4321")
            appCore.answer([false])
            compare(page.code, "")
        }

        // Delete on empty boxes only empties the red line.
        function test_deleteOnEmptyBoxes() {
            const page = createTemporaryObject(_blockComponent, _root)
            page.errorText = "Неверный код"
            mouseClick(child(page, "numpad.keyDelete"))
            compare(page.errorText, "")
            compare(page.code, "")
            Shots.grabBothThemes(_case, Theme, page, "MBlockPage-lone")
        }

        function test_supportPage() {
            const page = createTemporaryObject(_supportComponent, _root)
            const back = signalSpy(page, "backClicked")
            const view = child(page, "msupportpage.view")
            compare(view.domain, "demo")
            compare(view.partner, "ООО «Партнёр»")
            compare(view.email, "help@partner.example")
            compare(view.versioName, "4.0.0 (сборка 12)")
            compare(view.networkText, "eth0: 127.0.0.1, 255.0.0.0\n")
            compare(child(page, "footerinfo.version").text, "Версия приложения 4.0.0")
            compare(child(page, "footerinfo.phone").text, "+7 (800) 555-35-35")
            verify(!view.visibleRemoveButton)
            verify(!view.visibleExitButton)
            verify(!child(page, "msupportpage.removeDialog").visible)
            const logs = signalSpy(page, "sendLogs")
            view.sendLogsClicked()
            compare(logs.count, 1)
            mouseClick(child(page, "msupportpage.back"))
            compare(back.count, 1)
            Shots.grabBothThemes(_case, Theme, page, "MSupportPage-lone")
        }

        function test_warehousePage() {
            const page = createTemporaryObject(_warehouseComponent, _root)
            compare(page.children.length, 0)
            compare(page.color, Theme.colorBackgroundMain)
            Shots.grabBothThemes(_case, Theme, page, "MWarehousePage")
        }
    }
}
