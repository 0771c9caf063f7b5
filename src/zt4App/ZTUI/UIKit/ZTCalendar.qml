import QtQuick
import QtQuick.Controls
import zt4App

// A calendar card between two exclusive limits: the days of a month, the months of a year and the
// years in blocks of twelve. Only one page exists at a time and the month strip makes one grid.
Rectangle {
    id: _calendar

    property date minimumDate
    property date maximumDate
    property date currentDate
    property int currentIndex: 0
    property alias currentGrid: _pages.currentGrid
    readonly property alias monthModel: _monthModel
    // The month shown: an index outside the limits shows the nearest month inside.
    readonly property int shownIndex: Math.max(0, Math.min(currentIndex, _monthModel.count - 1))

    signal nextMonth
    signal prevMonth
    signal datePicked(var data)

    function isValid(date) {
        return date instanceof Date && !isNaN(date.getTime())
    }

    // A limit that is not set does not limit.
    function isAvailableDate(date) {
        const time = new Date(date).getTime()
        if (isNaN(time))
            return false
        return (!isValid(_calendar.minimumDate) || time > _calendar.minimumDate.getTime())
                && (!isValid(_calendar.maximumDate) || time < _calendar.maximumDate.getTime())
    }

    function openPage(date) {
        const shown = new Date(date)
        if (isNaN(shown.getTime()) || !isValid(_calendar.minimumDate))
            return
        _calendar.currentIndex = (shown.getFullYear() - _calendar.minimumDate.getFullYear()) * 12
                + (shown.getMonth() - _calendar.minimumDate.getMonth())
    }

    function isSameDay(a, b) {
        return isValid(a) && isValid(b) && a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth()
                && a.getDate() === b.getDate()
    }

    function calculateYearModel(minDate, maxDate) {
        const blocks = []
        if (!isValid(minDate) || !isValid(maxDate))
            return blocks
        const minimumYear = minDate.getFullYear()
        const maximumYear = maxDate.getFullYear()
        for (let i = minimumYear; i <= maximumYear; i += 12) {
            const last = Math.min(i + 11, maximumYear)
            const years = []
            for (let year = i; year <= last; ++year)
                years.push(year)
            blocks.push({
                "text": i === maximumYear ? qsTr("%1").arg(maximumYear) : qsTr("%1-%2").arg(i).arg(last),
                "model": years
            })
        }
        return blocks
    }

    function pick(date) {
        _calendar.currentDate = date
        _calendar.datePicked(date)
        _calendar.currentDate = new Date()
    }

    // The year or the month of the current date changed; day and the rest stay (a day past the
    // month's end runs over into the next month).
    function setYear(year) {
        const date = new Date(_calendar.currentDate)
        date.setFullYear(year)
        _calendar.currentDate = date
    }

    function setMonth(month) {
        const date = new Date(_calendar.currentDate)
        date.setMonth(month)
        _calendar.currentDate = date
    }

    width: DpiSettings.scaling(276)
    height: DpiSettings.scaling(302)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundSecondary
    border.width: DpiSettings.scaling(1)
    border.color: Theme.colorStrokeDark

    onCurrentDateChanged: openPage(currentDate)

    CalendarModel {
        id: _monthModel

        from: _calendar.isValid(_calendar.minimumDate) ? _calendar.minimumDate : new Date()
        to: _calendar.isValid(_calendar.maximumDate) ? _calendar.maximumDate : new Date()
    }

    component Header: Row {
        id: _header

        property string title: ""
        property bool titleTappable: true
        property real pageWidth: 0

        signal backClicked
        signal forwardClicked
        signal titleClicked

        height: DpiSettings.scaling(64)
        topPadding: DpiSettings.scaling(16)
        spacing: (_header.pageWidth - DpiSettings.scaling(160)) / 2

        ImageButton {
            objectName: "calendar.back"
            size: "xs"
            type: "primary"
            source: "qrc:/icons/arrow-back-white.svg"
            coloredImage: true
            onClicked: _header.backClicked()
        }

        Label {
            objectName: "calendar.title"
            width: DpiSettings.scaling(96)
            height: DpiSettings.scaling(40)
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: _header.title

            MouseArea {
                anchors.fill: parent
                enabled: _header.titleTappable
                cursorShape: Qt.PointingHandCursor
                onClicked: _header.titleClicked()
            }
        }

        ImageButton {
            objectName: "calendar.forward"
            size: "xs"
            type: "primary"
            source: "qrc:/icons/arrow-forward-white.svg"
            coloredImage: true
            onClicked: _header.forwardClicked()
        }
    }

    // A cell of the months and years pages: its text, and a pill behind the chosen one.
    component Cell: Item {
        id: _cell

        property string text: ""
        property bool marked: false
        property real pillRadius: DpiSettings.scaling(24)

        signal clicked

        Rectangle {
            y: _cell.height / 2 - DpiSettings.scaling(18)
            width: _cell.width
            height: DpiSettings.scaling(36)
            radius: _cell.pillRadius
            visible: _cell.marked
            color: Theme.colorBrand
        }

        Label {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: Theme.colorTextPrimary
            text: _cell.text
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _cell.clicked()
        }
    }

    Loader {
        id: _pages

        property string currentGrid: "days"

        x: DpiSettings.scaling(20)
        y: 0
        width: _calendar.width - DpiSettings.scaling(40)
        height: _calendar.height - DpiSettings.scaling(32)
        sourceComponent: currentGrid === "days" ? _daysPage
                       : currentGrid === "months" ? _monthsPage
                       : currentGrid === "years" ? _yearsPage : null
    }

    Component {
        id: _daysPage

        Column {
            objectName: "calendar.days"

            Header {
                pageWidth: _pages.width
                title: _monthModel.count > 0
                       ? Utils.getMonthName(_monthModel.monthAt(_calendar.shownIndex)) + " "
                         + _monthModel.yearAt(_calendar.shownIndex)
                       : ""
                // From the month shown, also when the index lies outside the limits.
                onBackClicked: {
                    if (_calendar.shownIndex !== 0)
                        _calendar.currentIndex = _calendar.shownIndex - 1
                }
                onForwardClicked: {
                    if (_calendar.shownIndex < _monthModel.count - 1)
                        _calendar.currentIndex = _calendar.shownIndex + 1
                }
                onTitleClicked: _pages.currentGrid = "months"
            }

            DayOfWeekRow {
                id: _weekdays

                width: _pages.width
                height: DpiSettings.scaling(32)
                spacing: DpiSettings.scaling(2)
                topPadding: 0
                locale: Utils.locale
                delegate: Label {
                    required property string shortName

                    width: (_pages.width - DpiSettings.scaling(12)) / 7
                    height: DpiSettings.scaling(32)
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: Utils.capitalize(shortName)
                }
            }

            Rectangle {
                width: _weekdays.width
                height: DpiSettings.scaling(1)
                color: Theme.colorStrokeDark
            }

            ListView {
                id: _strip

                property int lastIndex: -1

                objectName: "calendar.strip"
                width: _pages.width
                height: _pages.height - DpiSettings.scaling(68)
                orientation: ListView.Horizontal
                spacing: DpiSettings.scaling(10)
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: width
                highlightMoveDuration: 1
                highlightMoveVelocity: -1
                clip: true
                cacheBuffer: 0
                model: _monthModel
                currentIndex: _calendar.shownIndex

                Component.onCompleted: {
                    positionViewAtIndex(currentIndex, ListView.Beginning)
                    lastIndex = currentIndex
                }
                onCurrentIndexChanged: {
                    if (lastIndex < 0)
                        return
                    // A swipe: the card follows the strip.
                    if (currentIndex !== _calendar.shownIndex)
                        _calendar.currentIndex = currentIndex
                    if (currentIndex < lastIndex)
                        _calendar.prevMonth()
                    else if (currentIndex > lastIndex)
                        _calendar.nextMonth()
                    lastIndex = currentIndex
                }

                delegate: MonthGrid {
                    id: _grid

                    required property int index

                    width: _strip.width
                    height: _strip.height
                    month: _monthModel.monthAt(index)
                    year: _monthModel.yearAt(index)
                    spacing: DpiSettings.scaling(2)
                    locale: Utils.locale
                    delegate: Label {
                        id: _day

                        required property int day
                        required property int month
                        required property int year
                        // Local midnight: the model's own date is midnight UTC, a day early west of Greenwich.
                        readonly property date date: new Date(year, month, day)
                        readonly property bool available: _calendar.isAvailableDate(date)
                        readonly property bool isCurrent: _calendar.isSameDay(date, _calendar.currentDate)
                        readonly property real side: Math.min(width, height)

                        objectName: "calendar.day." + year + "-" + (month + 1) + "-" + day
                        width: _strip.width / 7 - 2
                        height: _strip.height / 7
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 14
                        color: !available ? Theme.colorTextDisable
                                          : month === _grid.month || isCurrent ? Theme.colorTextPrimary
                                                                               : Theme.colorTextSecondary
                        text: day

                        background: Item {
                            Rectangle {
                                anchors.centerIn: parent
                                width: _day.side
                                height: _day.side
                                radius: _day.side / 2
                                color: _day.isCurrent ? Theme.colorBrand : "transparent"
                                border.width: DpiSettings.scaling(1)
                                border.color: _dayArea.containsMouse ? Theme.colorBrand : "transparent"
                            }
                        }

                        MouseArea {
                            id: _dayArea

                            anchors.centerIn: parent
                            width: _day.side
                            height: _day.side
                            enabled: _day.available
                            hoverEnabled: true
                            cursorShape: _day.available ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: _calendar.pick(_day.date)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: _monthsPage

        Column {
            objectName: "calendar.months"

            Header {
                pageWidth: _pages.width
                id: _monthsHeader

                title: _calendar.isValid(_calendar.currentDate) ? String(_calendar.currentDate.getFullYear()) : ""
                onBackClicked: {
                    if (_calendar.currentDate.getFullYear() - 1 >= _calendar.minimumDate.getFullYear())
                        _calendar.setYear(_calendar.currentDate.getFullYear() - 1)
                }
                onForwardClicked: {
                    if (_calendar.currentDate.getFullYear() + 1 <= _calendar.maximumDate.getFullYear())
                        _calendar.setYear(_calendar.currentDate.getFullYear() + 1)
                }
                onTitleClicked: _pages.currentGrid = "years"
            }

            Grid {
                id: _monthGrid

                width: _pages.width
                height: _pages.height - _monthsHeader.height
                columns: 3

                Repeater {
                    model: [qsTr("Янв"), qsTr("Фев"), qsTr("Мар"), qsTr("Апр"), qsTr("Май"), qsTr("Июн"),
                        qsTr("Июл"), qsTr("Авг"), qsTr("Сен"), qsTr("Окт"), qsTr("Ноя"), qsTr("Дек")]

                    Cell {
                        required property string modelData
                        required property int index

                        objectName: "calendar.month." + index
                        width: _monthGrid.width / 3
                        height: _monthGrid.height / 4
                        text: modelData
                        marked: _calendar.isValid(_calendar.currentDate) && _calendar.currentDate.getMonth() === index
                        onClicked: {
                            _calendar.setMonth(index)
                            _pages.currentGrid = "days"
                        }
                    }
                }
            }
        }
    }

    Component {
        id: _yearsPage

        Column {
            id: _years

            readonly property var yearModel: _calendar.calculateYearModel(_calendar.minimumDate, _calendar.maximumDate)

            objectName: "calendar.years"

            Header {
                pageWidth: _pages.width
                id: _yearsHeader

                title: _blocks.currentIndex >= 0 && _blocks.currentIndex < _years.yearModel.length
                       ? _years.yearModel[_blocks.currentIndex].text : ""
                titleTappable: false
                onBackClicked: {
                    if (_blocks.currentIndex - 1 >= 0)
                        _blocks.currentIndex -= 1
                }
                onForwardClicked: {
                    if (_blocks.currentIndex + 1 < _years.yearModel.length)
                        _blocks.currentIndex += 1
                }
            }

            ListView {
                id: _blocks

                objectName: "calendar.blocks"
                width: _pages.width
                height: _pages.height - _yearsHeader.height
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: width
                highlightMoveDuration: 1
                highlightMoveVelocity: -1
                clip: true
                model: _years.yearModel
                currentIndex: _years.yearModel.length - 1

                Component.onCompleted: positionViewAtIndex(currentIndex, ListView.Beginning)

                delegate: Grid {
                    id: _block

                    required property var modelData

                    width: _blocks.width
                    height: _blocks.height
                    columns: 3

                    Repeater {
                        model: _block.modelData.model

                        Cell {
                            required property int modelData

                            objectName: "calendar.year." + modelData
                            width: _block.width / 3
                            height: _block.height / 4
                            pillRadius: DpiSettings.scaling(28)
                            text: modelData
                            marked: _calendar.isValid(_calendar.currentDate)
                                    && _calendar.currentDate.getFullYear() === modelData
                            onClicked: {
                                _calendar.setYear(modelData)
                                _pages.currentGrid = "months"
                            }
                        }
                    }
                }
            }
        }
    }
}
