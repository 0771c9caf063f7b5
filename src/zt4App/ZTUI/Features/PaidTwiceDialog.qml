import QtQuick
import zt4App

// A bill paid on two terminals: which payment goes back and how much.
LastingNoticeDialog {
    objectName: "paidtwice.dialog"
    text: qsTr("Нужен возврат")
}
