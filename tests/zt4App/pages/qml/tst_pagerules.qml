import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
        property string paymentSchema: "standard"
        property int orderNumber: 7
        property string clientPhoneNumber: ""
        property string clientMail: ""
    }

    ListModel {
        id: _types

        property int totalAmount: 100000
        property int extraAmount: 0
        property string invalid: ""

        function validate() {
            return invalid
        }
        function setIsAdd(flag) {}
        function softClear(index) {}
        function clearByIndex(index) {}
    }

    QtObject {
        id: _paymentController

        property string paid: ""
        property var paymentTypeViewModel: _types
        property var filterReceiptItemViewModel: null
        property int enables: 0

        signal orderChangedElsewhere(string title, string body)

        function checkIsPaid(uuid) {
            return paid
        }
        function enabled() {
            enables += 1
        }
        function disabled() {}
    }

    BulkDialog {
        id: _bulk
    }

    SignalSpy {
        id: _added

        target: _bulk
        signalName: "addClicked"
    }

    PaymentPage {
        id: _payment

        anchors.fill: parent
    }

    Zt4TestCase {
        id: _case

        name: "PageRules"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.paymentPage = _paymentController
            appCore.clearActions()
            _added.clear()
        }

        function test_weight_data() {
            return [
                {tag: "point", text: "1.250", weight: 1.25},
                {tag: "comma", text: "0,5", weight: 0.5},
                {tag: "whole", text: "2", weight: 2},
                {tag: "zero", text: "0", weight: 0},
                {tag: "zero with decimals", text: "0,000", weight: 0},
                {tag: "empty", text: "", weight: 0},
                {tag: "not a number", text: "1,2,3", weight: 0},
                {tag: "NaN", text: "NaN", weight: 0},
                {tag: "Infinity", text: "Infinity", weight: 0},
                {tag: "negative Infinity", text: "-Infinity", weight: 0},
                {tag: "negative", text: "-5", weight: 0},
                {tag: "absurd", text: "1e+300", weight: 0},
                {tag: "beyond what can be typed", text: "100000", weight: 0},
                {tag: "most that can be typed", text: "99999,999", weight: 99999.999},
                {tag: "smallest that can be typed", text: "0,001", weight: 0.001}
            ]
        }

        // A scale's reading reaches the field as the dialog's weight: a faulty
        // one is refused like a typed one.
        function test_scaleWeight_data() {
            return [
                {tag: "Infinity", weight: Infinity, added: 0},
                {tag: "absurd", weight: 1e300, added: 0},
                {tag: "a dish", weight: 1.25, added: 1.25}
            ]
        }

        function test_scaleWeight(data) {
            _bulk.open()
            _bulk.weight = data.weight
            _bulk.add()
            if (data.added === 0) {
                compare(_added.count, 0)
                compare(_bulk.errorText, "Введите корректный вес")
                verify(_bulk.opened)
            } else {
                compare(_added.count, 1)
                compare(_added.signalArguments[0][0], data.added)
            }
            _bulk.weight = 0
            _bulk.reject()
        }

        function test_weight(data) {
            _bulk.open()
            _bulk.setText(data.text)
            _bulk.add()
            if (data.weight === 0) {
                compare(_added.count, 0)
                compare(_bulk.errorText, "Введите корректный вес")
                verify(_bulk.opened)
            } else {
                compare(_added.count, 1)
                compare(_added.signalArguments[0][0], data.weight)
                compare(_bulk.errorText, "")
            }
            _bulk.reject()
        }

        function test_payGuard_data() {
            return [
                {tag: "paid receipt", paid: "Присутствует оплаченный чек", invalid: "", body: "Присутствует оплаченный чек"},
                {tag: "printed receipt", paid: "Присутствует распечатанный чек", invalid: "Неверно введена сумма",
                    body: "Присутствует распечатанный чек"},
                {tag: "short split", paid: "", invalid: "Неверно введена сумма", body: "Неверно введена сумма"},
                {tag: "payable", paid: "", invalid: "", body: ""}
            ]
        }

        function test_payGuard(data) {
            _paymentController.paid = data.paid
            _types.invalid = data.invalid
            const dialog = findChild(_payment, "paymentpage.status_dialog")
            verify(dialog)
            dialog.close()
            _payment.pay()
            if (data.body === "") {
                compare(appCore.actions.length, 1)
                compare(appCore.actions[0].name, "create_payment_clicked")
                verify(!dialog.opened)
            } else {
                compare(appCore.actions.length, 0)
                tryCompare(dialog, "opened", true)
                compare(dialog.text, "Оплата недоступна")
                compare(dialog.body, data.body)
                compare(dialog.isError, true)
            }
            dialog.close()
        }

        // Another terminal's change under the split is told on the page's status dialog.
        function test_orderChangedThereIsTold() {
            const dialog = findChild(_payment, "paymentpage.status_dialog")
            verify(dialog)
            dialog.close()
            _paymentController.orderChangedElsewhere("Заказ изменён на другом терминале",
                                                     "Сумма к оплате теперь 630,00 ₽. Введите суммы оплаты заново.")
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "Заказ изменён на другом терминале")
            compare(dialog.body, "Сумма к оплате теперь 630,00 ₽. Введите суммы оплаты заново.")
            Shots.grabBothThemes(_case, Theme, _root.Window.contentItem, "PaymentPage-orderChangedElsewhere")
            dialog.close()
            tryCompare(dialog, "opened", false)
        }
    }
}
