import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 900
    height: 600

    property var signals: []

    ListModel {
        id: _model

        ListElement {
            typeRole: "cash"; nameRole: "Наличные"; iconRole: ""; valueRole: 150000; isFiscalRole: true
            isSelectedRole: true; isCurrentRole: true; isNewInputRole: true; stateRole: "enable"
            acquiringEnabledRole: false; acquiringNameRole: ""
        }
        ListElement {
            typeRole: "cashless"; nameRole: "Безналичные"; iconRole: ""; valueRole: 0; isFiscalRole: true
            isSelectedRole: false; isCurrentRole: false; isNewInputRole: true; stateRole: "disable"
            acquiringEnabledRole: true; acquiringNameRole: "Сбер"
        }
    }

    // The payment list's part: roles in, every signal written back into the model.
    ListView {
        id: _list

        width: 800
        height: 300
        model: _model
        delegate: PaymentTypeDelegate {
            id: _delegate

            required property int index
            required property string typeRole
            required property string nameRole
            required property string iconRole
            required property int valueRole
            required property bool isFiscalRole
            required property bool isSelectedRole
            required property bool isCurrentRole
            required property bool isNewInputRole
            required property string stateRole
            required property bool acquiringEnabledRole
            required property string acquiringNameRole

            width: ListView.view.width
            type: typeRole
            icon: iconRole
            title: nameRole
            value: valueRole
            currency: "₽"
            isFiscal: isFiscalRole
            isSelected: isSelectedRole
            isCurrent: isCurrentRole
            isNewInput: isNewInputRole
            state: stateRole
            acquiringEnabled: acquiringEnabledRole
            acquiringName: acquiringNameRole
            onSetIsAdd: flag => _root.signals.push("setIsAdd " + flag)
            onSetValue: value => {
                _root.signals.push("setValue " + value)
                if (isNewInputRole && value !== valueRole)
                    _model.setProperty(index, "isNewInputRole", false)
                _model.setProperty(index, "valueRole", value)
            }
            onAddValue: value => {
                _root.signals.push("addValue " + value)
                _model.setProperty(index, "valueRole", valueRole + value)
            }
            onSetNewInput: flag => {
                _root.signals.push("setNewInput " + flag)
                _model.setProperty(index, "isNewInputRole", flag)
            }
            onSoftClear: {
                _root.signals.push("softClear")
                _model.setProperty(index, "valueRole", 0)
            }
            onClear: {
                _root.signals.push("clear")
                _model.setProperty(index, "valueRole", 0)
                _model.setProperty(index, "isSelectedRole", false)
            }
            onClicked: {
                _model.setProperty(index, "isNewInputRole", true)
                _model.setProperty(index, "isSelectedRole", true)
                _model.setProperty(index, "isCurrentRole", true)
            }
        }
    }

    Zt4TestCase {
        id: _case

        name: "PaymentTypeDelegate"
        when: windowShown

        function line(row) {
            _list.forceLayout()
            return _list.itemAtIndex(row === undefined ? 0 : row)
        }

        function press(key) {
            _root.signals = []
            if (key === "delete")
                line().popNumber()
            else if (key.startsWith("+"))
                line().sumValue(Number(key.slice(1)) * 100)
            else
                line().addNumber(key === "," ? "," : Number(key))
            return _root.signals.join("; ")
        }

        function start(value, newInput) {
            _model.setProperty(0, "valueRole", value)
            _model.setProperty(0, "isNewInputRole", newInput)
            _model.setProperty(0, "isCurrentRole", true)
            _model.setProperty(0, "isSelectedRole", true)
            line().isCentMode = line().calculateCentMode()
        }

        function test_workedExample() {
            start(150000, true)
            const steps = [
                ["7", "1 500,00", false, "setIsAdd true; setValue 700"],
                ["5", "7,00", false, "setIsAdd true; setValue 7500"],
                [",", "75,00", true, ""],
                ["3", "75,00", true, "setIsAdd true; setValue 7530"],
                ["9", "75,30", true, "setIsAdd true; setValue 7539"],
                ["1", "75,39", true, "setIsAdd true; setValue 7539"],
                ["delete", "75,39", true, "setIsAdd false; setValue 7530; setNewInput false"],
                ["delete", "75,30", true, "setIsAdd false; setValue 7500; setNewInput false"],
                ["delete", "75,00", false, "setIsAdd false; setValue 700; setNewInput false"],
                ["delete", "7,00", false, "setIsAdd false; setValue 0; setNewInput false"],
                ["delete", "0,00", false, ""],
                ["+100", "0,00", false, "setIsAdd true; addValue 10000"]
            ]
            for (const step of steps) {
                compare(findChild(line(), "payment.amount").text, step[1], "before " + step[0])
                compare(press(step[0]), step[3], step[0] + " on " + step[1])
                compare(line().isCentMode, step[2], "cent mode after " + step[0] + " on " + step[1])
            }
            compare(_model.get(0).valueRole, 10000)
        }

        function test_keys_data() {
            return [
                { tag: "first digit replaces, cent mode too", value: 150000, fresh: true, cent: true, keys: ["3"], expected: "setIsAdd true; setValue 300" },
                { tag: "leading zero vanishes", value: 0, fresh: false, cent: false, keys: ["0"], expected: "setIsAdd true; setValue 0" },
                { tag: "digit on zero", value: 0, fresh: false, cent: false, keys: ["4"], expected: "setIsAdd true; setValue 400" },
                { tag: "kopecks never start with zero", value: 1200, fresh: false, cent: false, keys: [",", "0"], expected: "setIsAdd true; setValue 1200" },
                { tag: "then the tens", value: 1200, fresh: false, cent: false, keys: [",", "0", "5"], expected: "setIsAdd true; setValue 1250" },
                { tag: "backspace ignores group spaces", value: 123400, fresh: false, cent: false, keys: ["delete"], expected: "setIsAdd false; setValue 12300; setNewInput false" },
                { tag: "limit: a digit up to the maximum", value: 10000000, fresh: false, cent: false, keys: ["0"], expected: "setIsAdd true; setValue 100000000" },
                { tag: "limit: no whole digit past it", value: 100000000, fresh: false, cent: false, keys: ["1"], expected: "" },
                { tag: "limit: kopecks may pass it", value: 100000000, fresh: false, cent: false, keys: [",", "5"], expected: "setIsAdd true; setValue 100000050" },
                { tag: "preset up to the maximum", value: 99990000, fresh: false, cent: false, keys: ["+100"], expected: "setIsAdd true; addValue 10000" },
                { tag: "preset past the maximum", value: 99990001, fresh: false, cent: false, keys: ["+100"], expected: "" }
            ]
        }

        function test_keys(data) {
            start(data.value, data.fresh)
            line().isCentMode = data.cent
            let last = ""
            for (const key of data.keys)
                last = press(key)
            compare(last, data.expected)
        }

        function test_tapEndsCentMode() {
            start(7500, false)
            press(",")
            verify(line().isCentMode)
            mouseClick(line(), 30, 10)
            verify(_model.get(0).isNewInputRole)
            press("1")
            press("5")
            compare(findChild(line(), "payment.amount").text, "15,00")
        }

        function test_clearEndsCentMode() {
            start(7530, false)
            press(",")
            const clearButton = findChild(line(), "payment.clearButton")
            verify(clearButton.visible)
            _root.signals = []
            mouseClick(clearButton)
            compare(_root.signals.join("; "), "softClear")
            verify(!line().isCentMode)
            verify(!clearButton.visible)
            _model.setProperty(1, "valueRole", 500)
            _root.signals = []
            mouseClick(findChild(line(1), "payment.clearButton"))
            compare(_root.signals.join("; "), "clear")
        }

        function test_fiscalRow_data() {
            return [
                { tag: "enable", state: "enable", available: true, selected: true, shown: true, text: "Фискализация включена" },
                { tag: "disable", state: "disable", available: true, selected: true, shown: true, text: "Фискализация выключена" },
                { tag: "unavailable wins", state: "enable", available: false, selected: true, shown: true, text: "Фискализация недоступна" },
                { tag: "bonuses hidden", state: "bonuses", available: true, selected: true, shown: false, text: "" },
                { tag: "unselected hidden", state: "enable", available: true, selected: false, shown: false, text: "Фискализация включена" },
                { tag: "unknown key", state: "other", available: true, selected: true, shown: true, text: "" }
            ]
        }

        function test_fiscalRow(data) {
            _model.setProperty(0, "stateRole", data.state)
            _model.setProperty(0, "isSelectedRole", data.selected)
            line().availableFiscal = data.available
            compare(findChild(line(), "payment.fiscalRow").visible, data.shown)
            compare(findChild(line(), "payment.fiscalLabel").text, data.text)
            line().availableFiscal = true
        }

        function test_acquiringBadgeAndLook() {
            const card = line(1)
            verify(findChild(card, "payment.acquiringBadge").visible)
            compare(findChild(card, "payment.acquiringBadge").text, "Сбер")
            compare(card.opacity, 0.5)
            verify(!findChild(line(0), "payment.acquiringBadge").visible)
            compare(line(0).border.width, 2)
        }
    }
}
