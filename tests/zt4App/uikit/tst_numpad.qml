import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 600
    height: 800

    Numpad {
        id: _numpad
    }

    NumpadInput {
        id: _input

        y: 400
        title: "Вес"
        currency: "кг"
        numpad: _numpad
    }

    SignalSpy {
        id: _digitSpy

        target: _numpad
        signalName: "numpadClicked"
    }

    SignalSpy {
        id: _commaSpy

        target: _numpad
        signalName: "commaClicked"
    }

    SignalSpy {
        id: _deleteSpy

        target: _numpad
        signalName: "deleteClicked"
    }

    Zt4TestCase {
        id: _case

        name: "Numpad"
        when: windowShown

        function init() {
            _input.cash = ""
            _input.resetInput = false
            _input.reg = /^[0-9]{0,5}([,.][0-9]{0,3})?$/
            _numpad.attention = false
            _numpad.enableComma = true
            _numpad.enableDeleted = true
            _digitSpy.clear()
            _commaSpy.clear()
            _deleteSpy.clear()
        }

        function type(keys) {
            for (const key of keys)
                _input.addNumber(key === "," ? "," : Number(key))
        }

        function test_addNumber_data() {
            return [
                { tag: "zero gets its comma", start: "", keys: "0", expected: "0," },
                { tag: "comma on empty", start: "", keys: ",", expected: "0," },
                { tag: "sixth integer digit", start: "12345", keys: "6", expected: "12345" },
                { tag: "fourth decimal", start: "1,234", keys: "5", expected: "1,234" },
                { tag: "second separator", start: "1,2", keys: ",", expected: "1,2" },
                { tag: "a point counts as separator", start: "1.2", keys: ",", expected: "1.2" },
                { tag: "typed amount", start: "", keys: "12,5", expected: "12,5" },
                { tag: "zero after an emptied comma", start: "0", keys: "5", expected: "05" }
            ]
        }

        function test_addNumber(data) {
            _input.cash = data.start
            type(data.keys)
            compare(_input.cash, data.expected)
        }

        function test_popNumber() {
            _input.cash = "0,"
            _input.popNumber()
            compare(_input.cash, "0")
            _input.popNumber()
            _input.popNumber()
            compare(_input.cash, "")
        }

        function test_resetInput() {
            _input.cash = "2,5"
            _input.resetInput = true
            _input.popNumber()
            compare(_input.cash, "2,")
            verify(_input.resetInput)
            type("7")
            compare(_input.cash, "7")
            verify(!_input.resetInput)
        }

        function test_wholePiecesRule() {
            _input.reg = /^[1-9]{1}[0-9]{0,3}$/
            type("0")
            compare(_input.cash, "")
            type(",")
            compare(_input.cash, "")
            type("12")
            compare(_input.cash, "12")
        }

        function test_keysFollowTheInput() {
            mouseClick(findChild(_numpad, "numpad.key7"))
            mouseClick(findChild(_numpad, "numpad.keyComma"))
            mouseClick(findChild(_numpad, "numpad.key0"))
            compare(_digitSpy.count, 2)
            compare(_digitSpy.signalArguments[0][0], 7)
            verify(typeof _digitSpy.signalArguments[0][0] === "number")
            compare(_commaSpy.count, 1)
            compare(_input.cash, "7,0")
            mouseClick(findChild(_numpad, "numpad.keyDelete"))
            compare(_deleteSpy.count, 1)
            compare(_input.cash, "7,")
        }

        function test_attentionTakesOnlyZeroAndComma() {
            _numpad.attention = true
            mouseClick(findChild(_numpad, "numpad.key7"))
            mouseClick(findChild(_numpad, "numpad.keyDelete"))
            compare(_digitSpy.count, 0)
            compare(_deleteSpy.count, 0)
            mouseClick(findChild(_numpad, "numpad.key0"))
            mouseClick(findChild(_numpad, "numpad.keyComma"))
            compare(_digitSpy.count, 1)
            compare(_digitSpy.signalArguments[0][0], 0)
            compare(_commaSpy.count, 1)
        }

        function test_hiddenCommaKeepsItsCell() {
            const zero = findChild(_numpad, "numpad.key0")
            const xBefore = zero.x
            _numpad.enableComma = false
            // Laid out again by the next frame.
            verify(waitForRendering(_numpad, 30000))
            verify(!findChild(_numpad, "numpad.keyComma").visible)
            compare(zero.x, xBefore)
            _numpad.enableDeleted = false
            verify(!findChild(_numpad, "numpad.keyDelete").visible)
            compare(_numpad.width, 240)
            compare(_numpad.height, 328)
        }
    }
}
