import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../Reference.js" as Reference

Item {
    id: _root

    width: 1280
    height: 800

    Component {
        id: _tabComponent

        ZTTabButton {
            isCurrent: false
            text: "Основные"
        }
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }

    Component {
        id: _barComponent

        Item {
            property alias bar: _bar

            y: 700
            width: 359
            height: 60

            ZTNavigationBar {
                id: _bar

                firstname: "Анна"
                lastname: "Смирнова"
            }
        }
    }

    Item {
        id: _popupHost

        x: 400
        width: 400
        height: 600

        ReceiptItemPopup {
            id: _itemPopup

            y: 20
        }
    }

    NotifyView {
        id: _notify

        x: 900
        expiryInterval: 3000
    }

    NumpadDialog {
        id: _numpadDialog

        backgroundItem: _root
        currency: "шт"
    }

    Item {
        id: _discountHost

        y: 300
        width: 356
        height: 200

        Numpad {
            id: _discountPad

            visible: false
        }

        DiscountNumpadInput {
            id: _discount

            title: "Скидка"
            currency: "₽"
            numpad: _discountPad
        }
    }

    RequiredScanDialog {
        id: _scanDialog
    }

    Zt4TestCase {
        id: _case

        name: "KitDialogs"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(_spyComponent, _case, { "target": target, "signalName": signalName })
        }

        function test_tabButton_data() {
            return [
                { tag: "not current", current: false, underline: "colorStrokeLight" },
                { tag: "current", current: true, underline: "colorBrand" }
            ]
        }

        function test_tabButton(data) {
            const tab = createTemporaryObject(_tabComponent, _root, { "isCurrent": data.current })
            const underline = findChild(tab, "zttabbutton.underline")
            verify(Qt.colorEqual(underline.color, Theme[data.underline]))
            compare(underline.height, 2)
            compare(underline.y, tab.height - 2)
            verify(Qt.colorEqual(tab.contentItem.color, Theme.colorTextPrimary))
            compare(tab.width, tab.implicitWidth)
            compare(tab.leftPadding, 12)
            compare(tab.rightPadding, 12)
        }

        function test_receiptItemFilter_data() {
            return [
                { tag: "bare line", description: "", mark: true, free: false, mod: false,
                  types: ["content_comment", "ready_discount", "free_discount", "undo_discount", "delete"] },
                { tag: "everything", description: "Суп дня", mark: false, free: true, mod: true,
                  types: ["informaton", "content_comment", "count", "ready_discount", "free_discount", "free_price",
                          "modifiers", "undo_discount", "delete"] },
                { tag: "marked with modifiers", description: "", mark: true, free: false, mod: true,
                  types: ["content_comment", "ready_discount", "free_discount", "modifiers", "undo_discount", "delete"] }
            ]
        }

        function test_receiptItemFilter(data) {
            _itemPopup.description = data.description
            _itemPopup.isMark = data.mark
            _itemPopup.isFreePrice = data.free
            _itemPopup.isMod = data.mod
            _itemPopup.filter()
            compare(_itemPopup.model.map(function (row) { return row.type }), data.types)
        }

        // A tap closes the popup, then emits the row's own signal; the icons follow the theme.
        function test_receiptItemTap_data() {
            return [
                { tag: "information", row: 0, signal: "informationClicked" },
                { tag: "free price", row: 5, signal: "freePriceClicked" },
                { tag: "delete", row: 8, signal: "deleteClicked" }
            ]
        }

        function test_receiptItemTap(data) {
            _itemPopup.description = "Суп дня"
            _itemPopup.isMark = false
            _itemPopup.isFreePrice = true
            _itemPopup.isMod = true
            _itemPopup.filter()
            const fired = spy(_itemPopup, data.signal)
            let closedFirst = false
            const onClosed = function () { closedFirst = fired.count === 0 }
            _itemPopup.closed.connect(onClosed)
            _itemPopup.open()
            tryCompare(_itemPopup, "opened", true)
            // Laid out: nine rows of 56 and the margins.
            tryCompare(_itemPopup, "height", 9 * 56 + 24)
            const row = findChild(_itemPopup.contentItem, "receiptitempopup.row" + data.row)
            compare(row.modelData.type, _itemPopup.model[data.row].type)
            waitForRendering(row)
            mousePress(row)
            verify(Qt.colorEqual(row.color, Theme.colorBackgroundMain))
            verify(Qt.colorEqual(findChild(row, "receiptitempopup.tile").color, Theme.colorBrand))
            mouseRelease(row)
            compare(fired.count, 1)
            tryCompare(_itemPopup, "visible", false)
            _itemPopup.closed.disconnect(onClosed)
            verify(!_itemPopup.opened)
            const dark = Theme.isDark
            Theme.theme = dark ? "light" : "dark"
            _itemPopup.filter()
            verify(_itemPopup.model[8].icon.indexOf(dark ? "-gray" : "-white") > 0)
            Theme.theme = dark ? "dark" : "light"
        }

        // Each card leaves its interval after its own push, also when its delegate is made later,
        // and none sooner: the first to leave of two pushed at once goes after a reference a little
        // shorter than the interval, started before them.
        function test_cardsExpireFromPush() {
            _notify.model.clear()
            const interval = _notify.expiryInterval
            const reference = Reference.start(_case, _root, interval * 5 / 6)
            _notify.addNotify(0, "первое")
            _notify.addNotify(1, "второе")
            compare(_notify.count, 2)
            _notify.forceLayout()
            const stripe = findChild(_notify.itemAtIndex(1), "notifyview.stripe")
            compare(stripe.width, 4)
            verify(Qt.colorEqual(stripe.color, Theme.colorRed))
            let referenceAtFirstLeft
            const counted = () => {
                if (_notify.model.count < 2 && referenceAtFirstLeft === undefined)
                    referenceAtFirstLeft = reference.ranOut
            }
            _notify.model.countChanged.connect(counted)
            // A row pushed 2.8 s before them whose card is only made now has 0.2 s left, not 3 s.
            _notify.model.append({ "type": "information", "text": "давнее", "date": "12:00",
                                   "pushedAt": _notify.model.get(0).pushedAt - (interval - 200) })
            _notify.forceLayout()
            tryVerify(function () {
                for (let i = 0; i < _notify.model.count; ++i) {
                    if (_notify.model.get(i).text === "давнее")
                        return false
                }
                return true
            }, 30000)
            // Gone before the two cards pushed after it: it did not live its whole interval from its creation.
            compare(_notify.model.count, 2, "the late card lived its whole interval from its creation")
            tryCompare(_notify.model, "count", 0, 30000)
            _notify.model.countChanged.disconnect(counted)
            verify(referenceAtFirstLeft, "a card left before its interval was over")
        }

        function test_numpadDialogAccept_data() {
            return [
                { tag: "quantity kept", cash: "3", keys: [], emitted: 3 },
                { tag: "typed over it", cash: "3", keys: [1, 2], emitted: 12 },
                { tag: "decimal", cash: "", keys: [1, ",", 5], emitted: 1.5 },
                { tag: "empty", cash: "", keys: [], emitted: undefined },
                { tag: "zero", cash: "", keys: [0], emitted: undefined }
            ]
        }

        function test_numpadDialogAccept(data) {
            const closed = spy(_numpadDialog, "closeClicked")
            _numpadDialog.visibleWarning = false
            _numpadDialog.input.cash = data.cash
            _numpadDialog.open()
            tryCompare(_numpadDialog, "opened", true)
            for (const key of data.keys) {
                if (key === ",")
                    _numpadDialog.numpad.commaClicked()
                else
                    _numpadDialog.numpad.numpadClicked(key)
            }
            const footer = findChild(_numpadDialog.contentItem, "numpaddialog.footer")
            mouseClick(findChild(footer, "statusdialog.accept_button"))
            if (data.emitted === undefined) {
                compare(closed.count, 0)
                verify(_numpadDialog.visibleWarning)
                verify(_numpadDialog.opened)
                mouseClick(findChild(footer, "statusdialog.reject_button"))
                tryCompare(_numpadDialog, "visible", false)
                compare(closed.count, 0)
            } else {
                compare(closed.count, 1)
                compare(closed.signalArguments[0][0], data.emitted)
                tryCompare(_numpadDialog, "visible", false)
                verify(!_numpadDialog.visibleWarning)
            }
            compare(_numpadDialog.input.cash, "")
        }

        function test_discountAddNumber_data() {
            return [
                { tag: "comma on empty", keys: [","], cash: "" },
                { tag: "zero gets a comma", keys: [0], cash: "0," },
                { tag: "two decimals", keys: [1, 2, ",", 5, 0, 7], cash: "12,50" },
                { tag: "six integer digits", keys: [1, 2, 3, 4, 5, 6, 7, 8], cash: "123456" },
                { tag: "decimals only after the separator", keys: [1, 2, 3, 4, 5, 6, 7, ",", 7], cash: "123456,7" },
                { tag: "one separator", keys: [5, ",", ","], cash: "5," },
                { tag: "over 100 in percent", keys: [1, 5, 0], cash: "150", percent: true }
            ]
        }

        function test_discountAddNumber(data) {
            _discount.cash = ""
            _discount.reset()
            if (data.percent)
                mouseClick(findChild(_discount, "discountnumpadinput.percent"))
            for (const key of data.keys) {
                if (key === ",")
                    _discountPad.commaClicked()
                else
                    _discountPad.numpadClicked(key)
            }
            compare(_discount.cash, data.cash)
            compare(_discount.isPercent, data.percent === true)
            compare(findChild(_discount, "discountnumpadinput.unit").text, data.percent ? "%" : "₽")
            _discountPad.deleteClicked()
            compare(_discount.cash, data.cash.slice(0, -1))
        }

        function test_discountChoiceAndFreePrice() {
            _discount.cash = "10"
            mouseClick(findChild(_discount, "discountnumpadinput.percent"))
            verify(_discount.isPercent)
            verify(!findChild(_discount, "discountnumpadinput.sum").checked)
            mouseClick(findChild(_discount, "discountnumpadinput.sum"))
            verify(!_discount.isPercent)
            mouseClick(findChild(_discount, "discountnumpadinput.percent"))
            _discount.reset()
            verify(!_discount.isPercent)
            verify(findChild(_discount, "discountnumpadinput.sum").checked)
            compare(_discount.cash, "10")

            compare(_discount.height, 68)
            verify(!findChild(_discount, "discountnumpadinput.footer").visible)
            _discount.type = "free_price"
            _discount.footerText = "Минимальная цена"
            _discount.footerPrice = 15000
            compare(_discount.height, 84)
            verify(findChild(_discount, "discountnumpadinput.footer").visible)
            compare(findChild(_discount, "discountnumpadinput.price").text, "150,00 ₽")
            _discount.isOnlyPriceInput = true
            verify(!findChild(_discount, "discountnumpadinput.sum").visible)
            _discount.type = ""
            _discount.isOnlyPriceInput = false
        }

        function test_scanErrorClearedOnOpen() {
            _scanDialog.errorText = "Код без разделителя групп"
            _scanDialog.open()
            tryCompare(_scanDialog, "opened", true)
            compare(_scanDialog.errorText, "")
            _scanDialog.close()
            tryCompare(_scanDialog, "visible", false)
        }

        // The cross, Escape and a press outside each reject the dialog; the skip button only reports.
        function test_scanDialogDismissals_data() {
            return [{ tag: "cross" }, { tag: "escape" }, { tag: "press outside" }]
        }

        function test_scanDialogDismissals(data) {
            const rejected = spy(_scanDialog, "rejected")
            const skipped = spy(_scanDialog, "skipScanClicked")
            _scanDialog.enabledSkipScan = true
            _scanDialog.open()
            tryCompare(_scanDialog, "opened", true)
            mouseClick(findChild(findChild(_scanDialog.contentItem, "requiredscandialog.footer"), "statusdialog.accept_button"))
            compare(skipped.count, 1)
            verify(_scanDialog.opened)
            if (data.tag === "cross")
                mouseClick(findChild(_scanDialog.contentItem, "requiredscandialog.close"))
            else if (data.tag === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(_root, 5, 5)
            tryCompare(_scanDialog, "visible", false)
            compare(rejected.count, 1)
            _scanDialog.enabledSkipScan = false
        }

        // Without a skip button the cross is the one way out of the dialog: it stands out from the
        // card in both themes (its darkest or lightest pixel far from the card's colour).
        function test_scanDialogCrossIsSeen_data() {
            return [{ tag: "light" }, { tag: "dark" }]
        }

        function test_scanDialogCrossIsSeen(data) {
            const before = Theme.theme
            Theme.theme = data.tag
            _scanDialog.open()
            tryCompare(_scanDialog, "opened", true)
            const cross = findChild(_scanDialog.contentItem, "requiredscandialog.close")
            tryCompare(cross, "visible", true)
            waitForRendering(_root)
            const image = grabImage(_root)
            const luma = c => 0.299 * c.r + 0.587 * c.g + 0.114 * c.b
            const card = luma(Theme.colorBackgroundPrimary)
            const corner = cross.mapToItem(_root, 0, 0)
            let contrast = 0
            for (let x = Math.ceil(corner.x); x < corner.x + cross.width; ++x) {
                for (let y = Math.ceil(corner.y); y < corner.y + cross.height; ++y)
                    contrast = Math.max(contrast, Math.abs(luma(image.pixel(x, y)) - card))
            }
            verify(contrast > 0.35, "contrast " + contrast)
            _scanDialog.close()
            tryCompare(_scanDialog, "visible", false)
            Theme.theme = before
        }

        // The footer is 72 high and the dialog grows by it; the illustration follows the theme.
        function test_scanDialogLayout() {
            _scanDialog.open()
            tryCompare(_scanDialog, "opened", true)
            const card = findChild(_scanDialog.contentItem, "requiredscandialog.card")
            compare(_scanDialog.width, 324)
            compare(_scanDialog.height, card.height)
            verify(!findChild(_scanDialog.contentItem, "requiredscandialog.footer").visible)
            _scanDialog.enabledSkipScan = true
            compare(_scanDialog.height, card.height + 72)
            const picture = findChild(_scanDialog.contentItem, "requiredscandialog.illustration")
            compare(picture.height, 220)
            const before = Theme.theme
            _scanDialog.errorText = "Код без разделителя групп"
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                compare(String(picture.source), theme === "dark" ? "qrc:/icons/scan-markcode.svg"
                                                                 : "qrc:/icons/scan-markcode-gray.svg")
                tryCompare(picture, "status", Image.Ready)
                waitForRendering(_root)
                const runner = Qt.application.arguments[0]
                const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
                grabImage(_root).save(build + "/screenshots/RequiredScanDialog-" + theme + ".png")
            }
            Theme.theme = before
            _scanDialog.enabledSkipScan = false
            _scanDialog.close()
            tryCompare(_scanDialog, "visible", false)
        }

        // Slots of a 359 bar with three entries are 84.75 wide; the profile slot ends the bar.
        function test_navigationBar() {
            const host = createTemporaryObject(_barComponent, _root)
            const bar = host.bar
            bar.model = [{ "title": "Заказы", "icon": "qrc:/icons/dish-line-gray.svg" },
                         { "title": "Склад", "icon": "qrc:/icons/warehouse-gray.svg" },
                         { "title": "Общее", "icon": "qrc:/icons/more-gray.svg" }]
            const clicked = spy(bar, "navigationClicked")
            compare(bar.slotWidth, 84.75)
            tryVerify(function () { return findChild(bar, "ztnavigationbar.entry2") !== null })
            const third = findChild(bar, "ztnavigationbar.entry2")
            compare(third.mapToItem(bar, third.width, 0).x, 266.25)
            const profile = findChild(bar, "ztnavigationbar.profile")
            compare(profile.x, 266.25)
            compare(profile.x + profile.width, 351)
            // At creation the profile slot is marked, whatever the index.
            verify(profile.active)
            verify(Qt.colorEqual(profile.color, Theme.colorBackgroundPrimary))
            verify(Qt.colorEqual(findChild(bar, "ztnavigationbar.entry0").color, "transparent"))

            const second = findChild(bar, "ztnavigationbar.entry1")
            mouseClick(second)
            compare(clicked.signalArguments[0][0], 1)
            verify(!profile.active)
            compare(bar.currentIndex, 1)
            verify(Qt.colorEqual(second.color, Theme.colorBackgroundPrimary))

            bar.model = bar.model.concat([{ "title": "Ещё", "icon": "qrc:/icons/more-gray.svg" }])
            mouseClick(profile)
            compare(clicked.signalArguments[1][0], 3)
            compare(bar.currentIndex, -1)
            verify(profile.active)
        }
    }
}
