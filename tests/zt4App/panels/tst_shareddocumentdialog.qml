import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

// The notice of a register document two receipts hold: open while its notice holds a text, both
// receipts named in its body, closed only by the cashier's acknowledgement.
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

        SharedDocumentDialog {
            backgroundItem: _root
        }
    }

    Zt4TestCase {
        id: _case

        name: "SharedDocumentDialog"
        when: windowShown

        readonly property string told: "Документ №42 кассы «ККТ-9» — у двух чеков: чек заказа №41 этого терминала "
                                       + "и чек заказа №5 другого терминала. Один из них на кассе не пробит: "
                                       + "сверьте чеки с лентой кассы"

        function init() {
            _notice.text = ""
            _notice.acknowledged = 0
        }

        function test_shownUntilAcknowledged() {
            const dialog = createTemporaryObject(_dialogComponent, _root, { "notice": _notice })
            compare(dialog.opened, false)
            _notice.text = told
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "Два чека на одном документе кассы")
            compare(findChild(dialog.contentItem, "statusdialog.body").text, told)
            compare(dialog.visibleCancel, false)
            compare(dialog.closePolicy, Popup.NoAutoClose)
            Screenshots.grabBoth(_case, _root, "SharedDocumentDialog", Theme)
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            compare(_notice.acknowledged, 1)
            tryCompare(dialog, "opened", false)
        }
    }
}
