import QtQuick
import QtQuick.Controls
import zt4App

// The mobile date field: the calendar opens in the middle of the window over a dimmed, blurred
// background and is confirmed with its footer.
DatePicker {
    id: _mDatePicker

    property var backgroundItem: UiSettings.contentItem

    calendarPopup.parent: Overlay.overlay
    calendarPopup.x: DpiSettings.scaling(45)
    calendarPopup.y: _mDatePicker.parent ? (_mDatePicker.parent.height - _mDatePicker.height) / 2 : 0
    // A parent not laid out yet keeps the calendar's own width: narrower than nothing, its month strip
    // would build every month at once.
    calendarPopup.width: _mDatePicker.parent && _mDatePicker.parent.width > DpiSettings.scaling(70)
                         ? _mDatePicker.parent.width - DpiSettings.scaling(70) : DpiSettings.scaling(296)
    calendarPopup.dim: true
    calendarPopup.enableFooter: true
    calendarPopup.backgroundItem: _mDatePicker.backgroundItem

    Connections {
        target: _mDatePicker.calendarPopup

        function onAccepted() {
            _mDatePicker.currentDate = _mDatePicker.calendarPopup.currentDate
            _mDatePicker.isError = false
            _mDatePicker.datePicked(_mDatePicker.currentDate)
            _mDatePicker.calendarPopup.close()
        }
        function onRejected() {
            _mDatePicker.calendarPopup.currentDate = _mDatePicker.currentDate
            _mDatePicker.calendarPopup.close()
        }
    }
}
