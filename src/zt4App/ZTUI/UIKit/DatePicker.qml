import QtQuick
import QtQuick.Controls
import zt4App

// A date typed as dd.MM.yyyy or picked on the calendar that opens under the field. The epoch
// (time value 0) marks a missing or refused date.
ZTTextInput {
    id: _datePicker

    property date minimumDate: new Date(1900, 1, 1)
    property date maximumDate: {
        const now = new Date()
        return new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1)
    }
    property date currentDate: new Date()
    property alias calendarPopup: _calendarPopup
    // Set while a refused text marks the epoch: the field keeps what was typed.
    property bool _keepText: false

    signal nextMonth
    signal prevMonth
    signal dateInputed
    signal datePicked(var date)

    function isAvailableDate(date) {
        return _calendarPopup.isAvailableDate(date)
    }

    function openPage(date) {
        _calendarPopup.openPage(date)
    }

    // A typed date is taken only once complete and only when it is a real day: 31.04 is refused, not
    // run over into May. A refused or incomplete text stays as typed.
    function evaluate() {
        const match = /^(\d{2})\.(\d{2})\.(\d{4})$/.exec(_datePicker.text)
        let candidate = null
        if (match) {
            const day = parseInt(match[1], 10)
            const month = parseInt(match[2], 10)
            const year = parseInt(match[3], 10)
            const date = new Date(year, month - 1, day)
            if (date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day
                    && _datePicker.isAvailableDate(date))
                candidate = date
        }
        if (candidate) {
            _datePicker.currentDate = candidate
            _datePicker.dateInputed()
            _datePicker.isError = false
        } else {
            _datePicker._keepText = true
            _datePicker.currentDate = new Date(0)
            _datePicker._keepText = false
            _datePicker.dateInputed()
            _datePicker.isError = true
        }
    }

    inputMask: "99.99.9999;_"
    afterIcon: "qrc:/icons/calendar-gray.svg"

    Component.onCompleted: text = Qt.formatDate(currentDate, "dd.MM.yyyy")
    onCurrentDateChanged: {
        if (!_datePicker._keepText)
            _datePicker.text = Qt.formatDate(_datePicker.currentDate, "dd.MM.yyyy")
        _calendarPopup.currentDate = _datePicker.currentDate
    }
    onAfterIconClicked: {
        if (_calendarPopup.opened)
            _calendarPopup.close()
        else
            _calendarPopup.open()
    }
    onTextEdited: evaluate()

    CalendarPopup {
        id: _calendarPopup

        objectName: "datepicker.popup"
        y: _datePicker.textField.y + _datePicker.textField.height + 1
        width: _datePicker.width
        currentDate: _datePicker.currentDate
        minimumDate: _datePicker.minimumDate
        maximumDate: _datePicker.maximumDate
        enableFooter: false
        onNextMonth: _datePicker.nextMonth()
        onPrevMonth: _datePicker.prevMonth()
        onDatePicked: date => {
            if (_calendarPopup.enableFooter)
                return
            _datePicker.currentDate = date
            _datePicker.datePicked(date)
            _datePicker.isError = false
            _calendarPopup.close()
        }
    }
}
