import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1280
    height: 900

    Component {
        id: _domainComponent

        LoginDomainWidget {
            x: 844
            y: 8
            width: 428
            height: 656
        }
    }

    Component {
        id: _codeComponent

        LoginCodeWidget {
            x: 8
            y: 8
            width: 428
            height: 760
        }
    }

    Component {
        id: _languageComponent

        LanguageSelectWidget {
            x: 844
            y: 8
            width: 428
            height: 656
            model: [{ "name": "Русский", "action": "ru_RU" }, { "name": "English", "action": "en_US" }]
            action: "ru_RU"
        }
    }

    Component {
        id: _radioComponent

        ZTRadioButton {
            width: 200
            height: 40
            text: "Русский"
        }
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }

    Zt4TestCase {
        id: _case

        name: "LoginPanels"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(_spyComponent, _case, { "target": target, "signalName": signalName })
        }

        function domainWidget(properties) {
            const widget = createTemporaryObject(_domainComponent, _root, properties === undefined ? {} : properties)
            verify(widget !== null)
            return widget
        }

        function codeWidget() {
            const widget = createTemporaryObject(_codeComponent, _root)
            verify(widget !== null)
            return widget
        }

        function typeText(input, text) {
            input.textField.forceActiveFocus()
            for (const ch of text)
                keyClick(ch === " " ? Qt.Key_Space : ch)
        }

        function padKey(widget, key) {
            const item = findChild(widget, "numpad.key" + key)
            verify(item !== null, key)
            mouseClick(item)
        }

        function box(widget, index) {
            return findChild(widget, "otp.box" + index)
        }

        // For a person to look at; the assertions stay on the object tree.
        function shoot(item, name) {
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                try {
                    grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + name + "-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            Theme.theme = "dark"
        }

        function cleanup() {
            Theme.theme = "dark"
        }

        // Language list

        function languageWidget(properties) {
            const widget = createTemporaryObject(_languageComponent, _root, properties === undefined ? {} : properties)
            verify(widget !== null)
            return widget
        }

        function rowChecks(widget) {
            const checks = []
            for (let i = 0; findChild(widget, "languageselect.row" + i) !== null; ++i)
                checks.push(findChild(widget, "languageselect.row" + i).checked)
            return checks
        }

        // A tap only chooses; back applies nothing and keeps the choice; save sends the chosen code.
        function test_languageChoice() {
            const widget = languageWidget()
            const saved = spy(widget, "languageSelected")
            const back = spy(widget, "backClicked")
            compare(rowChecks(widget), [true, false])
            compare(findChild(widget, "languageselect.row1").text, "English")

            mouseClick(findChild(widget, "languageselect.row1"))
            compare(widget.action, "en_US")
            compare(rowChecks(widget), [false, true])
            mouseClick(findChild(widget, "languageselect.back"))
            compare(back.count, 1)
            compare(saved.count, 0)
            compare(rowChecks(widget), [false, true])

            mouseClick(findChild(widget, "languageselect.save"))
            compare(saved.count, 1)
            compare(saved.signalArguments[0][0], "en_US")
            shoot(widget, "LanguageSelectWidget")
        }

        function test_languageSave_data() {
            return [
                { tag: "nothing chosen", model: [{ "name": "Русский", "action": "ru_RU" }], action: "ru_RU", checks: [true] },
                { tag: "a code outside the list", model: [{ "name": "Русский", "action": "ru_RU" }], action: "de_DE", checks: [false] },
                { tag: "empty list", model: [], action: "ru_RU", checks: [] }
            ]
        }

        function test_languageSave(data) {
            const widget = languageWidget({ "model": data.model, "action": data.action })
            const saved = spy(widget, "languageSelected")
            compare(rowChecks(widget), data.checks)
            mouseClick(findChild(widget, "languageselect.save"))
            compare(saved.count, 1)
            compare(saved.signalArguments[0][0], data.action)
        }

        // Eleven rows fit; a twelfth makes the list scroll.
        function test_languageListScrollsOnlyWhenFull_data() {
            return [ { tag: "11", count: 11, scrolls: false }, { tag: "12", count: 12, scrolls: true } ]
        }

        function test_languageListScrollsOnlyWhenFull(data) {
            const languages = []
            for (let i = 0; i < data.count; ++i)
                languages.push({ "name": "Язык " + i, "action": "l" + i })
            const widget = languageWidget({ "model": languages })
            compare(findChild(widget, "languageselect.list").interactive, data.scrolls)
        }

        // Without a handler a tap changes nothing, checked or not.
        function test_radioButtonOnlyReports_data() {
            return [ { tag: "unchecked", checked: false }, { tag: "checked", checked: true } ]
        }

        function test_radioButtonOnlyReports(data) {
            const radio = createTemporaryObject(_radioComponent, _root, { "checked": data.checked })
            const clicked = spy(radio, "clicked")
            mouseClick(radio)
            compare(clicked.count, 1)
            compare(radio.checked, data.checked)
        }

        // Login domain panel

        function test_domainObjectNames_data() {
            return [
                { tag: "domain input", name: "authpage.domain_input" },
                { tag: "login button", name: "authpage.login_button" },
                { tag: "language row", name: "authpage.button" },
                { tag: "status label", name: "logindomainwidget.authstatuslabel" }
            ]
        }

        function test_domainObjectNames(data) {
            verify(findChild(domainWidget(), data.name) !== null)
        }

        function test_domainInputIsTheAlias() {
            const widget = domainWidget({ "domain": "demo" })
            const input = findChild(widget, "authpage.domain_input")
            compare(widget.domainInput, input)
            compare(input.text, "demo")
            typeText(input, "x")
            compare(widget.domain, "demox")
        }

        function test_loginButtonAndLoading() {
            const widget = domainWidget({ "language": "Русский" })
            const signIn = spy(widget, "signInClicked")
            const language = spy(widget, "selectLanguageClicked")
            const button = findChild(widget, "authpage.login_button")
            const input = findChild(widget, "authpage.domain_input")
            const waiter = findChild(widget, "logindomainwidget.waiter")
            verify(!waiter.visible)
            mouseClick(button)
            compare(signIn.count, 1)

            widget.isLoading = true
            verify(!button.enabled)
            verify(!input.enabled)
            verify(waiter.visible)
            mouseClick(button)
            compare(signIn.count, 1)
            // The language row still reacts while the login runs.
            mouseClick(findChild(widget, "authpage.button"))
            compare(language.count, 1)
            compare(findChild(widget, "logindomainwidget.language").text, "Русский")

            widget.isLoading = false
            verify(button.enabled && input.enabled)
            verify(!waiter.visible)
            shoot(widget, "LoginDomainWidget")
        }

        function test_trailingIcon_data() {
            return [
                { tag: "empty", text: "", icon: "" },
                { tag: "spaces only", text: "   ", icon: "" },
                { tag: "padded domain", text: "  demo ", icon: "qrc:/icons/exit-white.svg" },
                { tag: "domain", text: "demo", icon: "qrc:/icons/exit-white.svg" }
            ]
        }

        function test_trailingIcon(data) {
            const widget = domainWidget({ "domain": data.text })
            compare(widget.domainInput.afterIcon, data.icon)
        }

        function test_typedTextIsKeptAsTyped() {
            const widget = domainWidget()
            typeText(widget.domainInput, " demo ")
            compare(widget.domain, " demo ")
        }

        function test_errorMark() {
            const widget = domainWidget({ "domain": "demo" })
            const input = widget.domainInput
            // The page marks an empty domain; the trailing icon empties the field but keeps the mark.
            input.isError = true
            const icon = findChild(input, "textinput.afterIcon")
            verify(icon !== null && icon.visible)
            mouseClick(icon, 5, 5)
            compare(widget.domain, "")
            verify(input.isError)
            typeText(input, "a")
            verify(!input.isError)

            input.isError = true
            widget.reset()
            verify(!input.isError)
            compare(widget.domain, "a")
        }

        function test_statusBlock_data() {
            return [
                { tag: "nothing", status: "", adv: "", visible: false },
                { tag: "additional line alone", status: "", adv: "Повторите позже", visible: false },
                { tag: "error", status: "Домен не найден", adv: "", visible: true },
                { tag: "error with additional line", status: "Домен не найден", adv: "Повторите позже", visible: true }
            ]
        }

        function test_statusBlock(data) {
            const widget = domainWidget()
            widget.statusText = data.status
            widget.advAuthStatusText = data.adv
            compare(findChild(widget, "logindomainwidget.statusblock").visible, data.visible)
            compare(findChild(widget, "logindomainwidget.authstatuslabel").text, data.status)
        }

        // Answers from the back office are shown as they are: markup is neither rendered nor loaded.
        function test_statusIsPlainText() {
            const widget = domainWidget()
            const markup = "<b>Ошибка</b><img src=\"http://127.0.0.1:9/x.png\">"
            widget.statusText = markup
            widget.advAuthStatusText = markup
            const label = findChild(widget, "logindomainwidget.authstatuslabel")
            compare(label.textFormat, Text.PlainText)
            compare(label.text, markup)
            compare(findChild(widget, "logindomainwidget.advstatuslabel").textFormat, Text.PlainText)

            widget.statusText = "Не удалось выполнить вход: сервер не ответил за отведенное время, попробуйте еще раз"
            verify(label.lineCount > 1)
        }

        // PIN panel

        function test_digitsAreMaskedAtOnce() {
            const widget = codeWidget()
            padKey(widget, "7")
            compare(widget.code, "7")
            compare(box(widget, 0).text, "•")
            widget.inputKeyboard(Qt.Key_3)
            compare(box(widget, 0).text, "•")
            compare(box(widget, 1).text, "•")
            compare(box(widget, 2).text, "")
        }

        function test_inputOncePerCode_data() {
            return [
                { tag: "pad", pad: true },
                { tag: "keyboard", pad: false }
            ]
        }

        function test_inputOncePerCode(data) {
            const widget = codeWidget()
            const input = spy(widget, "input")
            const enter = digit => data.pad ? padKey(widget, digit) : widget.inputKeyboard(Qt.Key_0 + Number(digit))
            for (const digit of "123")
                enter(digit)
            compare(input.count, 0)
            enter("4")
            compare(input.count, 1)
            compare(input.signalArguments[0][0], "1234")
            compare(widget.code, "1234")

            // The page checks the code: further digits, also after a Backspace, send nothing again.
            widget.showWaiter()
            widget.disableNumpad()
            enter("5")
            widget.inputKeyboard(Qt.Key_5)
            compare(widget.code, "1234")
            widget.inputKeyboard(Qt.Key_Backspace)
            compare(widget.code, "123")
            widget.inputKeyboard(Qt.Key_4)
            compare(widget.code, "123")
            compare(input.count, 1)

            // The answer came: the next code is reported again.
            widget.enableNumpad()
            widget.hideWaiter()
            widget.clearCode()
            compare(widget.code, "")
            for (const digit of "4321")
                enter(digit)
            compare(input.count, 2)
            compare(input.signalArguments[1][0], "4321")
        }

        function test_errorSequence() {
            const widget = codeWidget()
            const input = spy(widget, "input")
            const otp = findChild(widget, "logincodewidget.code")
            const errorLine = findChild(widget, "logincodewidget.errorline")
            for (const digit of "1234")
                padKey(widget, digit)
            compare(input.count, 1)

            // The page's answer to a wrong code.
            widget.enableNumpad()
            widget.hideWaiter()
            widget.errorText = "Неверный код"
            widget.errorCode()
            verify(otp.isError)
            verify(errorLine.visible)
            compare(findChild(widget, "logincodewidget.errorlabel").text, "Неверный код")
            shoot(widget, "LoginCodeWidget-error")

            padKey(widget, "9")
            compare(widget.code, "1234")
            // The pad's delete hides the error line at once; the boxes stay red and digits stay ignored.
            mouseClick(findChild(widget, "numpad.keyDelete"))
            compare(widget.errorText, "")
            verify(!errorLine.visible)
            compare(widget.code, "123")
            verify(otp.isError)
            padKey(widget, "9")
            widget.inputKeyboard(Qt.Key_9)
            compare(widget.code, "123")

            tryCompare(widget, "code", "", 30000)
            compare(widget.errorText, "")
            verify(!otp.isError)
            compare(input.count, 1)

            for (const digit of "5678")
                padKey(widget, digit)
            compare(input.count, 2)
            compare(input.signalArguments[1][0], "5678")
        }

        // A second call during the sequence does not start it again: made in the pause after the four
        // swings, it swings the boxes no more, and the pause ends the sequence.
        function test_errorSequenceIsNotRestarted() {
            const widget = codeWidget()
            for (const digit of "1234")
                padKey(widget, digit)
            widget.errorText = "Неверный код"
            const shake = findChild(widget, "logincodewidget.code").transform[0]
            let out = false
            let swings = 0
            let calledAgain = false
            const swung = function () {
                if (shake.x > 0) {
                    out = true
                } else if (out) {
                    out = false
                    ++swings
                    // Back in place after the fourth swing: the pause begins, the sequence still runs.
                    if (swings === 4) {
                        calledAgain = true
                        widget.errorCode()
                    }
                }
            }
            shake.xChanged.connect(swung)
            widget.errorCode()
            tryCompare(widget, "code", "", 30000)
            shake.xChanged.disconnect(swung)
            verify(calledAgain)
            compare(swings, 4)
            compare(widget.errorText, "")
        }

        function test_errorSequenceEmptiesAfterAWrongCodeFromTheKeyboard() {
            const widget = codeWidget()
            for (const key of [Qt.Key_1, Qt.Key_1, Qt.Key_1, Qt.Key_1])
                widget.inputKeyboard(key)
            widget.errorText = "Неверный код"
            widget.errorCode()
            // Backspace leaves the error text; the sequence still empties the boxes and clears it.
            widget.inputKeyboard(Qt.Key_Backspace)
            compare(widget.errorText, "Неверный код")
            tryCompare(widget, "errorText", "", 30000)
            compare(widget.code, "")
            verify(!findChild(widget, "logincodewidget.code").isError)
        }

        function test_otherKeysDoNothing_data() {
            return [
                { tag: "letter", key: Qt.Key_A },
                { tag: "return", key: Qt.Key_Return },
                { tag: "comma", key: Qt.Key_Comma },
                { tag: "delete", key: Qt.Key_Delete }
            ]
        }

        function test_otherKeysDoNothing(data) {
            const widget = codeWidget()
            widget.inputKeyboard(Qt.Key_2)
            widget.inputKeyboard(data.key)
            compare(widget.code, "2")
        }

        function test_deleteAndBackspace() {
            const widget = codeWidget()
            // On an empty code both do nothing visible.
            widget.inputKeyboard(Qt.Key_Backspace)
            mouseClick(findChild(widget, "numpad.keyDelete"))
            compare(widget.code, "")

            widget.inputKeyboard(Qt.Key_1)
            widget.inputKeyboard(Qt.Key_2)
            widget.errorText = "Неверный код"
            widget.inputKeyboard(Qt.Key_Backspace)
            compare(widget.code, "1")
            compare(widget.errorText, "Неверный код")
            mouseClick(findChild(widget, "numpad.keyDelete"))
            compare(widget.code, "")
            compare(widget.errorText, "")
        }

        function test_commaKeyIsOff() {
            const widget = codeWidget()
            verify(!findChild(widget, "numpad.keyComma").visible)
        }

        function test_disabledPadLeavesTheKeyboard() {
            const widget = codeWidget()
            widget.disableNumpad()
            padKey(widget, "1")
            compare(widget.code, "")
            widget.inputKeyboard(Qt.Key_1)
            compare(widget.code, "1")
            widget.enableNumpad()
            padKey(widget, "2")
            compare(widget.code, "12")
        }

        function test_waiter() {
            const widget = codeWidget()
            const waiter = findChild(widget, "logincodewidget.waiter")
            verify(!waiter.visible)
            widget.showWaiter()
            verify(waiter.visible)
            shoot(widget, "LoginCodeWidget-checking")
            widget.hideWaiter()
            verify(!waiter.visible)
        }

        function test_errorLine_data() {
            return [
                { tag: "empty", text: "", visible: false },
                { tag: "blank", text: "  ", visible: false },
                { tag: "wrong code", text: "Неверный код", visible: true },
                { tag: "markup", text: "<i>Неверный</i> код", visible: true }
            ]
        }

        function test_errorLine(data) {
            const widget = codeWidget()
            widget.errorText = data.text
            compare(findChild(widget, "logincodewidget.errorline").visible, data.visible)
            compare(findChild(widget, "logincodewidget.code").isError, data.visible)
            const label = findChild(widget, "logincodewidget.errorlabel")
            compare(label.textFormat, Text.PlainText)
            compare(label.text, data.text)
        }

        function test_clearCode() {
            const widget = codeWidget()
            for (const digit of "123")
                padKey(widget, digit)
            widget.clearCode()
            compare(widget.code, "")
            compare(box(widget, 0).text, "")
        }

        function test_bottomButtons_data() {
            return [
                { tag: "support", name: "logincodewidget.support_button", signal: "supportClicked" },
                { tag: "exit", name: "logincodewidget.exit_button", signal: "exitClicked" }
            ]
        }

        function test_bottomButtons(data) {
            const widget = codeWidget()
            // Hidden until a page answers support.
            compare(findChild(widget, "logincodewidget.support_button").visible, false)
            widget.supportAvailable = true
            // The column places the shown button on its next polish.
            waitForItemPolished(findChild(widget, "logincodewidget.support_button").parent)
            const clicked = spy(widget, data.signal)
            mouseClick(findChild(widget, data.name))
            compare(clicked.count, 1)
        }
    }
}
