import QtQuick
import QtQuick.Controls
import zt4App

// A time of day typed as hh:mm:ss or set on the tumbler that opens under the field.
ZTTextInput {
    id: _timePicker

    property date currentTime: new Date()
    property alias tumblerPopup: _tumblerPopup
    readonly property bool editing: textField.activeFocus

    signal dateInputed

    function upateCurrentTime() {
        const now = new Date()
        _timePicker.currentTime = now
        _tumblerPopup.hoursIndex = now.getHours()
        _tumblerPopup.minutesIndex = now.getMinutes()
        _tumblerPopup.secondsIndex = now.getSeconds()
        // Written even when the time did not move, so the field shows it again after an edit.
        if (!_timePicker.editing)
            _timePicker.text = _timePicker.formatted()
    }

    function formatted() {
        return Qt.formatDateTime(_timePicker.currentTime, "hh:mm:ss")
    }

    // The same calendar day at another hour, minute or second.
    function withTime(hour, minute, second) {
        const time = new Date(_timePicker.currentTime)
        time.setHours(hour, minute, second, 0)
        return time
    }

    function evaluate() {
        const match = /^(\d+):(\d+):(\d+)$/.exec(_timePicker.text)
        const hour = match ? parseInt(match[1], 10) : -1
        const minute = match ? parseInt(match[2], 10) : -1
        const second = match ? parseInt(match[3], 10) : -1
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
            _timePicker.isError = true
            return
        }
        _timePicker.currentTime = _timePicker.withTime(hour, minute, second)
        _tumblerPopup.hoursIndex = hour
        _tumblerPopup.minutesIndex = minute
        _tumblerPopup.secondsIndex = second
        _timePicker.dateInputed()
        _timePicker.isError = false
    }

    inputMask: "99:99:99;_"
    afterIcon: "qrc:/icons/clock-white.svg"
    backgroundColor: Theme.colorBackgroundMain

    Component.onCompleted: {
        _timePicker.text = _timePicker.formatted()
        _tumblerPopup.hoursIndex = _timePicker.currentTime.getHours()
        _tumblerPopup.minutesIndex = _timePicker.currentTime.getMinutes()
        _tumblerPopup.secondsIndex = _timePicker.currentTime.getSeconds()
    }
    onCurrentTimeChanged: {
        if (!_timePicker.editing)
            _timePicker.text = _timePicker.formatted()
    }
    onAfterIconClicked: {
        if (_tumblerPopup.opened)
            _tumblerPopup.close()
        else
            _tumblerPopup.open()
    }

    Connections {
        target: _timePicker.textField

        function onTextChanged() {
            if (_timePicker.editing)
                _timePicker.evaluate()
        }
    }

    TumblerPopup {
        id: _tumblerPopup

        objectName: "timepicker.popup"
        y: _timePicker.textField.y + _timePicker.textField.height + DpiSettings.scaling(1)
        width: _timePicker.width

        onHoursIndexChanged: _timePicker.currentTime = _timePicker.withTime(hoursIndex, _timePicker.currentTime.getMinutes(),
                                                                           _timePicker.currentTime.getSeconds())
        onMinutesIndexChanged: _timePicker.currentTime = _timePicker.withTime(_timePicker.currentTime.getHours(), minutesIndex,
                                                                             _timePicker.currentTime.getSeconds())
        onSecondsIndexChanged: _timePicker.currentTime = _timePicker.withTime(_timePicker.currentTime.getHours(),
                                                                             _timePicker.currentTime.getMinutes(), secondsIndex)
    }
}
