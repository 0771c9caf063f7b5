import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1280
    height: 900

    property bool fiscal: true

    ListModel {
        id: _balances

        ListElement { textFieldType: "fiscal"; legalEntityName: "ООО Ромашка"; amount: 123456 }
        ListElement { textFieldType: "notfiscal"; legalEntityName: "Нефискальные деньги"; amount: 5000 }
        ListElement { textFieldType: "other"; legalEntityName: "Прочее"; amount: 0 }
    }

    // The cash balance dialog's part: roles in, the finished amount written back.
    ListView {
        id: _balanceList

        width: 600
        height: 300
        model: _balances
        delegate: CashBalanceDelegate {
            width: ListView.view.width - 12
            textFieldType: model.textFieldType
            legalEntityName: model.legalEntityName
            amount: model.amount
            currency: "₽"
            isFiscal: _root.fiscal
            onSetAmount: value => model.amount = value
        }
    }

    Column {
        id: _stats

        x: 700
        width: 400

        ShiftPaymentCategory {
            id: _payments

            title: "Наличные"
            totalMoney: 150000
            currency: "₽"
            payments: [{ "name": "Наличные", "total": 150000, "src": "qrc:/icons/success-green.svg" },
                       { "name": "Кухня", "total": 0, "src": "" }]
        }

        ShiftPaymentCategory {
            id: _replenishment

            title: "Внесение"
            currency: "₽"
        }
    }

    ZTStatusConnect {
        id: _status

        y: 400
        httpConnected: true
        mqttEnabled: false
        mqttConnected: true
    }

    UserProfile {
        id: _profile

        y: 500
        firstname: "Анна"
        lastname: "Петрова"
        post: "Кассир"
    }

    Zt4TestCase {
        id: _case

        name: "ShiftDelegates"
        when: windowShown

        function row(index) {
            _balanceList.forceLayout()
            return _balanceList.itemAtIndex(index)
        }

        function field(index) {
            return findChild(row(index), "balance.field")
        }

        function init() {
            _root.fiscal = true
            _balances.setProperty(0, "amount", 123456)
            _balances.setProperty(1, "amount", 5000)
        }

        function test_inputEnabled_data() {
            return [
                { tag: "fiscal off, fiscal row", fiscal: false, row: 0, enabled: false, text: "-" },
                { tag: "fiscal off, non-fiscal row", fiscal: false, row: 1, enabled: true, text: "50,00" },
                { tag: "fiscal off, other row", fiscal: false, row: 2, enabled: false, text: "-" },
                { tag: "fiscal on, fiscal row", fiscal: true, row: 0, enabled: true, text: "1 234,56" },
                { tag: "fiscal on, other row", fiscal: true, row: 2, enabled: true, text: "0,00" }
            ]
        }

        function test_inputEnabled(data) {
            _root.fiscal = data.fiscal
            compare(row(data.row).calculateInputEnabled(data.fiscal, _balances.get(data.row).textFieldType), data.enabled)
            compare(field(data.row).enabled, data.enabled)
            compare(field(data.row).text, data.text)
            compare(findChild(row(data.row), "balance.caption").visible, data.row === 0)
        }

        function test_finishedAmount_data() {
            return [
                { tag: "comma", typed: "12,5", expected: 1250 },
                { tag: "small kopecks", typed: "0,29", expected: 29 },
                { tag: "whole", typed: "7", expected: 700 },
                { tag: "trailing point", typed: "12.", expected: 1200 }
            ]
        }

        function test_finishedAmount(data) {
            const input = field(1)
            input.textField.forceActiveFocus()
            input.textField.selectAll()
            for (const ch of data.typed)
                keyClick(ch)
            keyClick(Qt.Key_Return)
            compare(_balances.get(1).amount, data.expected)
        }

        // A tap on the prefilled amount and a few keys: what is typed replaces the amount shown.
        function test_typingReplacesShownAmount_data() {
            return [
                { tag: "zero", row: 2, shown: "0,00", typed: "7", expected: 700 },
                { tag: "an amount", row: 1, shown: "50,00", typed: "1000", expected: 100000 }
            ]
        }

        function test_typingReplacesShownAmount(data) {
            _balances.setProperty(2, "amount", 0)
            const input = field(data.row)
            compare(input.text, data.shown)
            mouseClick(input.textField, input.textField.width - 4, input.textField.height / 2)
            tryVerify(() => input.textField.activeFocus && input.textField.selectedText === data.shown, 30000)
            for (const ch of data.typed)
                keyClick(ch)
            compare(input.text, data.typed)
            keyClick(Qt.Key_Return)
            compare(_balances.get(data.row).amount, data.expected)
        }

        function test_validatorAndEmptyField() {
            const input = field(1)
            const spy = Qt.createQmlObject("import QtTest; SignalSpy { signalName: 'errorStateChanged' }", _case)
            spy.target = row(1)
            input.textField.forceActiveFocus()
            input.textField.selectAll()
            keyClick(Qt.Key_Delete)
            compare(input.text, "")
            verify(input.isError)
            compare(spy.signalArguments[spy.count - 1][0], true)
            const before = _balances.get(1).amount
            keyClick(Qt.Key_Return)
            compare(_balances.get(1).amount, before)
            for (const ch of "1234567")
                keyClick(ch)
            compare(input.text, "123456")
            compare(spy.signalArguments[spy.count - 1][0], false)
            for (const ch of ",123")
                keyClick(ch)
            compare(input.text, "123456,12")
            spy.destroy()
        }

        function test_paymentCategory() {
            compare(findChild(_payments, "category.total").text, "1 500,00")
            const withIcon = findChild(_payments, "category.line0")
            const department = findChild(_payments, "category.line1")
            verify(findChild(withIcon, "category.icon").visible)
            verify(!findChild(department, "category.icon").visible)
            tryCompare(findChild(department, "category.name"), "x", 0)
            compare(findChild(withIcon, "category.name").x, 20 + 12)
            compare(findChild(department, "category.amount").text, "0,00")
            compare(findChild(_replenishment, "category.total").text, "0,00")
            verify(findChild(_replenishment, "category.line0") === null)
        }

        function test_statusConnect_data() {
            return [
                { tag: "mqtt off, online", mqtt: false, mqttUp: true, http: true, icon: "connect-cloud.svg" },
                { tag: "mqtt off, offline", mqtt: false, mqttUp: true, http: false, icon: "disconnect-cloud.svg" },
                { tag: "both up", mqtt: true, mqttUp: true, http: true, icon: "connect-cloud-connect-mqtt.svg" },
                { tag: "mqtt down", mqtt: true, mqttUp: false, http: true, icon: "connect-cloud-disconnect-mqtt.svg" },
                { tag: "offline, mqtt up", mqtt: true, mqttUp: true, http: false, icon: "disconnect-cloud-connect-mqtt.svg" },
                { tag: "both down", mqtt: true, mqttUp: false, http: false, icon: "disconnect-cloud-disconnect-mqtt.svg" }
            ]
        }

        function test_statusConnect(data) {
            _status.mqttEnabled = data.mqtt
            _status.mqttConnected = data.mqttUp
            _status.httpConnected = data.http
            compare(_status.source, "qrc:/icons/connect/" + data.icon)
            compare(_status.width, 64)
        }

        function test_userProfile() {
            compare(findChild(_profile, "profile.name").text, "Анна Петрова")
            verify(findChild(_profile, "profile.initials").visible)
            verify(!findChild(_profile, "profile.picture").visible)
            verify(findChild(_profile, "profile.names").visible)
            _profile.width = 60
            verify(!findChild(_profile, "profile.names").visible)
            _profile.width = 274
            _profile.avatar = "qrc:/icons/receipt-white.svg"
            verify(findChild(_profile, "profile.picture").visible)
            verify(!findChild(_profile, "profile.initials").visible)
            _profile.avatar = ""
        }
    }
}
