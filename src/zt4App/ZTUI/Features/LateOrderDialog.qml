import QtQuick
import zt4App

// A sale added to an order after its payment, made an order of its own: its number, dishes and
// sum, for the cashier to pay it or remove it with a cause; a restart shows it again while it is open.
LastingNoticeDialog {
    objectName: "lateorder.dialog"
    text: qsTr("Продажа после оплаты")
}
