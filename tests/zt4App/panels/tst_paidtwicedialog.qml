import QtQuick
import QtQuick.Controls
import QtTest
import zt4App
import "Screenshots.js" as Screenshots

// The notice of a bill paid on two terminals: open while its notice holds a text, which payment
// goes back and how much in its body, closed only by the cashier's acknowledgement.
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
        property int acknowledged: 0

        function acknowledge() {
            acknowledged += 1
            text = ""
        }
    }

    Component {
        id: _dialogComponent

        PaidTwiceDialog {
            backgroundItem: _root
        }
    }

    TestCase {
        id: _case

        name: "PaidTwiceDialog"
        when: windowShown

        readonly property string told: "Заказ №41 оплачен дважды: на этом терминале 200,00 ₽, на другом 300,00 ₽. "
                                       + "Нужен возврат: верните оплату этого терминала, 200,00 ₽"

        function init() {
            _notice.text = ""
            _notice.acknowledged = 0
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
