import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The on-screen keyboard in a window of its own with the main window's focus handler: a focused text
// field or text area gets the keyboard dialog.
Item {
    id: _root

    ApplicationWindow {
        id: _window

        property bool useVirtualKeyboard: true

        width: 1280
        height: 776
        visible: true
        font.family: "Onest"
        color: Theme.colorBackgroundMain

        onActiveFocusItemChanged: {
            if (_window.useVirtualKeyboard && activeFocusItem)
                _dialog.attach(activeFocusItem)
        }

        // Takes the focus away from the fields between the cases.
        Item {
            id: _elsewhere

            focus: true
        }

        Column {
            x: 24
            y: 24
            spacing: 8

            ZTTextInput {
                id: _plain

                headerText: "Имя"
            }

            // Whole roubles only: "10,5" is not a sum this field takes.
            ZTTextInput {
                id: _money

                headerText: "Сумма"
                textField.validator: RegularExpressionValidator {
                    regularExpression: /^\d{0,6}$/
                }
            }

            ZTTextInput {
                id: _short

                textField.maximumLength: 3
            }

            ZTTextInput {
                id: _masked

                inputMask: "99.99.9999;_"
            }

            ZTTextInput {
                id: _hinted
            }

            ZTTextInput {
                id: _secret

                echoMode: TextInput.Password
            }

            ZTTextArea {
                id: _area

                areaHeight: 60
            }
        }

        ZTKeyboardButton {
            id: _lone

            x: 600
            y: 24
            width: 60
            text: "Очень длинная надпись"
        }

        ZTKeyboardDialog {
            id: _dialog

            backgroundItem: _window.contentItem
        }
    }

    Zt4TestCase {
        id: _case

        name: "Keyboard"
        when: _window.visible

        readonly property var preview: findChild(_dialog.contentItem, "keyboarddialog.preview")
        readonly property var keyboard: findChild(_dialog.contentItem, "keyboarddialog.keyboard")
        readonly property var numpad: findChild(_dialog.contentItem, "keyboarddialog.numpad")

        function key(name) {
            const found = findChild(_dialog.contentItem, "key." + name) || findChild(_dialog.contentItem, "numpad." + name)
            verify(found, "no key " + name)
            return found
        }

        // Keys made anew (a language or a page) are placed with the next frame.
        function tap(name) {
            waitForRendering(_window.contentItem)
            mouseClick(key(name))
        }

        // Focus moves away first, so that the field is attached anew.
        function focusField(field, text) {
            // A held press leaves the test's own window active; the keyboard's window takes it back.
            _window.requestActivate()
            tryCompare(_window, "active", true)
            _elsewhere.forceActiveFocus()
            if (_dialog.opened)
                _dialog.close()
            tryCompare(_dialog, "visible", false)
            field.text = text
            field.forceActiveFocus()
            tryCompare(_dialog, "opened", true)
            // The keys are laid out with the next frame.
            tryVerify(function () { return key("enter").mapToItem(null, 0, 0).y < key("space").mapToItem(null, 0, 0).y + 1
                                            && key("Й").mapToItem(null, 0, 0).y < key("space").mapToItem(null, 0, 0).y }, 30000)
        }

        function init() {
            _window.useVirtualKeyboard = true
            keyboard.isUpper = false
            keyboard.isForeveUpper = false
            keyboard.isDig = false
            keyboard.currentCode = "ru-RU"
            _plain.textField.inputMethodHints = Qt.ImhNone
            _hinted.textField.inputMethodHints = Qt.ImhNone
        }

        function cleanup() {
            _elsewhere.forceActiveFocus()
            _dialog.close()
            tryCompare(_dialog, "visible", false)
        }

        function test_enterWritesThePreview() {
            focusField(_plain.textField, "Ан")
            compare(_dialog.textInput, _plain.textField)
            compare(preview.text, "Ан")
            compare(preview.textArea.cursorPosition, 2)
            verify(preview.textArea.cursorVisible)
            tap("Н")
            tap("А")
            compare(preview.text, "Анна")
            compare(_plain.text, "Ан", "nothing reaches the field before Enter")
            tap("enter")
            tryCompare(_dialog, "visible", false)
            compare(_plain.text, "Анна")
            verify(!_plain.textField.activeFocus)
            verify(_window.contentItem.activeFocus)
        }

        function test_emptyPreviewClearsTheField() {
            focusField(_plain.textField, "abc")
            for (let i = 0; i < 3; ++i)
                tap("backspace")
            compare(preview.text, "")
            tap("enter")
            tryCompare(_dialog, "visible", false)
            compare(_plain.text, "")
        }

        function test_shiftAndCapsLock() {
            focusField(_plain.textField, "")
            const shift = key("shift")
            verify(shift.icon.indexOf("caps-white") >= 0)
            tap("shift")
            compare(keyboard.isUpper, true)
            verify(shift.icon.indexOf("caps-filled-white") >= 0)
            compare(key("Я").text, "Я")
            tap("Я")
            compare(keyboard.isUpper, false, "shift is one-shot")
            verify(shift.icon.indexOf("caps-white") >= 0)
            tap("Я")
            compare(preview.text, "Яя")

            mouseDoubleClickSequence(shift)
            compare(keyboard.isForeveUpper, true)
            compare(keyboard.isUpper, false)
            verify(shift.icon.indexOf("caps-filled-line-white") >= 0)
            tap("Ч")
            tap("Ч")
            compare(preview.text, "ЯяЧЧ", "caps lock stays on")
            // The test's presses carry their own times, each click a double-click interval past the
            // one before: this press is one tap, however soon it comes.
            tap("shift")
            compare(keyboard.isForeveUpper, false)
            compare(keyboard.isUpper, false)
            tap("Ч")
            compare(preview.text, "ЯяЧЧч")
        }

        function test_pagesAndLanguage() {
            focusField(_plain.textField, "")
            tap("page")
            compare(keyboard.currentKeyboard, "dig")
            verify(!key("shift").visible, "no shift on the digits page")
            compare(key("page").text, "AБВ")
            tap("1")
            tap("@")
            // The language chosen on the digits page is the letters' language when they come back.
            tap("globe")
            const popup = findChild(key("globe"), "keyboard.language_popup")
            tryCompare(popup, "opened", true)
            compare(popup.height, 50)
            verify(!findChild(popup.contentItem, "languagepopup.flickable").interactive)
            mouseClick(findChild(popup.contentItem, "language.en-US"))
            tryCompare(popup, "visible", false)
            compare(keyboard.currentCode, "en-US")
            compare(keyboard.currentKeyboard, "dig", "a language choice keeps the page")
            tap("page")
            compare(key("page").text, "?123")
            verify(key("shift").visible)
            tap("q")
            tap("comma")
            tap("space")
            tap("dot")
            compare(preview.text, "1@q, .")
        }

        function test_insertAtTheCursorOverASelection() {
            focusField(_plain.textField, "hello")
            keyboard.currentCode = "en-US"
            preview.textArea.select(1, 3)
            compare(preview.textArea.selectedText, "el")
            tap("x")
            compare(preview.text, "helxlo", "the key goes in at the cursor and the selected text stays")
            compare(preview.textArea.cursorPosition, 4)
            preview.textArea.select(1, 3)
            tap("backspace")
            compare(preview.text, "hexlo", "backspace takes the one character before the cursor")
            compare(preview.textArea.selectedText, "")
            compare(preview.textArea.cursorPosition, 2)
            preview.textArea.cursorPosition = 0
            tap("backspace")
            compare(preview.text, "hexlo", "nothing before the cursor, nothing deleted")
        }

        function test_nothingWrittenWithoutEnter_data() {
            return [
                { tag: "escape" },
                { tag: "tap above the keyboard" },
                { tag: "hide-keyboard icon" }
            ]
        }

        function test_nothingWrittenWithoutEnter(data) {
            focusField(_plain.textField, "старый")
            tap("Х")
            compare(preview.text, "старыйх")
            if (data.tag === "escape") {
                // The preview takes the focus when tapped; Escape then reaches the dialog.
                mouseClick(preview.textArea)
                verify(preview.textArea.activeFocus)
                compare(_dialog.textInput, _plain.textField, "the preview is never attached to itself")
                keyClick(Qt.Key_Escape)
            } else if (data.tag === "tap above the keyboard") {
                mouseClick(findChild(_dialog.contentItem, "keyboarddialog.cancel_area"), 100, 100)
            } else {
                mouseClick(findChild(_dialog.contentItem, "keyboarddialog.hide"))
            }
            tryCompare(_dialog, "visible", false)
            compare(_plain.text, "старый")
            // Back in the field, the preview shows the field's text, not the dropped edit.
            focusField(_plain.textField, _plain.text)
            compare(preview.text, "старый")
        }

        function test_hintsPickTheKeypad_data() {
            return [
                { tag: "digits only", hints: Qt.ImhDigitsOnly, numpad: true, caps: true, upper: false },
                { tag: "digits and more", hints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText, numpad: false, caps: true, upper: false },
                { tag: "upper case only", hints: Qt.ImhUppercaseOnly, numpad: false, caps: false, upper: true },
                { tag: "lower case only", hints: Qt.ImhLowercaseOnly, numpad: false, caps: false, upper: false },
                { tag: "none", hints: Qt.ImhNone, numpad: false, caps: true, upper: false }
            ]
        }

        function test_hintsPickTheKeypad(data) {
            _hinted.textField.inputMethodHints = data.hints
            focusField(_hinted.textField, "")
            compare(numpad.visible, data.numpad)
            compare(keyboard.visible, !data.numpad)
            compare(keyboard.enableCaps, data.caps)
            compare(keyboard.isForeveUpper, data.upper)
            compare(key("shift").enabled, data.caps)
            if (data.numpad) {
                tap("7")
                tap("-")
                tap("0")
                compare(preview.text, "7-0")
            } else {
                tap("shift")
                tap("Ж")
                compare(preview.text, data.upper ? "Ж" : data.caps ? "Ж" : "ж")
            }
            // The next plain field gets the user's own caps lock back, off here.
            _hinted.textField.inputMethodHints = Qt.ImhNone
            focusField(_plain.textField, "")
            compare(keyboard.isForeveUpper, false)
        }

        function test_fieldRefusal_data() {
            return [
                { tag: "validator", field: _money, before: "7", typed: "10,5", taken: false, after: "7" },
                { tag: "validator takes digits", field: _money, before: "7", typed: "105", taken: true, after: "105" },
                { tag: "length", field: _short, before: "ab", typed: "abcd", taken: false, after: "ab" },
                { tag: "mask", field: _masked, before: "", typed: "12032024", taken: true, after: "12.03.2024" },
                { tag: "mask refuses letters", field: _masked, before: "01.01.2020", typed: "ab", taken: false, after: "01.01.2020" },
                { tag: "text area", field: _area, before: "", typed: "строка", taken: true, after: "строка" }
            ]
        }

        // Enter writes as typing would: what the field refuses leaves its text and the keyboard open.
        function test_fieldRefusal(data) {
            const field = data.field.textField || data.field.textArea
            focusField(field, data.before)
            preview.text = data.typed
            preview.textArea.cursorPosition = data.typed.length
            tap("enter")
            compare(data.field.text, data.after)
            if (data.taken) {
                tryCompare(_dialog, "visible", false)
                verify(!preview.isError)
            } else {
                verify(_dialog.opened, "a refused text keeps the keyboard open")
                verify(preview.isError)
                compare(preview.text, data.typed)
                tap("backspace")
                verify(!preview.isError, "the next edit clears the error")
            }
        }

        function test_secretFieldShowsDots() {
            focusField(_secret.textField, "1234")
            compare(preview.text, "1234")
            verify(Qt.colorEqual(preview.textArea.color, "transparent"))
            const theme = Theme.theme
            for (const each of ["dark", "light"]) {
                Theme.theme = each
                waitForRendering(_window.contentItem)
                grabImage(_window.contentItem).save(_case.shots() + "/ZTKeyboardDialog-secret-" + each + ".png")
            }
            Theme.theme = theme
        }

        // A key acts on the press; a double tap gives its events in the order a user's fingers do.
        function test_keyEvents() {
            const events = []
            const handlers = {
                "clicked": function () { events.push("clicked") },
                "released": function () { events.push("released") },
                "doubleClicked": function () { events.push("doubleClicked") }
            }
            for (const name in handlers)
                _lone[name].connect(handlers[name])
            _window.requestActivate()
            tryCompare(_window, "active", true)
            mouseDoubleClickSequence(_lone)
            compare(events, ["clicked", "released", "clicked", "doubleClicked", "released"])
            events.length = 0
            // A press that slides off: clicked at once, the pressed colour gone outside, released at the end.
            mousePress(_lone)
            compare(events, ["clicked"])
            verify(Qt.colorEqual(_lone.color, Theme.colorBrand))
            mouseMove(_lone, _lone.width + 40, _lone.height / 2)
            verify(Qt.colorEqual(_lone.color, _lone.backgroundColor))
            mouseRelease(_lone, _lone.width + 40, _lone.height / 2)
            compare(events, ["clicked", "released"])
            for (const name in handlers)
                _lone[name].disconnect(handlers[name])
            _lone.type = "second"
            verify(Qt.colorEqual(_lone.backgroundColor, Theme.colorBackgroundAdditive))
            _lone.type = "primary"
            verify(Qt.colorEqual(_lone.backgroundColor, Theme.colorBackgroundPrimary))
        }

        function test_switchedOff() {
            _window.useVirtualKeyboard = false
            _elsewhere.forceActiveFocus()
            _plain.textField.forceActiveFocus()
            verify(!_dialog.visible)
        }

        function test_backspaceRepeats() {
            focusField(_plain.textField, "abcdefghijklmnop")
            const backspace = key("backspace")
            const repeat = findChild(keyboard, "keyboard.remove_repeat")
            mousePress(backspace)
            compare(preview.text, "abcdefghijklmno", "the press deletes one character at once")
            tryVerify(function () { return repeat.running }, 30000, "holding starts the repeat")
            tryCompare(preview, "text", "", 30000)
            compare(preview.textArea.cursorPosition, 0)
            mouseRelease(backspace)
            verify(!repeat.running, "release stops the repeat")
            preview.text = "xyz"
            preview.textArea.cursorPosition = 3
            // The numpad's backspace repeats the same way.
            const numpadRepeat = findChild(numpad, "numpad.remove_repeat")
            verify(numpadRepeat)
            compare(numpadRepeat.interval, 50)
        }

        function shots() {
            const runner = Qt.application.arguments[0]
            return (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/../screenshots"
        }

        function test_screenshots_data() {
            return [{ tag: "letters" }, { tag: "digits" }, { tag: "numpad" }, { tag: "language" }]
        }

        function test_screenshots(data) {
            const before = Theme.theme
            _hinted.textField.inputMethodHints = data.tag === "numpad" ? Qt.ImhDigitsOnly : Qt.ImhNone
            focusField(_hinted.textField, "Иван Петров")
            keyboard.isDig = data.tag === "digits"
            if (data.tag === "language") {
                tap("globe")
                tryCompare(findChild(key("globe"), "keyboard.language_popup"), "opened", true)
            }
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_window.contentItem)
                grabImage(_window.contentItem).save(_case.shots() + "/ZTKeyboardDialog-" + data.tag + "-" + theme + ".png")
            }
            Theme.theme = before
        }
    }
}
