import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

// The notice of a bill paid on two terminals: open while its notice holds a text, which payment
// goes back and how much in its body, closed only by the cashier's acknowledgement or by giving
// back the payment taken here.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    // The core's notice as the dialog reads it.
    QtObject {
        id: _notice

        property string text: ""
        property string owedText: ""
        property bool canReturn: false
        property bool returning: false
        property string returnError: ""
        property int acknowledged: 0
        property int returned: 0

        function acknowledge() {
            acknowledged += 1
            text = ""
        }
        function returnPayment() {
            returned += 1
            returning = true
        }
    }

    Component {
        id: _dialogComponent

        PaidTwiceDialog {
            backgroundItem: _root
        }
    }

    // The portrait window's foot, where its header has no room for the button.
    Component {
        id: _barComponent

        MReturnOwedBar {
            width: 400
        }
    }

    Zt4TestCase {
        id: _case

        name: "PaidTwiceDialog"
        when: windowShown

        readonly property string told: "Заказ №41 оплачен дважды: на этом терминале 200,00 ₽, на другом 300,00 ₽. "
                                       + "Нужен возврат: верните оплату этого терминала, 200,00 ₽"

        function init() {
            _notice.text = ""
            _notice.owedText = ""
            _notice.canReturn = false
            _notice.returning = false
            _notice.returnError = ""
            _notice.acknowledged = 0
            _notice.returned = 0
        }

        // The payment to give back was taken here: one tap gives it back; one that did not go
        // through opens the dialog again, saying why.
        function test_returnOffered() {
            _notice.text = told
            _notice.canReturn = true
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            tryCompare(dialog, "opened", true)
            const giveBack = findChild(dialog.contentItem, "statusdialog.reject_button")
            verify(giveBack.visible)
            compare(giveBack.text, "Вернуть оплату")
            Screenshots.grabBoth(_case, _root, "PaidTwiceDialog-return", Theme)
            mouseClick(giveBack)
            compare(_notice.returned, 1)
            compare(_notice.acknowledged, 0)
            tryCompare(dialog, "opened", false)
            _notice.returnError = "Не удалось фискализировать чек"
            _notice.returning = false
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "statusdialog.body").text, told + "\n\nНе удалось фискализировать чек")
            Screenshots.grabBoth(_case, _root, "PaidTwiceDialog-return-failed", Theme)
        }

        // Acknowledged, yet its payment taken here is still due: opened again (from the header), it
        // tells the whole notice and offers the return; "Понятно" acknowledges nothing more.
        function test_owedOpensAgain() {
            _notice.owedText = told
            _notice.canReturn = true
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            compare(dialog.opened, false)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "statusdialog.body").text, told)
            verify(findChild(dialog.contentItem, "statusdialog.reject_button").visible)
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            tryCompare(dialog, "opened", false)
            compare(_notice.acknowledged, 0)
            compare(_notice.returned, 0)
        }

        // The portrait window keeps an acknowledged notice findable while its payment is due: its
        // foot shows the bar, whose button opens the dialog again; given back, the bar goes.
        function test_portraitBarOpensItAgain() {
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            const bar = createTemporaryObject(_barComponent, _root, { "notice": _notice })
            compare(bar.visible, false)
            compare(bar.height, 0)
            _notice.owedText = told
            _notice.canReturn = true
            tryCompare(bar, "visible", true)
            verify(bar.height > 0)
            bar.openClicked.connect(dialog.open)
            Screenshots.grabBoth(_case, bar, "MReturnOwedBar", Theme)
            mouseClick(findChild(bar, "mmain.return_owed"))
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "statusdialog.body").text, told)
            _notice.owedText = ""
            tryCompare(bar, "visible", false)
        }

        // Made over a notice that waits already, as after a restart: open at once, until acknowledged.
        function test_shownUntilAcknowledged() {
            _notice.text = told
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "Нужен возврат")
            compare(findChild(dialog.contentItem, "statusdialog.body").text, told)
            // Nothing closes it but its button: no cancel, no press outside.
            compare(dialog.visibleCancel, false)
            compare(dialog.closePolicy, Popup.NoAutoClose)
            Screenshots.grabBoth(_case, _root, "PaidTwiceDialog", Theme)
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            compare(_notice.acknowledged, 1)
            tryCompare(dialog, "opened", false)
        }

        // The notice's figures following the order's payments: the open dialog reads the new text in place.
        function test_followsTheNoticeInPlace() {
            _notice.text = told
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            tryCompare(dialog, "opened", true)
            const grown = "Заказ №41 оплачен дважды: на этом терминале 900,00 ₽, на другом 1000,00 ₽. "
                          + "Нужен возврат: верните оплату этого терминала, 200,00 ₽; "
                          + "оплату другого терминала, 700,00 ₽, возвращают на нём"
            _notice.text = grown
            compare(dialog.opened, true)
            compare(findChild(dialog.contentItem, "statusdialog.body").text, grown)
            compare(_notice.acknowledged, 0)
        }

        // A notice arriving later opens it; the next one after an acknowledgement opens it again.
        function test_opensForEachNotice() {
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            compare(dialog.opened, false)
            _notice.text = told
            tryCompare(dialog, "opened", true)
            dialog.accept()
            tryCompare(dialog, "opened", false)
            _notice.text = "Заказ №42 оплачен дважды"
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "statusdialog.body").text, "Заказ №42 оплачен дважды")
        }
    }
}
