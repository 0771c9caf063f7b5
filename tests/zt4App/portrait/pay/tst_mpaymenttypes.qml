import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait payment methods: the kinds' auto-fill, the keypad entry, the presets, the split,
// the change and the cap of a kind with no limit.
Item {
    id: _root

    readonly property int total: 13930000
    // The page's kinds: cash, card, bonuses, QR, transfer.
    readonly property var kinds: [
        { "type": "cash", "title": "Наличные", "icon": "qrc:/icons/payment/cash.svg", "value": 0,
          "overflow": true, "maxValue": 100000000, "availableFiskal": true, "enableFiskal": true },
        { "type": "cart", "title": "Карта", "icon": "qrc:/icons/payment/card.svg", "value": 0,
          "overflow": false, "maxValue": total, "availableFiskal": true, "enableFiskal": true },
        { "type": "bonuse", "title": "Бонусы", "icon": "qrc:/icons/payment/bonuse.svg", "value": 0,
          "overflow": false, "maxValue": 204000, "availableFiskal": false, "enableFiskal": false },
        { "type": "qr", "title": "Qr", "icon": "qrc:/icons/payment/qr2.svg", "value": 0,
          "overflow": false, "maxValue": total, "availableFiskal": true, "enableFiskal": false },
        { "type": "sbp", "title": "Перевод", "icon": "qrc:/icons/payment/sbp.svg", "value": 0,
          "overflow": false, "maxValue": total, "availableFiskal": false, "enableFiskal": false }
    ]

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Component {
        id: _widgetComponent

        MPaymentTypeWidget {
            x: 8
            y: 108
            width: _root.width - 16
            height: 632
            totalMoney: _root.total
            oddMoney: 0
            model: _root.kinds
            currency: "₽"
        }
    }

    Component {
        id: _rowComponent

        MPaymentTypeDelegate {
            width: _root.width - 16
            type: "cash"
            title: "Наличные"
            currency: "₽"
            isSelected: true
        }
    }

    Zt4TestCase {
        id: _case

        name: "MPaymentTypes"
        when: windowShown

        // The frame's runner one folder up finds these files too: they run under this folder's
        // runner, which gives them its core, and are skipped under any other.
        function init() {
            if (typeof debugLog === "undefined")
                skip("run by tst_portraitpay")
        }

        function rowOf(widget, index) {
            return findChild(widget, "mpaymenttypewidget.list").itemAtIndex(index)
        }

        function drawerOf(widget) {
            return findChild(widget, "mpaymenttypewidget.drawer")
        }

        function closeDrawer(widget) {
            const drawer = drawerOf(widget)
            drawer.close()
            tryVerify(() => !drawer.visible, 30000)
        }

        // A tap on a kind, as the cashier does it: the keypad comes up, the enter key puts it away.
        function tap(widget, index) {
            const row = rowOf(widget, index)
            mouseClick(row, row.width / 2, 6)
            const drawer = drawerOf(widget)
            tryVerify(() => drawer.opened, 30000)
            const enter = findChild(drawer.numpad, "mpaymenttypedrawer.enter")
            mouseClick(enter)
            tryVerify(() => !drawer.visible, 30000)
        }

        function type(row, keys) {
            for (const key of keys)
                row.addNumber(key)
        }

        function values(widget) {
            const result = []
            for (let i = 0; i < _root.kinds.length; ++i)
                result.push(rowOf(widget, i).value)
            return result
        }

        function makeWidget() {
            const widget = createTemporaryObject(_widgetComponent, _root)
            verify(widget)
            tryVerify(() => rowOf(widget, _root.kinds.length - 1) !== null, 30000)
            return widget
        }

        // Steps: a number taps that kind; a text types its keys on the current kind.
        function test_fill_data() {
            return [
                { tag: "first tap fills the whole amount", steps: [0],
                  values: [13930000, 0, 0, 0, 0], selected: [true, false, false, false, false], odd: 0 },
                { tag: "card takes the whole amount from cash", steps: [0, 1],
                  values: [0, 13930000, 0, 0, 0], selected: [false, true, false, false, false], odd: 0 },
                { tag: "bonuses take their maximum, cash the rest", steps: [0, 2, 0],
                  values: [13726000, 0, 204000, 0, 0], selected: [true, false, true, false, false], odd: 0 },
                { tag: "card takes the remainder, a third kind nothing", steps: [0, "100", 1, 3],
                  values: [10000, 13920000, 0, 0, 0], selected: [true, true, false, true, false], odd: 0,
                  maximum: { index: 3, value: 0 } },
                { tag: "the current kind tapped again keeps its amount", steps: [0, "100", 0],
                  values: [10000, 0, 0, 0, 0], selected: [true, false, false, false, false], odd: 0 },
                { tag: "cash may take more than is due", steps: [0, "150000"],
                  values: [15000000, 0, 0, 0, 0], selected: [true, false, false, false, false], odd: 1070000 },
                { tag: "card is held to the amount due", steps: [1, "150000"],
                  values: [0, 1500000, 0, 0, 0], selected: [false, true, false, false, false], odd: 0 },
            ]
        }

        function test_fill(data) {
            const widget = makeWidget()
            const list = findChild(widget, "mpaymenttypewidget.list")
            for (const step of data.steps) {
                if (typeof step === "number")
                    tap(widget, step)
                else
                    type(list.currentItem, step)
            }
            compare(values(widget), data.values)
            for (let i = 0; i < data.selected.length; ++i) {
                compare(rowOf(widget, i).isSelected, data.selected[i], "kind " + i)
                compare(rowOf(widget, i).opacity, data.selected[i] ? 1 : 0.3, "kind " + i)
            }
            compare(widget.oddMoney, data.odd)
            compare(findChild(widget, "mpaymentmoneyinfo.odd").text, Utils.formatMoney(data.odd))
            if (data.maximum) {
                const row = rowOf(widget, data.maximum.index)
                compare(row.maxValue, data.maximum.value)
                row.addNumber("1")
                compare(row.value, 0)
            }
        }

        function test_firstFillShowsGroupedAmount() {
            const widget = makeWidget()
            tap(widget, 0)
            const cash = rowOf(widget, 0)
            compare(cash.textValue, "139300")
            compare(findChild(cash, "mpaymenttype.amount").text, "139 300")
            compare(findChild(widget, "mpaymentmoneyinfo.total").text, "139 300,00")
            compare(findChild(widget, "mpaymentmoneyinfo.odd").text, "0,00")
        }

        // Keys typed on a kind whose maximum is 50,00 (or none); `fill` is an amount added first.
        function test_typing_data() {
            return [
                { tag: "0 and comma start nothing", fill: 0, keys: ["0", ",", "0"], text: "0,00", value: 0 },
                { tag: "roubles and kopecks", fill: 0, keys: ["1", "9", ",", "9", "9"], text: "19,99", value: 1999, shown: "19,99" },
                { tag: "two decimals take no more", fill: 0, keys: ["1", ",", "2", "3", "4"], text: "1,23", value: 123 },
                { tag: "a second comma is refused", fill: 0, keys: ["1", ",", "2", ","], text: "1,2", value: 120 },
                { tag: "a trailing comma is kept", fill: 0, keys: ["1", "2", ","], text: "12,", value: 1200 },
                { tag: "above the maximum is refused", fill: 0, max: 5000, keys: ["5", "0", "0"], text: "50", value: 5000 },
                { tag: "a filled amount is replaced", fill: 13930000, keys: ["5"], text: "5", value: 500 },
                { tag: "thousands are grouped", fill: 0, keys: ["1", "2", "3", "4", ",", "5"], text: "1234,5", value: 123450, shown: "1 234,5" },
            ]
        }

        function test_typing(data) {
            const row = createTemporaryObject(_rowComponent, _root, data.max ? { maxValue: data.max } : {})
            if (data.fill > 0)
                row.sumValue(data.fill)
            type(row, data.keys)
            compare(row.textValue, data.text)
            compare(row.value, data.value)
            compare(findChild(row, "mpaymenttype.amount").text, data.shown || data.text)
            compare(findChild(row, "mpaymenttype.clear").visible, data.text !== "0,00")
        }

        function test_backspace_data() {
            return [
                { tag: "nothing to remove", keys: [], fill: 0, text: "0,00", value: 0 },
                { tag: "one digit empties", keys: ["5"], fill: 0, text: "0,00", value: 0 },
                { tag: "a trailing comma goes", keys: ["1", "2", ","], fill: 0, text: "12", value: 1200 },
                { tag: "a kopeck digit goes", keys: ["1", "9", ",", "9", "9"], fill: 0, text: "19,9", value: 1990 },
                { tag: "a filled amount loses its last digit", keys: [], fill: 13930000, text: "13930", value: 1393000 },
            ]
        }

        function test_backspace(data) {
            const row = createTemporaryObject(_rowComponent, _root)
            if (data.fill > 0)
                row.sumValue(data.fill)
            type(row, data.keys)
            row.popNumber()
            compare(row.textValue, data.text)
            compare(row.value, data.value)
            if (data.keys.length > 0 || data.fill > 0)
                verify(!row.isNewInput)
        }

        function test_presets_data() {
            return [
                { tag: "added to kopecks", start: 12345, addend: 10000, value: 22345, text: "223,45" },
                { tag: "ten kopecks", start: 0, addend: 10, value: 10, text: "0,1" },
                { tag: "whole roubles", start: 0, addend: 13930000, value: 13930000, text: "139300" },
                { tag: "past the maximum is refused whole", start: 12345, addend: 10000, max: 20000, value: 12345, text: "123,45" },
                { tag: "nothing to add", start: 12345, addend: 0, value: 12345, text: "123,45" },
                { tag: "a negative addend", start: 12345, addend: -100, value: 12345, text: "123,45" },
            ]
        }

        function test_presets(data) {
            const row = createTemporaryObject(_rowComponent, _root, data.max ? { maxValue: data.max } : {})
            row.sumValue(data.start)
            row.sumValue(data.addend)
            compare(row.value, data.value)
            compare(row.textValue, data.text)
        }

        // The drawer's keys and presets go to the current kind.
        function test_keypadAndPresetsThroughTheDrawer() {
            const widget = makeWidget()
            const drawer = drawerOf(widget)
            const cash = rowOf(widget, 0)
            // No current kind: the keys reach nothing.
            drawer.open()
            tryVerify(() => drawer.opened, 30000)
            mouseClick(findChild(drawer.numpad, "numpad.key5"))
            compare(values(widget), [0, 0, 0, 0, 0])
            closeDrawer(widget)

            mouseClick(cash, cash.width / 2, 6)
            tryVerify(() => drawer.opened, 30000)
            compare(drawer.paymentElement, cash)
            compare(cash.clearImage, "qrc:/icons/delete-white.svg")
            for (const key of ["numpad.key1", "numpad.key2", "numpad.keyComma", "numpad.key5"])
                mouseClick(findChild(drawer.numpad, key))
            compare(cash.textValue, "12,5")
            mouseClick(findChild(drawer.numpadPresett, "presett.cell1"))
            compare(cash.value, 11250)
            compare(cash.textValue, "112,5")
            compare(findChild(drawer.numpad, "numpad.keyDelete").visible, false)
            mouseClick(findChild(drawer.numpad, "mpaymenttypedrawer.enter"))
            tryVerify(() => !drawer.visible, 30000)
            compare(cash.clearImage, "qrc:/icons/exit-white.svg")
        }

        // With effects on, the drawer shows the kind as a live image whose areas pop a key and
        // switch fiscalisation; with effects off neither the image nor its areas are there.
        function test_liveImage() {
            const widget = makeWidget()
            const drawer = drawerOf(widget)
            const image = findChild(drawer.numpad.parent, "mpaymenttypedrawer.image")
            tap(widget, 0)
            const cash = rowOf(widget, 0)
            drawer.open()
            tryVerify(() => drawer.opened, 30000)
            verify(!image.visible)
            UiSettings.isEnabledEffects = true
            try {
                verify(image.visible)
                compare(image.width, cash.width)
                compare(image.height, cash.height)
                compare(drawer.enableSwitch, true)
                mouseClick(findChild(image, "mpaymenttypedrawer.popArea"))
                compare(cash.textValue, "13930")
                verify(cash.enableFiskal)
                mouseClick(findChild(image, "mpaymenttypedrawer.switchArea"))
                verify(!cash.enableFiskal)
                Shots.grabBothThemes(_case, Theme, _root, "MPaymentTypeDrawer")
            } finally {
                UiSettings.isEnabledEffects = false
            }
            closeDrawer(widget)
            // Bonuses can't be fiscalised: the switch area is off.
            tap(widget, 2)
            compare(drawer.enableSwitch, false)
        }

        function test_split() {
            const widget = makeWidget()
            const list = findChild(widget, "mpaymenttypewidget.list")
            tap(widget, 0)
            type(list.currentItem, "1000")
            tap(widget, 1)
            compare(rowOf(widget, 1).value, 13830000)
            type(list.currentItem, "2000")
            mouseClick(findChild(rowOf(widget, 1), "mpaymenttype.fiskal"))
            verify(!rowOf(widget, 1).enableFiskal)
            const split = [{ "type": "cash", "value": 100000, "enableFiskal": true },
                           { "type": "cart", "value": 200000, "enableFiskal": false }]
            compare(list.toJSON(), split)
            compare(list.sumValues(), 300000)
            let payments = 0
            widget.payment.connect(() => ++payments)
            debugLog.clear()
            mouseClick(findChild(widget, "mpaymenttypewidget.pay"))
            compare(debugLog.lines(), [JSON.stringify(split)])
            compare(payments, 0)
            compare(widget.oddMoney, 0)
        }

        // The change follows every amount and never goes below 0.
        function test_change() {
            const widget = makeWidget()
            const list = findChild(widget, "mpaymenttypewidget.list")
            tap(widget, 0)
            compare(widget.oddMoney, 0)
            list.currentItem.sumValue(100000)
            compare(widget.oddMoney, 100000)
            compare(findChild(widget, "mpaymentmoneyinfo.odd").text, "1 000,00")
            type(list.currentItem, "5")
            compare(widget.oddMoney, 0)
            list.currentItem.popNumber()
            compare(widget.oddMoney, 0)
        }

        // The clear button empties its kind and leaves it chosen; only a kind that stops being the
        // current one while empty is dimmed.
        function test_clearButton() {
            const widget = makeWidget()
            const list = findChild(widget, "mpaymenttypewidget.list")
            tap(widget, 0)
            type(list.currentItem, "100")
            tap(widget, 1)
            const cash = rowOf(widget, 0)
            const card = rowOf(widget, 1)
            mouseClick(findChild(card, "mpaymenttype.clear"))
            compare(card.value, 0)
            compare(card.textValue, "0,00")
            verify(card.isSelected)
            verify(card.isCurrent)
            verify(!findChild(card, "mpaymenttype.clear").visible)
            mouseClick(findChild(cash, "mpaymenttype.clear"))
            compare(cash.value, 0)
            verify(cash.isSelected)
            compare(cash.opacity, 1)
            tap(widget, 3)
            verify(!card.isSelected)
            compare(card.opacity, 0.3)
            verify(cash.isSelected)
        }

        // A kind with no limit stops at the desktop's cap, far below where a 32-bit amount wraps.
        function test_cap_data() {
            return [
                { tag: "typed to the cap", maxValue: 100000000, keys: "10000000", text: "1000000", value: 100000000 },
                { tag: "kopecks below the cap", maxValue: 100000000, keys: "999999,99", text: "999999,99", value: 99999999 },
                { tag: "no limit given", maxValue: Number.MAX_VALUE, keys: "99999999999", text: "999999", value: 99999900 },
            ]
        }

        function test_cap(data) {
            const row = createTemporaryObject(_rowComponent, _root, { maxValue: data.maxValue })
            type(row, data.keys)
            compare(row.textValue, data.text)
            compare(row.value, data.value)
            // A preset past the cap is refused whole.
            row.sumValue(100000)
            compare(row.value, data.value)
            compare(row.noLimit, 100000000)
        }

        function test_capOfTheCashKind() {
            const widget = makeWidget()
            const list = findChild(widget, "mpaymenttypewidget.list")
            tap(widget, 0)
            const cash = list.currentItem
            type(cash, "1000000")
            compare(cash.value, 100000000)
            cash.sumValue(100)
            compare(cash.value, 100000000)
            compare(widget.oddMoney, 100000000 - _root.total)
            compare(findChild(cash, "mpaymenttype.amount").text, "1 000 000")
        }

        function test_screenshot() {
            const widget = makeWidget()
            const list = findChild(widget, "mpaymenttypewidget.list")
            tap(widget, 0)
            type(list.currentItem, "1000")
            tap(widget, 1)
            Shots.grabBothThemes(_case, Theme, _root, "MPaymentTypeWidget")
        }
    }
}
