import QtQuick
import zt4App

// A notice of the core that stays until the cashier has read it: opens by itself while its notice
// holds a text, follows the text in place, and its one button tells the notice it was read.
StatusDialog {
    id: _dialog

    // The core's notice: its text, empty while nothing waits, and acknowledge().
    property var notice: null
    readonly property string noticeText: notice ? notice.text : ""

    isError: true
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
