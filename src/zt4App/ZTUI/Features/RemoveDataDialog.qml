import QtQuick
import zt4App

// The question before all local data is deleted: its accept button can be used only once the
// 5-second count has run out, and every opening counts from 5 again.
StatusDialog {
    id: _dialog

    // Seconds left before the deletion can be confirmed.
    property int timerCount: 5

    isError: true
    text: qsTr("Удалять данные можно только по рекомендации технической поддержки")
    body: qsTr("Вы уверены что хотите продолжить?")
    acceptType: "attention"
    acceptText: _dialog.timerCount !== 0 ? qsTr("Продолжить (%1)").arg(_dialog.timerCount) : qsTr("Продолжить")
    enableAccept: _dialog.timerCount === 0

    onOpened: _countdown.start()
    onClosed: {
        _countdown.stop()
        _dialog.timerCount = 5
    }

    Timer {
        id: _countdown

        interval: 1000
        repeat: true
        onTriggered: {
            if (_dialog.timerCount !== 0)
                _dialog.timerCount -= 1
            else
                stop()
        }
    }
}
