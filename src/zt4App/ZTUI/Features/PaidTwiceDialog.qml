import QtQuick
import zt4App

// A bill paid on two terminals: which payment goes back and how much, on screen until the cashier
// acknowledges it; a restart shows it again until then. Opens by itself while its notice holds a
// text; opened again from the header while a payment taken here is still to be given back, which
// one tap gives back.
StatusDialog {
    id: _dialog

    // The core's notice: its texts, acknowledge() and returnPayment().
    property var notice: null
    readonly property string noticeText: notice ? notice.text : ""
    readonly property string owedText: notice ? notice.owedText : ""
    readonly property bool returning: notice ? notice.returning : false
    readonly property string returnError: notice ? notice.returnError : ""

    objectName: "paidtwice.dialog"
    isError: true
    text: qsTr("Нужен возврат")
    body: (_dialog.noticeText !== "" ? _dialog.noticeText : _dialog.owedText)
          + (_dialog.returnError !== "" ? "\n\n" + _dialog.returnError : "")
    visibleCancel: !!_dialog.notice && _dialog.notice.canReturn && !_dialog.returning
    cancelText: qsTr("Вернуть оплату")
    acceptType: "attention"
    acceptText: qsTr("Понятно")

    onNoticeTextChanged: {
        if (_dialog.noticeText !== "")
            open()
        else
            close()
    }
    // A return that did not go through says why.
    onReturningChanged: {
        if (!_dialog.returning && _dialog.returnError !== "")
            open()
    }
    Component.onCompleted: {
        if (_dialog.noticeText !== "")
            open()
    }
    onAccepted: {
        if (_dialog.notice && _dialog.noticeText !== "")
            _dialog.notice.acknowledge()
    }
    onRejected: {
        if (_dialog.notice)
            _dialog.notice.returnPayment()
    }
}
