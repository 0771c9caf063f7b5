import QtQuick
import QtQuick.Controls
import zt4App

// The calendar card in a popup with a date of its own and, when asked, a footer to confirm it.
Popup {
    id: _calendarPopup

    property date minimumDate
    property date maximumDate
    property date currentDate
    property bool enableFooter: false
    // Shown blurred under the dim when the popup dims the window.
    property var backgroundItem: null
    readonly property alias calendar: _calendar

    signal nextMonth
    signal prevMonth
    signal datePicked(var date)
    signal accepted
    signal rejected

    function isAvailableDate(date) {
        return _calendar.isAvailableDate(date)
    }

    function openPage(date) {
        _calendar.openPage(date)
    }

    width: DpiSettings.scaling(296)
    height: enableFooter ? DpiSettings.scaling(404.5) : DpiSettings.scaling(332)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    background: Item {}
    closePolicy: Popup.CloseOnPressOutsideParent

    onCurrentDateChanged: _calendar.currentDate = currentDate
    onOpened: _calendar.openPage(_calendar.currentDate)

    Overlay.modeless: ModalBackground {
        backgroundItem: _calendarPopup.backgroundItem
    }

    Item {
        anchors.fill: parent

        ZTCalendar {
            id: _calendar

            objectName: "calendarpopup.calendar"
            width: _calendarPopup.width
            height: _calendarPopup.enableFooter ? DpiSettings.scaling(332) : _calendarPopup.height
            minimumDate: _calendarPopup.minimumDate
            maximumDate: _calendarPopup.maximumDate
            currentDate: _calendarPopup.currentDate
            onNextMonth: _calendarPopup.nextMonth()
            onPrevMonth: _calendarPopup.prevMonth()
            onDatePicked: date => {
                _calendarPopup.currentDate = date
                _calendarPopup.datePicked(date)
            }
        }

        DialogFooter {
            objectName: "calendarpopup.footer"
            visible: _calendarPopup.enableFooter
            onAccepted: _calendarPopup.accepted()
            onRejected: _calendarPopup.rejected()
        }
    }
}
