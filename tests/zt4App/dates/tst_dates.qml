import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The calendar, the date and time pickers and the tumbler. The runner runs these cases under a time
// zone east of Greenwich and again under one west of it.
Item {
    id: _root

    readonly property date today: {
        const now = new Date()
        return new Date(now.getFullYear(), now.getMonth(), now.getDate())
    }

    width: 1100
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ZTCalendar {
        id: _calendar

        x: 10
        y: 10
        minimumDate: new Date(1900, 1, 1)
        maximumDate: new Date(_root.today.getFullYear(), _root.today.getMonth(), _root.today.getDate() + 1)
        currentDate: new Date()
    }

    ZTCalendar {
        id: _narrow

        x: 300
        y: 10
        minimumDate: new Date(2000, 0, 15)
        maximumDate: new Date(2024, 5, 15)
        currentDate: new Date(2010, 4, 20)
    }

    DatePicker {
        id: _picker

        x: 600
        y: 10
        headerText: "Дата рождения"
    }

    TimePicker {
        id: _time

        x: 600
        y: 400
        headerText: "Время"
    }

    Item {
        id: _mobileBox

        x: 0
        y: 360
        width: 560
        height: 400

        MDatePicker {
            id: _mobile

            y: 10
            width: 300
            backgroundItem: _root
        }
    }

    SignalSpy {
        id: _inputedSpy

        target: _picker
        signalName: "dateInputed"
    }

    SignalSpy {
        id: _pickedSpy

        target: _picker
        signalName: "datePicked"
    }

    SignalSpy {
        id: _mobilePickedSpy

        target: _mobile
        signalName: "datePicked"
    }

    SignalSpy {
        id: _timeSpy

        target: _time
        signalName: "dateInputed"
    }

    Zt4TestCase {
        id: _case

        name: "Dates"
        when: windowShown

        function shots() {
            const runner = Qt.application.arguments[0]
            return (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/../screenshots"
        }

        function shoot(name) {
            const before = Theme.theme
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                grabImage(_root).save(shots() + "/" + name + "-" + theme + ".png")
            }
            Theme.theme = before
        }

        function page(calendar) {
            return calendar.currentGrid === "days" ? findChild(calendar, "calendar.days")
                 : calendar.currentGrid === "months" ? findChild(calendar, "calendar.months")
                 : findChild(calendar, "calendar.years")
        }

        function title(calendar) {
            return findChild(page(calendar), "calendar.title")
        }

        function day(calendar, date) {
            const name = "calendar.day." + date.getFullYear() + "-" + (date.getMonth() + 1) + "-" + date.getDate()
            const strip = findChild(calendar, "calendar.strip")
            let found = null
            tryVerify(function () {
                found = findChild(strip, name)
                return found !== null
            }, 30000, name)
            return found
        }

        function dayArea(cell) {
            for (let i = 0; i < cell.children.length; ++i) {
                if (cell.children[i].hoverEnabled !== undefined)
                    return cell.children[i]
            }
            return null
        }

        function click(item) {
            waitForRendering(_root)
            mouseClick(item)
        }

        function typeInto(field, digits) {
            field.textField.forceActiveFocus()
            field.textField.selectAll()
            keyClick(Qt.Key_Delete)
            field.textField.cursorPosition = 0
            for (const digit of digits)
                keyClick(digit)
        }

        function init() {
            _calendar.currentDate = new Date()
            _calendar.openPage(_calendar.currentDate)
        }

        function cleanup() {
            for (const popup of [_picker.calendarPopup, _mobile.calendarPopup, _time.tumblerPopup])
                popup.close()
            _calendar.currentGrid = "days"
            _narrow.currentGrid = "days"
            _root.forceActiveFocus()
        }

        function test_yearBlocks_data() {
            return [
                { tag: "1900-2025", from: new Date(1900, 1, 1), to: new Date(2025, 5, 1), count: 11,
                  first: "1900-1911", last: "2020-2025", lastYears: [2020, 2021, 2022, 2023, 2024, 2025] },
                { tag: "2000-2024", from: new Date(2000, 0, 15), to: new Date(2024, 5, 15), count: 3,
                  first: "2000-2011", last: "2024", lastYears: [2024] },
                { tag: "one year", from: new Date(2024, 0, 1), to: new Date(2024, 11, 31), count: 1,
                  first: "2024", last: "2024", lastYears: [2024] }
            ]
        }

        function test_yearBlocks(data) {
            const blocks = _calendar.calculateYearModel(data.from, data.to)
            compare(blocks.length, data.count)
            compare(blocks[0].text, data.first)
            compare(blocks[blocks.length - 1].text, data.last)
            compare(blocks[blocks.length - 1].model, data.lastYears)
            for (const block of blocks)
                verify(block.model.length <= 12)
        }

        // Months page, then years page: it opens on the last block; back shows the one before.
        function test_yearsPage() {
            _narrow.currentDate = new Date(2010, 4, 20)
            mouseClick(title(_narrow))
            compare(_narrow.currentGrid, "months")
            compare(title(_narrow).text, "2010")
            mouseClick(title(_narrow))
            compare(_narrow.currentGrid, "years")
            const years = page(_narrow)
            compare(title(_narrow).text, "2024")
            mouseClick(findChild(years, "calendar.back"))
            tryCompare(title(_narrow), "text", "2012-2023")
            shoot("ZTCalendar-years")
            mouseClick(findChild(years, "calendar.back"))
            tryCompare(title(_narrow), "text", "2000-2011")
            mouseClick(findChild(years, "calendar.back"))
            compare(title(_narrow).text, "2000-2011", "no block before the first")
            // The strip moves to the block within a frame or two.
            const blocks = findChild(years, "calendar.blocks")
            const year = findChild(years, "calendar.year.2001")
            tryVerify(function () { return Math.abs(year.parent.mapToItem(blocks, 0, 0).x) < 1 }, 30000)
            click(year)
            compare(_narrow.currentGrid, "months")
            compare(_narrow.currentDate.getFullYear(), 2001)
            compare(_narrow.currentDate.getMonth(), 4)
            shoot("ZTCalendar-months")
            // The year of the lower limit: back does nothing; forward moves a year.
            mouseClick(findChild(page(_narrow), "calendar.back"))
            mouseClick(findChild(page(_narrow), "calendar.back"))
            compare(_narrow.currentDate.getFullYear(), 2000)
            _narrow.currentDate = new Date(2024, 2, 3)
            mouseClick(findChild(page(_narrow), "calendar.forward"))
            compare(_narrow.currentDate.getFullYear(), 2024, "no year after the upper limit's")
            mouseClick(findChild(page(_narrow), "calendar.month.3"))
            compare(_narrow.currentGrid, "days")
            compare(title(_narrow).text, "Апрель 2024")
        }

        function test_monthRunsOver() {
            _narrow.currentDate = new Date(2023, 0, 31)
            mouseClick(title(_narrow))
            mouseClick(findChild(page(_narrow), "calendar.month.1"))
            compare(_narrow.currentGrid, "days")
            compare(_narrow.currentDate.getFullYear(), 2023)
            compare(_narrow.currentDate.getMonth(), 2)
            compare(_narrow.currentDate.getDate(), 3)
            compare(title(_narrow).text, "Март 2023")
        }

        function test_limits() {
            const tomorrow = new Date(_root.today.getFullYear(), _root.today.getMonth(), _root.today.getDate() + 1)
            verify(_calendar.isAvailableDate(_root.today))
            verify(_calendar.isAvailableDate(new Date()))
            verify(!_calendar.isAvailableDate(tomorrow))
            verify(!_calendar.isAvailableDate(new Date(1900, 1, 1)))
            verify(_calendar.isAvailableDate(new Date(1900, 1, 2)))
            // Tomorrow's cell (on this page or the next) is drawn disabled and ignores taps.
            _calendar.openPage(tomorrow)
            const cell = day(_calendar, tomorrow)
            verify(Qt.colorEqual(cell.color, Theme.colorTextDisable))
            const area = dayArea(cell)
            verify(!area.enabled)
            compare(area.cursorShape, Qt.ArrowCursor)
            const spy = createTemporaryObject(_spyComponent, _case, { target: _calendar, signalName: "datePicked" })
            mouseClick(cell)
            compare(spy.count, 0)
            // Last page: forward does nothing; first page: back does nothing.
            const count = _calendar.monthModel.count
            _calendar.currentIndex = count - 1
            mouseClick(findChild(page(_calendar), "calendar.forward"))
            compare(_calendar.currentIndex, count - 1)
            _calendar.currentIndex = 0
            tryCompare(title(_calendar), "text", "Февраль 1900")
            mouseClick(findChild(page(_calendar), "calendar.back"))
            compare(_calendar.currentIndex, 0)
            mouseClick(findChild(page(_calendar), "calendar.forward"))
            tryCompare(title(_calendar), "text", "Март 1900")
        }

        // An index outside the limits shows the nearest month inside.
        function test_indexOutsideTheLimits() {
            _narrow.currentIndex = -7
            tryCompare(title(_narrow), "text", "Январь 2000")
            _narrow.currentIndex = _narrow.monthModel.count + 30
            tryCompare(title(_narrow), "text", "Июнь 2024")
        }

        Component {
            id: _spyComponent

            SignalSpy {}
        }

        // A leading day of the previous month: the strip goes back, the day is picked as a local
        // midnight, then the strip returns to this month with today marked.
        function test_leadingDayTap() {
            const first = new Date(_root.today.getFullYear(), _root.today.getMonth(), 1)
            const leading = new Date(first.getFullYear(), first.getMonth(), 0)
            const weekday = (first.getDay() + 6) % 7
            if (weekday === 0)
                skip("this month starts on a Monday: no leading days")
            const events = []
            const record = function (name) { return function (date) { events.push(date === undefined ? name : name + ":" + date.getDate()) } }
            const onPrev = record("prevMonth"), onNext = record("nextMonth"), onPicked = record("datePicked")
            _calendar.prevMonth.connect(onPrev)
            _calendar.nextMonth.connect(onNext)
            _calendar.datePicked.connect(onPicked)
            const pickedSpy = createTemporaryObject(_spyComponent, _case, { target: _calendar, signalName: "datePicked" })
            const cell = day(_calendar, leading)
            verify(Qt.colorEqual(cell.color, Theme.colorTextSecondary))
            // The strip may still be sliding to this month: tap once the cell has come to rest inside it.
            const strip = findChild(_calendar, "calendar.strip")
            tryVerify(function () {
                const at = cell.mapToItem(strip, cell.width / 2, cell.height / 2)
                return !strip.moving && at.x > 0 && at.x < strip.width
            }, 30000)
            click(cell)
            _calendar.prevMonth.disconnect(onPrev)
            _calendar.nextMonth.disconnect(onNext)
            _calendar.datePicked.disconnect(onPicked)
            compare(events, ["prevMonth", "datePicked:" + leading.getDate(), "nextMonth"])
            const picked = pickedSpy.signalArguments[0][0]
            compare(picked.getFullYear(), leading.getFullYear())
            compare(picked.getMonth(), leading.getMonth())
            compare(picked.getDate(), leading.getDate())
            compare(picked.getHours(), 0)
            compare(title(_calendar).text, Utils.getMonthName(_root.today.getMonth()) + " " + _root.today.getFullYear())
            verify(day(_calendar, _root.today).isCurrent, "today is marked")
            shoot("ZTCalendar-days")
        }

        function test_popup() {
            const popup = _picker.calendarPopup
            compare(popup.height, DpiSettings.scaling(332))
            compare(_mobile.calendarPopup.height, DpiSettings.scaling(404.5))
            compare(popup.padding, 0)
            const pickedSpy = createTemporaryObject(_spyComponent, _case, { target: popup, signalName: "datePicked" })
            _picker.currentDate = new Date(2020, 5, 10)
            popup.open()
            tryCompare(popup, "opened", true)
            shoot("DatePicker-open")
            const calendar = popup.calendar
            compare(title(calendar).text, "Июнь 2020")
            mouseClick(day(calendar, new Date(2020, 5, 17)))
            compare(pickedSpy.count, 1)
            compare(_pickedSpy.count, 1)
            // Picked on the desktop calendar: taken and closed at once.
            tryCompare(popup, "visible", false)
            compare(_picker.text, "17.06.2020")
            compare(popup.currentDate.getDate(), 17)
            compare(calendar.currentDate.getDate(), new Date().getDate(), "the calendar shows today again")
            _pickedSpy.clear()
        }

        function test_mobileFooter() {
            const popup = _mobile.calendarPopup
            _mobile.currentDate = new Date(2021, 1, 10)
            popup.open()
            tryCompare(popup, "opened", true)
            verify(popup.dim)
            shoot("MDatePicker-open")
            mouseClick(day(popup.calendar, new Date(2021, 1, 12)))
            verify(popup.opened, "a pick leaves the mobile calendar open")
            compare(_mobilePickedSpy.count, 0)
            popup.rejected()
            tryCompare(popup, "visible", false)
            compare(_mobile.currentDate.getDate(), 10, "reject keeps the earlier date")
            popup.open()
            tryCompare(popup, "opened", true)
            mouseClick(day(popup.calendar, new Date(2021, 1, 12)))
            mouseClick(findChild(popup.contentItem, "statusdialog.accept_button"))
            tryCompare(popup, "visible", false)
            compare(_mobilePickedSpy.count, 1)
            compare(_mobile.currentDate.getDate(), 12)
            compare(_mobile.text, "12.02.2021")
            _mobilePickedSpy.clear()
        }

        function test_typedDate_data() {
            const format = function (date) { return Qt.formatDate(date, "ddMMyyyy") }
            const tomorrow = new Date(_root.today.getFullYear(), _root.today.getMonth(), _root.today.getDate() + 1)
            return [
                { tag: "just after the lower limit", typed: "02021900", ok: true, shown: "02.02.1900" },
                { tag: "the lower limit", typed: "01021900", ok: false, shown: "01.02.1900" },
                { tag: "today", typed: format(_root.today), ok: true, shown: Qt.formatDate(_root.today, "dd.MM.yyyy") },
                { tag: "tomorrow", typed: format(tomorrow), ok: false, shown: Qt.formatDate(tomorrow, "dd.MM.yyyy") },
                { tag: "a leap day", typed: "29022024", ok: true, shown: "29.02.2024" },
                { tag: "31 April", typed: "31042024", ok: false, shown: "31.04.2024" },
                { tag: "29 February of a common year", typed: "29022023", ok: false, shown: "29.02.2023" },
                { tag: "day 32", typed: "32012024", ok: false, shown: "32.01.2024" },
                { tag: "day 0", typed: "00012024", ok: false, shown: "00.01.2024" },
                { tag: "month 13", typed: "10132024", ok: false, shown: "10.13.2024" },
                { tag: "year unfinished", typed: "120320", ok: false, shown: "12.03.20" }
            ]
        }

        function test_typedDate(data) {
            _picker.currentDate = new Date(2015, 6, 7)
            _inputedSpy.clear()
            typeInto(_picker, data.typed)
            _inputedSpy.wait(30000)
            compare(_inputedSpy.count, 1, "one evaluation per burst")
            compare(_picker.isError, !data.ok)
            compare(_picker.text, data.shown, "the text stays as typed")
            if (data.ok) {
                compare(Qt.formatDate(_picker.currentDate, "dd.MM.yyyy"), data.shown)
                compare(_picker.currentDate.getHours(), 0)
            } else {
                compare(_picker.currentDate.getTime(), 0)
            }
            if (data.tag === "31 April")
                shoot("DatePicker-error")
        }

        function test_typedTime_data() {
            return [
                { tag: "last second", typed: "235959", ok: true, hours: 23, minutes: 59, seconds: 59 },
                { tag: "midnight", typed: "000000", ok: true, hours: 0, minutes: 0, seconds: 0 },
                { tag: "hour 24", typed: "240000", ok: false },
                { tag: "minute 60", typed: "126000", ok: false },
                { tag: "half typed", typed: "1", ok: false }
            ]
        }

        function test_typedTime(data) {
            _time.upateCurrentTime()
            const before = new Date(_time.currentTime)
            _timeSpy.clear()
            typeInto(_time, data.typed)
            verify(_time.editing)
            compare(_time.isError, !data.ok)
            if (data.ok) {
                compare(_timeSpy.count > 0, true)
                compare(_time.currentTime.getHours(), data.hours)
                compare(_time.currentTime.getMinutes(), data.minutes)
                compare(_time.currentTime.getSeconds(), data.seconds)
                compare(_time.currentTime.getDate(), before.getDate(), "the same calendar day")
                compare(_time.tumblerPopup.hoursIndex, data.hours)
                compare(_time.tumblerPopup.minutesIndex, data.minutes)
                compare(_time.tumblerPopup.secondsIndex, data.seconds)
            } else {
                compare(_time.currentTime.getHours(), before.getHours(), "nothing else changes")
            }
            // Out of the field, the present time is written again.
            _root.forceActiveFocus()
            _time.upateCurrentTime()
            compare(_time.text, Qt.formatDateTime(_time.currentTime, "hh:mm:ss"))
        }

        function test_tumbler() {
            const popup = _time.tumblerPopup
            popup.open()
            tryCompare(popup, "opened", true)
            const hours = findChild(popup.contentItem, "tumbler.hours")
            verify(hours.wrap, "the hours wrap from 23 to 00")
            verify(findChild(popup.contentItem, "tumbler.minutes").wrap)
            popup.hoursIndex = 7
            popup.minutesIndex = 5
            popup.secondsIndex = 9
            compare(_time.currentTime.getHours(), 7)
            compare(_time.currentTime.getMinutes(), 5)
            compare(_time.currentTime.getSeconds(), 9)
            compare(_time.text, "07:05:09")
            const tumbler = findChild(popup.contentItem, "tumblerpopup.tumbler")
            const spy = createTemporaryObject(_spyComponent, _case, { target: tumbler, signalName: "hoursChanged" })
            // The value under the current one.
            // The column turns to its index; the value under the current one is then next.
            let next = null
            tryVerify(function () {
                next = findChild(hours, "tumbler.value.8")
                const current = findChild(hours, "tumbler.value.7")
                return next && current && Math.abs(next.y - current.y - hours.height / hours.visibleItemCount) < 1
            }, 30000)
            verify(next)
            compare(next.text, "08")
            mouseClick(next)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 8)
            compare(popup.hoursIndex, 8)
            compare(_time.currentTime.getHours(), 8)
            shoot("TimePicker-open")
        }
    }
}
