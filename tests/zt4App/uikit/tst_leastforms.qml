import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1000
    height: 800

    Item {
        id: _presettHost

        width: 264
        height: 46

        NumpadPresett {
            id: _presett

            model: [{ "key": "+10", "value": 10 }, { "key": "+100", "value": 100 }, { "key": "+1000", "value": 1000 }]
        }
    }

    SignalSpy { id: _presettSpy; target: _presett; signalName: "clicked" }

    ListModel {
        id: _statuses

        ListElement { idRole: 1; textRole: "Новый"; orderCountRole: 3; colorRole: "#64CC64" }
        ListElement { idRole: 2; textRole: "Все"; orderCountRole: -1; colorRole: "transparent" }
    }

    ZTChipsView {
        id: _chips

        y: 100
        model: _statuses
    }

    SignalSpy { id: _chipSpy; target: _chips; signalName: "clicked" }

    ZTSwitch {
        id: _switch

        y: 200
        text: "Фискализация"
    }

    Item {
        id: _menuButton

        x: 300
        y: 300
        width: 100
        height: 40

        ZTPopup {
            id: _popup

            model: [{ "type": "shifts", "icon": "qrc:/icons/bell-white.svg", "text": "Смены" },
                    { "type": "hidden", "icon": "qrc:/icons/bell-white.svg", "text": "Скрыто", "visible": false },
                    { "type": "settings", "icon": "qrc:/icons/bell-white.svg", "text": "Настройки", "points": 3 }]
        }
    }

    SignalSpy { id: _popupSpy; target: _popup; signalName: "clicked" }

    Zt4TestCase {
        id: _case

        name: "LeastForms"
        when: windowShown

        function test_presett() {
            const cell = findChild(_presett, "presett.cell1")
            compare(cell.width, 87)
            mouseClick(cell)
            compare(_presettSpy.count, 1)
            compare(_presettSpy.signalArguments[0][0], 100)
        }

        function test_chips() {
            const first = _chips.itemAt(0)
            const second = _chips.itemAt(1)
            compare(findChild(first, "chip.label").text, "Новый 3")
            compare(findChild(second, "chip.label").text, "Все ")
            verify(!findChild(second, "chip.dot").visible)
            verify(first.isCurrentItem)
            mouseClick(second)
            compare(_chips.currentIndex, 1)
            verify(second.isCurrentItem)
            mouseClick(second)
            compare(_chipSpy.count, 2)
            compare(_chipSpy.signalArguments[1][0], 2)
        }

        function test_switch() {
            verify(!_switch.checked)
            mouseClick(_switch, 10, _switch.height / 2)
            verify(_switch.checked)
            verify(Qt.colorEqual(_switch.indicator.color, Theme.colorGreen))
            _switch.enabled = false
            verify(Qt.colorEqual(_switch.indicator.color, Theme.colorTextDisable))
            _switch.enabled = true
        }

        function test_popup() {
            _popup.open()
            tryCompare(_popup, "opened", true)
            compare(_popup.height, 2 * 56 + 24)
            keyClick(Qt.Key_Escape)
            verify(_popup.opened)
            const rows = findChild(_popup.contentItem, "repeater")
            mouseClick(rows.itemAt(2))
            compare(_popupSpy.count, 1)
            compare(_popupSpy.signalArguments[0][0], "settings")
            verify(_popup.opened)
            mouseClick(_root, 900, 750)
            tryCompare(_popup, "opened", false)
        }
    }
}
