import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

// The notice of a sale added after a payment, made an order of its own: open while its notice
// holds a text, the order, its dishes and sum in its body, closed only by the cashier's reading.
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

        LateOrderDialog {
            backgroundItem: _root
        }
    }

    Zt4TestCase {
        id: _case

        name: "LateOrderDialog"
        when: windowShown

        readonly property string told: "Заказ №42: Чай ×1, Морс ×2 на 360,00 ₽. Добавлено к заказу №41 после его оплаты. "
                                       + "Оплатите заказ или удалите его с причиной"

        // Made over a notice that waits already, as after a restart: open at once, until read.
        function test_shownUntilRead() {
            _notice.text = told
            _notice.acknowledged = 0
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            tryCompare(dialog, "opened", true)
            compare(dialog.objectName, "lateorder.dialog")
            compare(dialog.text, "Продажа после оплаты")
            compare(findChild(dialog.contentItem, "statusdialog.body").text, told)
            compare(dialog.visibleCancel, false)
            compare(dialog.closePolicy, Popup.NoAutoClose)
            Screenshots.grabBoth(_case, _root, "LateOrderDialog", Theme)
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            compare(_notice.acknowledged, 1)
            tryCompare(dialog, "opened", false)
        }
    }
}
