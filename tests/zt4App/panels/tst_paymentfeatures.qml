import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
// The pages still declare least dialogs of the same names, which the module's names reach first.
import "qrc:/zt4App/ZTUI/Features" as Features

Item {
    id: _root

    width: 1280
    height: 800

    Features.PrintedCheckPayOrCancelDialog {
        id: _payOrCancel

        objectName: "paymentpage.payOrCancel"
        x: 392
        y: 200
    }

    CodeInputDialog {
        id: _code

        backgroundItem: _root
        text: "Введите код или отсканируйте\n Qr-код"
    }

    PaymentQrDialog {
        id: _qr

        backgroundItem: _root
        totalMoney: 123456
        currency: "₽"
    }

    SignalSpy { id: _paySpy; target: _payOrCancel; signalName: "payClicked" }
    SignalSpy { id: _cancelSpy; target: _payOrCancel; signalName: "cancelClicked" }
    SignalSpy { id: _acceptedSpy; target: _code; signalName: "accepted" }
    SignalSpy { id: _rejectedSpy; target: _code; signalName: "rejected" }

    Zt4TestCase {
        id: _case

        name: "PaymentFeatures"
        when: windowShown

        function codeField() {
            return findChild(_code.contentItem, "codeinput.code")
        }

        function codeButton(name) {
            return findChild(_code.contentItem, name)
        }

        function openCode() {
            _code.open()
            tryCompare(_code, "opened", true)
        }

        function closeAll() {
            for (const dialog of [_code, _qr]) {
                if (dialog.visible) {
                    dialog.close()
                    tryCompare(dialog, "visible", false)
                }
            }
        }

        function screenshot(name) {
            // The runner sits in the build's tests folder.
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                try {
                    grabImage(_root).save(build + "/screenshots/" + name + "-" + theme + ".png")
                } catch (error) {
                    console.warn(error)
                }
            }
            Theme.theme = "dark"
        }

        function init() {
            closeAll()
            _code.isError = false
            _code.visibleCancel = true
            _code.visibleFooter = true
            _code.enableAccept = true
            _code.inputText = ""
            _qr.discountValue = 0
            _qr.paymentBonuses = 0
            _payOrCancel.visible = true
            _payOrCancel.enabled = true
            _paySpy.clear()
            _cancelSpy.clear()
            _acceptedSpy.clear()
            _rejectedSpy.clear()
        }

        function cleanupTestCase() {
            closeAll()
        }

        function test_payOrCancel() {
            compare(_payOrCancel.width, 496)
            compare(_payOrCancel.height, 232)
            verify(findChild(_payOrCancel, "payOrCancel.waiter").visible)
            const footer = findChild(_payOrCancel, "payOrCancel.footer")
            compare(footer.y + footer.height, _payOrCancel.height)
            const pay = findChild(footer, "statusdialog.accept_button")
            const cancel = findChild(footer, "statusdialog.reject_button")
            compare(pay.text, "  Подтвердить оплату  ")
            compare(pay.type, "secondary")
            compare(cancel.text, "Изменить способ оплаты")
            compare(cancel.type, "primary")
            verify(cancel.x < pay.x)
            screenshot("PrintedCheckPayOrCancelDialog")
            mouseClick(pay)
            compare(_paySpy.count, 1)
            compare(_cancelSpy.count, 0)
            mouseClick(cancel)
            compare(_cancelSpy.count, 1)
            // The cancel action disables the panel while it runs.
            _payOrCancel.enabled = false
            mouseClick(pay)
            mouseClick(cancel)
            compare(_paySpy.count, 1)
            compare(_cancelSpy.count, 1)
        }

        // What the code field keeps of what is typed, scanned or pasted.
        function test_codeField_data() {
            return [
                { tag: "digits", typed: "1234", kept: "1234" },
                { tag: "letters are dropped", typed: "a1b2", kept: "12" },
                { tag: "six digits at most", typed: "12345678", kept: "123456" },
                { tag: "scanned with a carriage return", typed: "987654\r", kept: "987654" }
            ]
        }

        function test_codeField(data) {
            openCode()
            const input = codeField()
            input.textField.forceActiveFocus()
            for (const ch of data.typed) {
                if (ch === "\r")
                    keyClick(Qt.Key_Return)
                else
                    keyClick(ch)
            }
            compare(input.text, data.kept)
            // A paste or a scanner writing the whole text at once is cleaned the same way.
            input.text = "x-" + data.typed + "-9"
            compare(input.text, (data.kept + (data.kept.length < 6 ? "9" : "")).slice(0, 6))
            compare(_acceptedSpy.count, 0)
        }

        function test_codeAnswers() {
            openCode()
            keyClick(Qt.Key_Escape)
            mouseClick(_root, 5, 5)
            verify(_code.visible)
            codeField().textField.forceActiveFocus()
            for (const ch of "4321")
                keyClick(ch)
            const accept = codeButton("statusdialog.accept_button")
            compare(accept.text, "Продолжить")
            mouseClick(accept)
            compare(_acceptedSpy.count, 1)
            compare(_code.inputText, "4321")
            // The payment page closes it once the acquiring service has the code.
            verify(_code.visible)
            mouseClick(codeButton("statusdialog.reject_button"))
            compare(_rejectedSpy.count, 1)
            verify(_code.visible)
            _code.close()
            tryCompare(_code, "visible", false)
            // A closed dialog keeps no field, so no code either.
            verify(!codeField() || codeField().text === "")
            openCode()
            compare(codeField().text, "")
            compare(_acceptedSpy.count, 1)
            compare(_rejectedSpy.count, 1)
        }

        function test_codeLook_data() {
            return [
                { tag: "default", isError: false, cancel: true, footer: true, enable: true,
                  sign: "qrc:/icons/attention-green.svg" },
                { tag: "error, no cancel", isError: true, cancel: false, footer: true, enable: true,
                  sign: "qrc:/icons/attention-red.svg" },
                { tag: "accept disabled", isError: false, cancel: true, footer: true, enable: false,
                  sign: "qrc:/icons/attention-green.svg" },
                { tag: "no footer", isError: false, cancel: true, footer: false, enable: true,
                  sign: "qrc:/icons/attention-green.svg" }
            ]
        }

        function test_codeLook(data) {
            _code.isError = data.isError
            _code.visibleCancel = data.cancel
            _code.visibleFooter = data.footer
            _code.enableAccept = data.enable
            openCode()
            compare(String(findChild(_code.contentItem, "codeinput.sign").source), data.sign)
            compare(findChild(_code.contentItem, "codeinput.title").text, "Введите код или отсканируйте\n Qr-код")
            const accept = codeButton("statusdialog.accept_button")
            const reject = codeButton("statusdialog.reject_button")
            // A hidden footer's buttons are not made.
            compare(!!accept && accept.visible, data.footer)
            compare(!!reject && reject.visible, data.footer && data.cancel)
            if (data.footer)
                compare(accept.enabled, data.enable)
            if (!data.cancel)
                compare(accept.width, _code.width - 48)
            if (data.footer) {
                mouseClick(accept)
                compare(_acceptedSpy.count, data.enable ? 1 : 0)
            }
            compare(_code.width, 384)
        }

        // Which rows the QR payment shows under the panel, and where the dividers fall.
        function test_qrRows_data() {
            return [
                { tag: "amount only", discount: 0, bonuses: 0, rows: [true, false, false], dividers: [false, false] },
                { tag: "with a discount", discount: 5000, bonuses: 0, rows: [true, true, false], dividers: [false, false] },
                { tag: "with bonuses", discount: 0, bonuses: 30, rows: [true, false, true], dividers: [false, true] },
                { tag: "discount and bonuses", discount: 5000, bonuses: 30, rows: [true, true, true], dividers: [true, true] }
            ]
        }

        function test_qrRows(data) {
            _qr.discountValue = data.discount
            _qr.paymentBonuses = data.bonuses
            _qr.open()
            tryCompare(_qr, "opened", true)
            const rows = ["paymentqr.total", "paymentqr.discount", "paymentqr.bonuses"].map(
                name => findChild(_qr.contentItem, name))
            compare(rows.map(row => row.visible), data.rows)
            compare(rows.slice(0, 2).map(row => row.dividerVisible), data.dividers)
            verify(!rows[2].dividerVisible)
            compare(findChild(rows[0], "info.value").text, "1 234,56")
            compare(findChild(rows[1], "info.value").text, Utils.formatMoney(data.discount))
            compare(findChild(rows[2], "info.value").text, "+ " + data.bonuses)
            verify(!findChild(rows[2], "info.currency").visible)
            verify(findChild(_qr.contentItem, "paymentqr.logo").status === Image.Ready)
            compare(_qr.width, 428)
            if (data.discount > 0 && data.bonuses > 0)
                screenshot("PaymentQrDialog")
        }

        // The layer behind a dialog dims the window and blurs it only while effects are on.
        function test_dimmedBehind_data() {
            return [
                { tag: "code, effects on", dialog: "code", effects: true },
                { tag: "code, effects off", dialog: "code", effects: false },
                { tag: "qr, effects on", dialog: "qr", effects: true },
                { tag: "qr, effects off", dialog: "qr", effects: false }
            ]
        }

        function test_dimmedBehind(data) {
            const dialog = data.dialog === "code" ? _code : _qr
            const effects = UiSettings.isEnabledEffects
            UiSettings.isEnabledEffects = data.effects
            dialog.open()
            tryCompare(dialog, "opened", true)
            const layers = Array.prototype.filter.call(dialog.parent.children,
                                                       child => child.backgroundItem === _root && child.visible)
            compare(layers.length, 1)
            compare(layers[0].width, _root.width)
            compare(layers[0].children[0].visible, data.effects)
            verify(Qt.colorEqual(layers[0].children[1].color, "#AA000000"))
            UiSettings.isEnabledEffects = effects
        }

        function test_codeScreenshot() {
            _code.body = "Код придёт клиенту в приложении банка"
            openCode()
            screenshot("CodeInputDialog")
            _code.body = ""
        }
    }
}
