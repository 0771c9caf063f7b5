import QtQuick
import zt4App

// A bill paid on two terminals: which payment goes back and how much, on screen until the cashier
// acknowledges it; a restart shows it again until then.
LastingNoticeDialog {
    objectName: "paidtwice.dialog"
    text: qsTr("Нужен возврат")
}
