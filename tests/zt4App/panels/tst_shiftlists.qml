import QtQuick
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

Item {
    id: _root

    width: 760
    height: 640

    ListModel {
        id: _general

        ListElement { uuidRole: "g-3"; numberRole: 13; createdAtRole: 1765000000; closedAtRole: 0 }
        ListElement { uuidRole: "g-2"; numberRole: 12; createdAtRole: 1764900000; closedAtRole: 1764950000 }
        ListElement { uuidRole: "g-1"; numberRole: 11; createdAtRole: 1764800000; closedAtRole: 1764850000 }
    }

    ListModel {
        id: _emptyGeneral
    }

    ListModel {
        id: _personal

        ListElement { uuidRole: "p-other"; firstnameRole: "Ольга"; lastnameRole: "Смирнова"; createdAtRole: 1765000100; closedAtRole: 1765003700 }
        ListElement { uuidRole: "p-mine"; firstnameRole: "<b>Иван</b>"; lastnameRole: "Петров"; createdAtRole: 1765000200; closedAtRole: 0 }
    }

    Row {
        spacing: 16

        LastShiftsWidget {
            id: _last

            objectName: "shiftpage.lastShiftsWidget"
            height: _root.height
            model: _general
            visibleOpenButton: true
        }

        PersonalShiftsWidget {
            id: _personalWidget

            objectName: "shiftpage.personalShiftsWidget"
            width: 356
            height: _root.height
            currentPersonalShiftUuid: "p-mine"
            enabledOpenClosePersonalShift: true
            isOpenPersonalShift: false
            model: _personal
            currency: "₽"
        }
    }

    SignalSpy { id: _shiftSpy; target: _last; signalName: "shiftClicked" }
    SignalSpy { id: _newSpy; target: _last; signalName: "openShiftClicked" }
    SignalSpy { id: _openSpy; target: _personalWidget; signalName: "openShiftClicked" }
    SignalSpy { id: _closeSpy; target: _personalWidget; signalName: "closeShiftClicked" }

    Zt4TestCase {
        name: "ShiftLists"
        when: windowShown

        function list(name) {
            return findChild(_root, name)
        }

        function rowAt(listName, index) {
            const view = list(listName)
            tryVerify(() => view.itemAtIndex(index) !== null, 30000)
            return view.itemAtIndex(index)
        }

        function screenshot(name) {
            // The runner sits in the build's tests folder.
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                grabImage(_root).save(build + "/screenshots/" + name + "-" + theme + ".png")
            }
            Theme.theme = "dark"
        }

        function init() {
            _last.model = _general
            _last.enabled = true
            _last.visibleOpenButton = true
            _last.pressedUuid = ""
            list("lastshiftwidget.list").currentIndex = 0
            _personalWidget.isVertical = false
            _personalWidget.enabledOpenClosePersonalShift = true
            _personalWidget.isOpenPersonalShift = false
            _personalWidget.currentPersonalShiftUuid = "p-mine"
            for (const spy of [_shiftSpy, _newSpy, _openSpy, _closeSpy])
                spy.clear()
        }

        function test_screenshots() {
            screenshot("ShiftListWidgets")
            Screenshots.grabBoth(this, _last, "LastShiftsWidget", Theme)
            Screenshots.grabBoth(this, _personalWidget, "PersonalShiftsWidget", Theme)
            _last.enabled = false
            _personalWidget.isVertical = true
            screenshot("ShiftListWidgets-veiled-vertical")
        }

        // A press marks the row and sends its uuid; the veil takes the mark away and the answer brings it back to
        // the pressed shift, whichever row it sits on, or to the first row when it has gone.
        function test_highlightAndMend_data() {
            return [
                { tag: "pressed shift kept", press: 2, removeFirst: false, back: 2 },
                { tag: "pressed shift moved", press: 2, removeFirst: true, back: 1 },
                { tag: "pressed shift gone", press: 0, removeFirst: true, back: 0 }
            ]
        }

        function test_highlightAndMend(data) {
            const view = list("lastshiftwidget.list")
            const model = data.removeFirst ? copyOf(_general) : _general
            _last.model = model
            compare(view.currentIndex, 0)
            const row = rowAt("lastshiftwidget.list", data.press)
            const uuid = row.shiftUuid
            mouseClick(row)
            compare(_shiftSpy.count, 1)
            compare(_shiftSpy.signalArguments[0][0], uuid)
            compare(view.currentIndex, data.press)
            compare(row.isCurrent, true)

            _last.enabled = false
            compare(view.currentIndex, -1)
            verify(findChild(_last, "lastshiftwidget.veil").visible)
            if (data.removeFirst)
                model.remove(0)
            _last.enabled = true
            compare(view.currentIndex, data.back)
            verify(!findChild(_last, "lastshiftwidget.veil").visible)
            if (data.back >= 0 && data.press !== 0)
                compare(view.currentItem.shiftUuid, uuid)
        }

        function copyOf(source) {
            const copy = Qt.createQmlObject("import QtQuick; ListModel {}", _root)
            for (let i = 0; i < source.count; ++i)
                copy.append(source.get(i))
            return copy
        }

        function test_emptyModel() {
            _last.model = _emptyGeneral
            compare(_last.qtyShift, 0)
            compare(list("lastshiftwidget.list").count, 0)
            verify(findChild(_last, "lastshiftwidget.openshift").visible)
            _last.model = _general
            compare(_last.qtyShift, 3)
        }

        // The list reaches 16 above the column's bottom, less the button while it shows.
        function test_listHeight() {
            const view = list("lastshiftwidget.list")
            const button = findChild(_last, "lastshiftwidget.openshift")
            const withButton = view.height
            mouseClick(button)
            compare(_newSpy.count, 1)
            _last.visibleOpenButton = false
            compare(view.mapToItem(_last, 0, view.height).y, _last.height - 24)
            compare(view.height, withButton + button.height)
        }

        function test_closedRow() {
            const closed = rowAt("lastshiftwidget.list", 1)
            compare(findChild(closed, "lastShift.times").text,
                    Utils.formatDateTime(new Date(1764900000000), "dd MMM hh:mm") + " - "
                    + Utils.formatDateTime(new Date(1764950000000), "dd MMM hh:mm"))
            compare(findChild(closed, "lastShift.badge").text, "Закрыта")
        }

        // The user's own shift is marked by uuid, wherever it is; another user's never.
        function test_personalHighlight() {
            compare(rowAt("personalshiftwidget.list", 0).isCurrent, false)
            compare(rowAt("personalshiftwidget.list", 1).isCurrent, true)
            _personalWidget.currentPersonalShiftUuid = "p-other"
            compare(rowAt("personalshiftwidget.list", 0).isCurrent, true)
            compare(rowAt("personalshiftwidget.list", 1).isCurrent, false)
            _personalWidget.currentPersonalShiftUuid = ""
            compare(rowAt("personalshiftwidget.list", 0).isCurrent, false)
        }

        function test_personalButton() {
            const button = findChild(_personalWidget, "personalshiftwidget.button")
            compare(button.text, "Открыть личную смену")
            mouseClick(button)
            compare(_openSpy.count, 1)
            _personalWidget.isOpenPersonalShift = true
            compare(button.text, "Закрыть личную смену")
            mouseClick(button)
            compare(_closeSpy.count, 1)
            _personalWidget.enabledOpenClosePersonalShift = false
            compare(button.visible, false)
        }
    }
}
