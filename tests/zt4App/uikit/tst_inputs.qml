import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 800
    height: 800

    ZTPhoneInput {
        id: _phone

        model: [
            { "country": "Россия", "code": "+7", "flag": "ru.svg" },
            { "country": "Армения", "code": "+374", "flag": "am.svg" },
            { "country": "Беларусь", "code": "+375", "flag": "by.svg" }
        ]
    }

    ZTPhoneInput {
        id: _bare

        y: 200
    }

    ZTTextInput {
        id: _field

        x: 400
        headerText: "   "
        footerText: "Поле обязательно к заполнению"
    }

    SignalSpy {
        id: _editedSpy

        target: _field
        signalName: "textEdited"
    }

    ZTTextArea {
        id: _area

        x: 400
        y: 200
        headerText: "  "
    }

    ZTPlainTextInput {
        id: _plain

        x: 400
        y: 600
        placeholderText: "Домен"
        footerText: "Обязательное поле"
    }

    ZTOTPInput {
        id: _otp

        y: 400
    }

    SignalSpy {
        id: _filledSpy

        target: _otp
        signalName: "filled"
    }

    Item {
        id: _logo

        y: 600
        width: 100
        height: 100

        ZTClickCounter {
            id: _counter
        }
    }

    SignalSpy {
        id: _triggeredSpy

        target: _counter
        signalName: "triggered"
    }

    Component {
        id: _timerComponent

        Timer {}
    }

    Zt4TestCase {
        id: _case

        name: "Inputs"
        when: windowShown

        // Waits for a timer of this interval started now: a timer of the same clock with a shorter
        // interval, started before it, has fired by then, however late the ticks come.
        function outlast(interval) {
            const timer = createTemporaryObject(_timerComponent, _case, { "interval": interval })
            let fired = false
            timer.triggered.connect(() => { fired = true })
            timer.start()
            tryVerify(() => fired, 30000)
        }

        function typeDigits(input, digits) {
            for (const digit of digits)
                input.text = input.text + digit
        }

        function init() {
            _phone.chooseRow(0)
            _otp.reset()
            _otp.isError = false
            _otp.maskInterval = 500
            _filledSpy.clear()
            _triggeredSpy.clear()
            _counter.clickCount = 0
            _counter.clickCountRequired = 5
        }

        function test_phoneFormatting_data() {
            return [
                { tag: "leading eight", digits: "89991234567", expected: "+7(999)123-45-67", row: 0 },
                { tag: "leading nine", digits: "9991234567", expected: "+7(999)123-45-67", row: 0 },
                { tag: "twelfth digit dropped", digits: "899912345678", expected: "+7(999)123-45-67", row: 0 },
                { tag: "belarus", digits: "375291234567", expected: "+375(29)123-45-67", row: 2 },
                { tag: "armenia", digits: "37412345678", expected: "+374(12)345-67-8", row: 1 },
                { tag: "three seven waits", digits: "37", expected: "+37", row: 0 },
                { tag: "three alone", digits: "3", expected: "+3", row: 0 }
            ]
        }

        function test_phoneFormatting(data) {
            _phone.reset()
            compare(_phone.text, "+")
            typeDigits(_phone, data.digits)
            compare(_phone.text, data.expected)
            compare(_phone.currentRow, data.row)
        }

        function test_countryFollowsDigits() {
            _phone.reset()
            typeDigits(_phone, "375291234567")
            compare(_phone.currentFlag, "qrc:/icons/flags/by.svg")
            _phone.text = "+7999"
            compare(_phone.currentRow, 0)
            compare(_phone.currentFlag, "qrc:/icons/flags/ru.svg")
            _phone.chooseRow(1)
            compare(_phone.text, "+374")
            compare(_phone.currentFlag, "qrc:/icons/flags/am.svg")
        }

        function test_noCountryList() {
            _bare.reset()
            typeDigits(_bare, "89991234567")
            compare(_bare.text, "+8(999)123-45-67")
            verify(!_bare.isValid())
            _bare.reset()
            typeDigits(_bare, "375291234567")
            compare(_bare.text, "+375(29)123-45-67")
            compare(_bare.currentFlag, "qrc:/icons/flags/ru.svg")
            compare(_bare.currentRow, -1)
        }

        function test_isValid_data() {
            return [
                { tag: "russian complete", text: "+7(999)123-45-67", valid: true },
                { tag: "belarus complete", text: "+375(29)123-45-67", valid: true },
                { tag: "armenia complete", text: "+374(12)345-67-8", valid: true },
                { tag: "belarus short", text: "+375(29)123-45-6", valid: false },
                { tag: "russian short", text: "+7(999)123-45-6", valid: false },
                { tag: "bare plus", text: "+", valid: false }
            ]
        }

        function test_isValid(data) {
            _phone.text = data.text
            compare(_phone.text, data.text)
            compare(_phone.isValid(), data.valid)
        }

        function test_clearPhoneAndCross() {
            _phone.text = "+7(999)123-45-67"
            compare(_phone.clearPhone(), "+79991234567")
            compare(_phone.afterIcon, "qrc:/icons/exit-white.svg")
            _phone.afterIconClicked()
            compare(_phone.text, "+")
            compare(_phone.afterIcon, "qrc:/icons/exit-white.svg")
        }

        function test_otpFilledOncePerCode() {
            for (const digit of "1234")
                _otp.addLetter(digit)
            compare(_filledSpy.count, 1)
            verify(_otp.isFull())
            _otp.addLetter("5")
            compare(_otp.password, "1234")
            compare(_filledSpy.count, 1)
            _otp.popLetter()
            _otp.addLetter("9")
            compare(_otp.password, "1239")
            compare(_filledSpy.count, 2)
        }

        function test_otpMasking() {
            _otp.addLetter("1")
            const first = findChild(_otp, "otp.box0")
            compare(first.text, "1")
            // The next letter masks it at once, long before its own time is up.
            _otp.addLetter("2")
            compare(first.text, "•")
            const second = findChild(_otp, "otp.box1")
            compare(second.text, "2")
            tryCompare(second, "text", "•", 30000)
        }

        function test_otpMaskedAtOnce() {
            _otp.maskInterval = 0
            _otp.addLetter("7")
            compare(findChild(_otp, "otp.box0").text, "•")
        }

        function test_otpBorders() {
            const box = index => findChild(_otp, "otp.box" + index).background
            compare(box(0).border.width, 0)
            compare(box(1).border.width, 0)
            _otp.addLetter("1")
            compare(box(1).border.width, 1)
            verify(Qt.colorEqual(box(1).border.color, Theme.colorBrand))
            compare(box(2).border.width, 0)
            _otp.isError = true
            for (let i = 0; i < 4; ++i) {
                compare(box(i).border.width, 1)
                verify(Qt.colorEqual(box(i).border.color, Theme.colorRed))
            }
            _otp.popLetter()
            _otp.popLetter()
            compare(_otp.password, "")
        }

        function test_textInputEditSignals() {
            _field.text = "из программы"
            _field.isError = true
            outlast(600)
            compare(_editedSpy.count, 0)
            verify(_field.isError)
            compare(_field.headerLabel.height, 0)
            _field.textField.forceActiveFocus()
            _field.textField.selectAll()
            for (const ch of "abc")
                keyClick(ch)
            verify(!_field.isError)
            compare(_editedSpy.count, 0)
            tryCompare(_editedSpy, "count", 1, 30000)
            outlast(600)
            compare(_editedSpy.count, 1)
            _field.reset()
            compare(_field.text, "")
            verify(_field.isEmpty)
        }

        function test_textAreaHeaderAndError() {
            compare(_area.headerLabel.height, 0)
            compare(_area.textArea.y, 0)
            _area.text = "строка"
            _area.clearArea()
            compare(_area.text, "")
            _area.isError = true
            compare(_area.textArea.background.border.width, 1)
            verify(Qt.colorEqual(_area.textArea.background.border.color, Theme.colorRed))
            _area.isError = false
        }

        // A typed comment is drawn in the text colour, in both themes; only the placeholder is dimmed.
        function test_textAreaTypedTextColour() {
            _area.placeholderText = "Ваш комментарий"
            _area.textArea.forceActiveFocus()
            for (const ch of "bez luka")
                keyClick(ch)
            compare(_area.text, "bez luka")
            const before = Theme.theme
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                verify(Qt.colorEqual(_area.textArea.color, Theme.colorTextPrimary), theme)
            }
            // The light theme draws both in one grey; the dark one tells them apart.
            verify(!Qt.colorEqual(_area.textArea.color, _area.textArea.placeholderTextColor))
            Theme.theme = before
            _area.clearArea()
            _area.placeholderText = ""
            _area.textArea.focus = false
        }

        // The hint shows, laid out, only while the field is in error; hidden it holds no text.
        function test_plainInputHintOnlyInError() {
            const hint = findChild(_plain, "textinput.footer")
            verify(hint)
            verify(!hint.visible)
            compare(hint.text, "")
            _plain.isError = true
            verify(hint.visible)
            compare(hint.text, "Обязательное поле")
            _plain.isError = false
            compare(hint.text, "")
        }

        function test_clickCounter() {
            for (let i = 0; i < 5; ++i)
                mouseClick(_logo)
            compare(_triggeredSpy.count, 1)
            compare(_counter.clickCount, 0)
            mouseClick(_logo)
            compare(_counter.clickCount, 1)
            for (let i = 0; i < 4; ++i)
                mouseClick(_logo)
            compare(_triggeredSpy.count, 2)
        }

        function test_clickCounterSeriesDropsAfterPause() {
            for (let i = 0; i < 4; ++i)
                mouseClick(_logo)
            tryCompare(_counter, "clickCount", 0, 30000)
            mouseClick(_logo)
            compare(_counter.clickCount, 1)
            compare(_triggeredSpy.count, 0)
            _counter.clickCountRequired = 1
            mouseClick(_logo)
            compare(_triggeredSpy.count, 1)
        }
    }
}
