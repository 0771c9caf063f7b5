import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1280
    height: 800

    NotifyView {
        id: _view
    }

    NotifyPopup {
        id: _popup

        x: 800
        y: 72
    }

    Zt4TestCase {
        id: _case

        name: "Notify"
        when: windowShown

        function init() {
            _view.model.clear()
            _popup.close()
            tryCompare(_popup, "visible", false)
        }

        function card(row) {
            _view.forceLayout()
            return _view.itemAtIndex(row)
        }

        function test_typeWords_data() {
            return [
                { tag: "access", type: 0, word: "access" },
                { tag: "error", type: 1, word: "error" },
                { tag: "information", type: 2, word: "information" },
                { tag: "attention", type: 3, word: "attention" },
                { tag: "above the table", type: 4, word: undefined },
                { tag: "negative", type: -1, word: undefined }
            ]
        }

        function test_typeWords(data) {
            compare(_view.stringByType(data.type), data.word)
            compare(_popup.stringByType(data.type), data.word)
        }

        // The cross and a swipe past half the card's width remove it; a shorter swipe slides back.
        function test_cardsLeaveByCrossAndSwipe() {
            _view.addNotify(2, "first")
            _view.addNotify(1, "second")
            compare(_view.count, 2)
            compare(_view.model.get(0).text, "first")

            const second = card(1)
            verify(second)
            const width = second.width
            const body = findChild(second, "notifyview.card")
            tryCompare(second, "opacity", 1)
            const y = second.height / 2
            mousePress(second, 20, y)
            for (let step = 1; step <= 8; ++step)
                mouseMove(second, 20 + step * width * 0.05, y, -1, Qt.LeftButton)
            verify(body.x > width * 0.3)
            mouseRelease(second, 20 + width * 0.4, y)
            tryVerify(function () { return body.x === 0 }, 30000)
            compare(_view.model.count, 2)

            mouseDrag(second, width / 2, second.height / 2, width * 0.7, 0)
            tryCompare(_view.model, "count", 1)
            compare(_view.model.get(0).text, "first")

            const first = card(0)
            const cross = findChild(first, "notifyview.close")
            verify(cross)
            mouseClick(cross)
            tryCompare(_view.model, "count", 0)
        }

        // The archive keeps every card, newest first, and counts them until opened.
        function test_popupCountsUntilOpened() {
            const before = _popup.notificationsCount
            _popup.addNotify(2, "старое")
            _popup.addNotify(2, "старое")
            _popup.addNotify(3, "новое")
            compare(_popup.notificationsCount, before + 3)
            const list = findChild(_popup.contentItem, "notifypopup.list")
            verify(list)
            compare(list.model.get(0).text, "новое")
            compare(list.model.get(0).type, "attention")
            verify(/^\d\d:\d\d$/.test(list.model.get(0).date))

            _popup.open()
            tryCompare(_popup, "visible", true)
            compare(_popup.notificationsCount, 0)
            _popup.addNotify(1, "ещё")
            compare(_popup.notificationsCount, 1)
            _popup.close()
            tryCompare(_popup, "visible", false)
            compare(_popup.notificationsCount, 1)
            // Archive cards do not expire: a floating card of the same life, pushed after them all,
            // is gone first.
            compare(_view.expiryInterval, list.expiryInterval)
            _view.addNotify(2, "плавающее")
            _view.forceLayout()
            tryCompare(_view.model, "count", 0, 30000)
            compare(list.model.count, before + 4)
        }
    }
}
