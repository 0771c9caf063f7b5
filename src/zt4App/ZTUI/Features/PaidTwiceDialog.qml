import QtQuick
import zt4App

// A bill paid on two terminals: which payment goes back and how much, on screen until the cashier
// acknowledges it; a restart shows it again until then. Opens by itself while its notice holds a text.
StatusDialog {
    id: _dialog

    // The core's notice: its text, empty while nothing waits, and acknowledge().
    property var notice: null
    readonly property string noticeText: notice ? notice.text : ""

    objectName: "paidtwice.dialog"
    isError: true
    text: qsTr("Нужен возврат")
    body: _dialog.noticeText
    visibleCancel: false
    acceptType: "attention"
    acceptText: qsTr("Понятно")

    onNoticeTextChanged: {
        if (_dialog.noticeText !== "")
            open()
        else
            close()
    }
    Component.onCompleted: {
        if (_dialog.noticeText !== "")
            open()
    }
    onAccepted: {
        if (_dialog.notice)
            _dialog.notice.acknowledge()
    }
}
