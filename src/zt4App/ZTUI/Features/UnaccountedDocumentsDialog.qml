import QtQuick
import zt4App

// Register documents and card operations that neither this terminal, its peers nor the office
// account for: shown at each start, before the cashier sells, until a record of each arrives.
LastingNoticeDialog {
    objectName: "unaccounted.dialog"
    text: qsTr("Документы кассы и терминала оплаты, которых нет в учёте")
}
