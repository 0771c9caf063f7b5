import QtQuick

MouseArea {
    id: _clickCounter

    property int clickCount: 0
    property int clickCountRequired: 5
    property int maxClickInterval: 1000

    signal triggered

    anchors.fill: parent
    onClicked: {
        clickCount += 1
        if (clickCount >= clickCountRequired) {
            clickCount = 0
            _timer.stop()
            triggered()
        }
        _timer.restart()
    }

    Timer {
        id: _timer

        interval: _clickCounter.maxClickInterval
        repeat: false
        onTriggered: {
            _clickCounter.clickCount = 0
            stop()
        }
    }
}
