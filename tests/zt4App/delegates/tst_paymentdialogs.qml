import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1280
    height: 800

    AcquiringDialog {
        id: _acquiring

        backgroundItem: _root
        acceptText: "Продолжить без эквайринга"
        currency: "₽"
    }

    ReceiptDialog {
        id: _receipt

        objectName: "paymentpage.receiptDialog"
        backgroundItem: _root
        model: [
            { "icon": "qrc:/icons/phone-white.svg", "name": "В sms сообщении", "type": "phoneReceipt" },
            { "icon": "qrc:/icons/envelope-white.svg", "name": "На электронную почту", "type": "mailReceipt" }
        ]
    }

    PrintReceiptDialog {
        id: _print

        backgroundItem: _root
    }

    Column {
        id: _infoColumn

        y: 700
        width: 400

        PaymentClientInfoDelegate {
            id: _info

            title: "Бонусы"
            value: 1250 / 100.0
            currency: "₽"
        }
    }

    SignalSpy { id: _acceptedSpy; target: _acquiring; signalName: "accepted" }
    SignalSpy { id: _rejectedSpy; target: _acquiring; signalName: "rejected" }
    SignalSpy { id: _kindSpy; target: _receipt; signalName: "clicked" }
    SignalSpy { id: _closeSpy; target: _receipt; signalName: "closeClicked" }
    SignalSpy { id: _yesSpy; target: _print; signalName: "accepted" }

    Zt4TestCase {
        id: _case

        name: "PaymentDialogs"
        when: windowShown

        function test_acquiringShowAndAnswers() {
            _acquiring.show("Идет оплата", 150000, "Дождитесь пока клиент оплатит")
            tryCompare(_acquiring, "opened", true)
            compare(findChild(_acquiring.contentItem, "acquiring.amount").text, "1 500,00")
            compare(findChild(_acquiring.contentItem, "acquiring.action").text, "Идет оплата")
            verify(findChild(_acquiring.contentItem, "acquiring.waiter").visible)
            keyClick(Qt.Key_Escape)
            mouseClick(_root, 5, 5)
            verify(_acquiring.visible)
            const accept = findChild(_acquiring.contentItem, "statusdialog.accept_button")
            compare(accept.text, "Продолжить без эквайринга")
            mouseClick(accept)
            compare(_acceptedSpy.count, 1)
            tryCompare(_acquiring, "visible", false)

            _acquiring.amount = 0
            _acquiring.visibleCancel = false
            _acquiring.open()
            tryCompare(_acquiring, "opened", true)
            compare(findChild(_acquiring.contentItem, "acquiring.amount").text, "0,00")
            verify(!findChild(_acquiring.contentItem, "statusdialog.reject_button").visible)
            // The buttons are made anew with each opening.
            compare(findChild(_acquiring.contentItem, "statusdialog.accept_button").width, _acquiring.width - 48)
            _acquiring.close()
            tryCompare(_acquiring, "visible", false)
            compare(_rejectedSpy.count, 0)
        }

        function test_receiptChoiceOnRelease() {
            _receipt.open()
            tryCompare(_receipt, "opened", true)
            const row = findChild(_receipt.contentItem, "receipt.kind1")
            const touch = findChild(row, "receipt.touch")
            mousePress(touch, 20, 20)
            verify(findChild(row, "receipt.highlight").visible)
            verify(!findChild(findChild(_receipt.contentItem, "receipt.kind0"), "receipt.highlight").visible)
            mouseMove(_root, 5, 5)
            mouseRelease(_root, 5, 5)
            compare(_kindSpy.count, 1)
            compare(_kindSpy.signalArguments[0][0], "mailReceipt")
            verify(!findChild(row, "receipt.highlight").visible)
            mouseClick(findChild(_receipt.contentItem, "receipt.close"))
            compare(_closeSpy.count, 1)
            verify(_receipt.visible)
            keyClick(Qt.Key_Escape)
            verify(_receipt.visible)
            _receipt.close()
            tryCompare(_receipt, "visible", false)
        }

        function test_printDialogLeavesClosingToItsOwner() {
            _print.open()
            tryCompare(_print, "opened", true)
            mouseClick(findChild(_print.contentItem, "print.yes"))
            compare(_yesSpy.count, 1)
            verify(_print.visible)
            _print.close()
            tryCompare(_print, "visible", false)
        }

        function test_infoRow() {
            compare(findChild(_info, "info.value").text, "12.5")
            verify(findChild(_info, "info.currency").visible)
            compare(_info.height, 44)
            _info.currency = ""
            verify(!findChild(_info, "info.currency").visible)
            _info.dividerVisible = false
            verify(!findChild(_info, "info.divider").visible)
            compare(_info.height, 44)
        }
    }
}
