import QtQuick
import zt4App

// A register document two receipts hold: a receipt of this terminal bound to it on the cashier's
// word, and another receipt whose record of it arrived after.
LastingNoticeDialog {
    objectName: "shareddocument.dialog"
    text: qsTr("Два чека на одном документе кассы")
}
