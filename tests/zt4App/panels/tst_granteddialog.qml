import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../Reference.js" as Reference

// The dialog that takes another user's PIN: what it reports and what it shows, with the
// window's answers played by the test.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    GrantedDialog {
        id: _dialog

        backgroundItem: _root
    }

    SignalSpy { id: _pins; target: _dialog; signalName: "pinInputed" }
    SignalSpy { id: _rejects; target: _dialog; signalName: "rejectClicked" }

    Zt4TestCase {
        id: _case

        name: "GrantedDialog"
        when: windowShown

        function screenshot(name) {
            // The runner sits in the build's tests folder.
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            const before = Theme.theme
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                try {
                    grabImage(_root).save(build + "/screenshots/" + name + "-" + theme + ".png")
                } catch (error) {
                    console.warn(error)
                }
            }
            Theme.theme = before
        }

        function part(name) {
            return findChild(_dialog.contentItem, name)
        }

        function box(index) {
            return findChild(part("granteddialog.code"), "otp.box" + index)
        }

        function key(name) {
            const pad = part("granteddialog.numpad")
            const found = findChild(pad, name)
            verify(found, name)
            return found
        }

        function tapDigits(digits) {
            for (const digit of digits)
                mouseClick(key("numpad.key" + digit))
        }

        // As the window does on a request of the user access service.
        function init() {
            _dialog.errorText = ""
            _dialog.clear()
            _dialog.open()
            tryCompare(_dialog, "opened", true)
            _pins.clear()
            _rejects.clear()
        }

        function cleanup() {
            _dialog.close()
            tryCompare(_dialog, "visible", false)
        }

        function test_layout() {
            compare(part("granteddialog.title").text, "Для подтверждения доступа введите код авторизации")
            const cancel = findChild(_dialog.contentItem, "statusdialog.reject_button")
            verify(cancel.visible)
            compare(cancel.text, "Отмена")
            verify(!findChild(_dialog.contentItem, "statusdialog.accept_button").visible)
            verify(!part("granteddialog.errorline").visible)
            verify(!findChild(part("granteddialog.numpad"), "numpad.keyComma").visible)
            screenshot("GrantedDialog")
        }

        // Escape and a press outside leave the question open; only the cancel button gives up.
        function test_onlyCancelCloses() {
            keyClick(Qt.Key_Escape)
            mouseClick(_root, 10, 10)
            // Whatever the presses posted has run once a call posted after them has.
            let turned = false
            Qt.callLater(() => { turned = true })
            tryVerify(() => turned, 30000)
            verify(_dialog.opened)
            compare(_rejects.count, 0)
            mouseClick(findChild(_dialog.contentItem, "statusdialog.reject_button"))
            compare(_rejects.count, 1)
        }

        // Every digit is masked as it lands; the fourth reports the code once, and digits
        // tapped while the window checks it are refused.
        function test_oneReportPerCode() {
            tapDigits("1")
            compare(box(0).text, "•")
            tapDigits("234")
            for (let i = 0; i < 4; ++i)
                compare(box(i).text, "•")
            compare(_pins.count, 1)
            compare(_pins.signalArguments[0][0], "1234")
            tapDigits("5")
            compare(_pins.count, 1)
            // Keys of the machine's keyboard type nothing.
            _dialog.clear()
            keyClick(Qt.Key_7)
            compare(box(0).text, "")
        }

        // A refused code: the text in red under red boxes, then empty boxes and no text after the
        // shake and the pause (no sooner than a reference a little shorter, started before them);
        // the next code is reported again.
        function test_refusedCode() {
            tapDigits("9999")
            compare(_pins.count, 1)
            const reference = Reference.start(_case, _root, 1300)
            let referenceAtCleared
            const cleared = () => {
                if (_dialog.errorText === "" && referenceAtCleared === undefined)
                    referenceAtCleared = reference.ranOut
            }
            _dialog.errorTextChanged.connect(cleared)
            _dialog.errorText = "Неверный пин"
            _dialog.errorCode()
            verify(part("granteddialog.errorline").visible)
            compare(part("granteddialog.errorlabel").text, "Неверный пин")
            verify(part("granteddialog.code").isError)
            screenshot("GrantedDialog-error")
            // Digits during the error display are refused, and report nothing.
            tapDigits("1")
            compare(_pins.count, 1)
            tryCompare(_dialog, "errorText", "", 30000)
            _dialog.errorTextChanged.disconnect(cleared)
            verify(referenceAtCleared, "the error was cleared before the shake and the pause were over")
            verify(!part("granteddialog.errorline").visible)
            verify(!part("granteddialog.code").isError)
            compare(box(0).text, "")
            tapDigits("1111")
            compare(_pins.count, 2)
            compare(_pins.signalArguments[1][0], "1111")
        }

        // The delete key hides the text at once; the boxes stay red until the sequence ends.
        function test_deleteDuringError() {
            tapDigits("1234")
            _dialog.errorText = "Неверный пин"
            _dialog.errorCode()
            mouseClick(findChild(part("granteddialog.numpad"), "numpad.keyDelete"))
            compare(_dialog.errorText, "")
            verify(!part("granteddialog.errorline").visible)
            verify(part("granteddialog.code").isError)
            tryVerify(() => !part("granteddialog.code").isError, 30000)
            compare(box(0).text, "")
        }
    }
}
