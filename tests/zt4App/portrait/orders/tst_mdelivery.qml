import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait delivery panel: the cards from delivery records, the time bar, the guests' word.
Item {
    id: _root

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel {
        id: _statuses

        ListElement { nameRole: "created"; textRole: "Создан"; colorRole: "#2196f3"; activeRole: true; orderCountRole: 2 }
        ListElement { nameRole: "ready"; textRole: "Готов"; colorRole: "#4caf50"; activeRole: true; orderCountRole: 1 }
    }

    Component {
        id: _panel

        Item {
            property alias widget: _widget

            width: _root.width
            height: _root.height

            MDeliveryOrdersWidget {
                id: _widget

                x: 8
                y: 16
                width: parent.width - 16
                height: parent.height - 32
                currency: "₽"
                orderStatusModel: _statuses
            }
        }
    }

    Component {
        id: _card

        MDeliveryOrderDelegate {
            width: 359
            currency: "₽"
        }
    }

    Zt4TestCase {
        id: _case

        name: "MDelivery"
        when: windowShown

        function child(item, name) {
            return findChild(item, name)
        }

        function record(number, fields) {
            const row = {
                "source": "yandex-eda", "orderNumber": number, "orderDateTime": new Date(2024, 2, 5, 14, 7),
                "deliveryStatusColor": "#2196f3", "customerName": "Ольга Иванова", "customerPhoneNumber": "+79991112233",
                "deliveryDateTime": "2024-03-05T15:30:00", "personelCount": 2, "deliveryTime": 60,
                "deliveryRemainingTime": 40, "deliveryPrice": 256900, "deliveryPriceChange": 300000,
                "deliveryIsPaid": false, "deliveryAdress": "ул. Ленина, 1", "courierFullname": "Пётр Сидоров",
                "courierPhone": "+79994445566", "courierStatus": "В пути", "deliveryComment": "",
                "deliveryDescription": "Пицца, 2 шт", "deliveryIsAccepted": false
            }
            for (const key in fields)
                row[key] = fields[key]
            return row
        }

        function test_bar_data() {
            return [
                { tag: "full", remaining: 60, full: 60, ratio: 1, color: Theme.colorGreenDark },
                { tag: "above three quarters", remaining: 46, full: 60, ratio: 46 / 60, color: Theme.colorGreenDark },
                { tag: "three quarters", remaining: 45, full: 60, ratio: 0.75, color: Theme.colorGreen },
                { tag: "half", remaining: 30, full: 60, ratio: 0.5, color: Theme.colorOrange },
                { tag: "above a quarter", remaining: 16, full: 60, ratio: 16 / 60, color: Theme.colorOrange },
                { tag: "a quarter", remaining: 15, full: 60, ratio: 0.25, color: Theme.colorRed },
                { tag: "none left", remaining: 0, full: 60, ratio: 0, color: Theme.colorRed },
                { tag: "late", remaining: -5, full: 60, ratio: 0, color: Theme.colorRed },
                { tag: "more than the full time", remaining: 90, full: 60, ratio: 1, color: Theme.colorGreenDark },
                { tag: "no full time", remaining: 10, full: 0, ratio: 0, color: Theme.colorRed },
                { tag: "nothing at all", remaining: 0, full: 0, ratio: 0, color: Theme.colorRed },
                { tag: "negative full time", remaining: 10, full: -5, ratio: 0, color: Theme.colorRed },
            ]
        }

        function test_bar(data) {
            const card = createTemporaryObject(_card, _root, { deliveryTime: data.full, deliveryRemainingTime: data.remaining })
            const track = child(card, "mdelivery.track")
            const fill = child(card, "mdelivery.fill")
            compare(track.width, 52)
            fuzzyCompare(fill.width, 52 * data.ratio, 0.0001)
            verify(fill.width <= track.width)
            compare(String(fill.color), String(data.color))
            compare(child(card, "mdelivery.remaining").text, data.remaining + " мин")
        }

        function test_guestWord_data() {
            return [
                { tag: "0", count: 0, word: "персон" }, { tag: "1", count: 1, word: "персона" },
                { tag: "2", count: 2, word: "персоны" }, { tag: "3", count: 3, word: "персоны" },
                { tag: "4", count: 4, word: "персоны" }, { tag: "5", count: 5, word: "персон" },
                { tag: "10", count: 10, word: "персон" }, { tag: "11", count: 11, word: "персон" },
                { tag: "12", count: 12, word: "персон" }, { tag: "14", count: 14, word: "персон" }, { tag: "15", count: 15, word: "персон" },
                { tag: "21", count: 21, word: "персона" }, { tag: "24", count: 24, word: "персоны" },
            ]
        }

        function test_guestWord(data) {
            const card = createTemporaryObject(_card, _root, { guestCount: data.count })
            compare(child(card, "mdelivery.guestWord").text, data.word)
            compare(child(card, "mdelivery.guests").text, String(data.count))
        }

        function test_cards() {
            const holder = createTemporaryObject(_panel, _root)
            holder.widget.deliveryInfoDataModel = [
                record(101, {}),
                record(102, { "source": "delivery-club", "deliveryIsPaid": true, "deliveryIsAccepted": true,
                              "deliveryRemainingTime": 10, "personelCount": 11 }),
                record(103, { "source": "site", "deliveryPriceChange": 0, "deliveryRemainingTime": 55,
                              "deliveryComment": "Позвонить за час" })
            ]
            const list = child(holder, "mdeliveryview.list")
            tryCompare(list, "count", 3, 30000)
            const first = child(holder, "mdeliveryview.order0")
            const second = child(holder, "mdeliveryview.order1")
            const third = child(holder, "mdeliveryview.order2")
            compare(first.height, 186)
            compare(child(first, "mdelivery.number").text, "#101")
            compare(child(first, "mdelivery.createDate").text, "05 мар. 14:07")
            compare(child(first, "mdelivery.deliveryDate").text, "05 мар. 15:30")
            compare(child(first, "mdelivery.total").text, "2 569,00")
            compare(child(first, "mdelivery.payment").text, "Сдача с 3 000,00")
            compare(child(second, "mdelivery.payment").text, "Оплачен")
            compare(String(child(second, "mdelivery.payment").color), String(Theme.colorGreen))
            // Unpaid with no change still tells the change.
            compare(child(third, "mdelivery.payment").text, "Сдача с 0,00")
            compare(child(first, "mdelivery.source").source, "qrc:/icons/yandex-eda.png")
            compare(child(second, "mdelivery.source").source, "qrc:/icons/delivery-club.png")
            verify(!child(third, "mdelivery.source").visible)
            compare(child(third, "mdelivery.source").status, Image.Null)
            compare(child(first, "mdelivery.source").status, Image.Ready)
            compare(child(second, "mdelivery.source").status, Image.Ready)

            // "Принять" waits for the accepted flag; pressed while disabled nothing comes up.
            let accepted = []
            child(holder, "mdeliverywidget.view").acceptClicked.connect(n => accepted.push(n))
            const accept = child(first, "mdelivery.accept_button")
            verify(!accept.enabled)
            mouseClick(accept)
            compare(accepted, [])
            verify(child(second, "mdelivery.accept_button").enabled)
            mouseClick(child(second, "mdelivery.accept_button"))
            compare(accepted, [1])

            let details = null
            holder.widget.detailsClicked.connect(d => details = d)
            mouseClick(child(first, "mdelivery.details_button"))
            compare(details.map(e => e.title), ["Адрес доставки", "Клиент", "Курьер", "Статус курьера", "Комментарий", "Состав"])
            compare(details.map(e => e.icon), ["qrc:/icons/metro-red.png", "", "", "", "", ""])
            compare(details.map(e => e.value), ["ул. Ленина, 1", "Ольга Иванова\n+79991112233",
                                               "Пётр Сидоров\n+79994445566", "В пути", "", "Пицца, 2 шт"])
            Shots.grabBothThemes(_case, Theme, holder, "MDeliveryOrderDelegate")
        }

        function test_emptyPanel() {
            const holder = createTemporaryObject(_panel, _root)
            const list = child(holder, "mdeliveryview.list")
            compare(list.count, 0)
            const chips = child(holder, "mdeliveryview.chips")
            compare(chips.count, 2)
            verify(chips.visible)
            const button = child(holder, "mdeliverywidget.create_order_button")
            verify(button.visible)
            compare(button.text, "Создать новый заказ")
            verify(list.y + list.height <= button.y)
            let chips_ = []
            let orders = 0
            holder.widget.chipClicked.connect(n => chips_.push(n))
            holder.widget.newOrderClicked.connect(() => ++orders)
            mouseClick(chips.itemAt(1))
            compare(chips_, [1])
            mouseClick(button)
            compare(orders, 1)
        }
    }
}
