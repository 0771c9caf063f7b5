import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

// The notice of device documents no record accounts for: open while its notice holds a text, each
// document named in its body with its number, time and sum, closed only by the acknowledgement.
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

        UnaccountedDocumentsDialog {
            backgroundItem: _root
        }
    }

    Zt4TestCase {
        id: _case

        name: "UnaccountedDocumentsDialog"
        when: windowShown

        readonly property string told: "Терминал восстановлен из копии. Этих документов нет ни на этом терминале, "
                                       + "ни на других терминалах, ни на сервере: сверьте их с лентой кассы и отчётом "
                                       + "терминала оплаты.\nКасса «Бар 1»: документ №7 от 01.01.2027 15:20 на 1 410,00 ₽\n"
                                       + "Терминал оплаты «Сбер»: оплата картой, операция 000123 на 300,00 ₽, время "
                                       + "терминал не сообщает"

        function init() {
            _notice.text = ""
            _notice.acknowledged = 0
        }

        function test_shownUntilAcknowledged() {
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            compare(dialog.opened, false)
            _notice.text = told
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "Документы кассы и терминала оплаты, которых нет в учёте")
            compare(findChild(dialog.contentItem, "statusdialog.body").text, told)
            compare(dialog.visibleCancel, false)
            compare(dialog.closePolicy, Popup.NoAutoClose)
            Screenshots.grabBoth(_case, _root, "UnaccountedDocumentsDialog", Theme)
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            compare(_notice.acknowledged, 1)
            tryCompare(dialog, "opened", false)
        }
    }
}
