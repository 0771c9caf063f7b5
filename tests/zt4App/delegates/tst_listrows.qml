import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "Shots.js" as Shots

Item {
    id: _root

    width: 1280
    height: 900

    // What the placing screens lie on, for the grabs.
    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundPrimary
    }

    property var _signals: []
    property bool allowEdit: true
    property bool marking: false

    function delivery(number, fields) {
        const row = {
            "orderUuid": "d-" + number, "statusName": "created", "source": "yandex", "orderNumber": number,
            "openDate": 1709640000, "deliveryOpenDate": 1709640000, "statusColor": "#F36E0E",
            "clientName": "Мария", "clientPhone": "+79990000001", "additionalPhoneNumbersRole": "",
            "realPhoneNumber": "+79990000002", "isPaid": false, "comment": "", "totalAmount": 245000,
            "totalAmountIsPaid": 0, "guestCount": 2, "pickupCode": "", "arrivementDate": 1709640000,
            "change": 0, "image": ""
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    function keg(fields) {
        const row = {
            "uuid": "k-1", "name": "Светлое", "quantity": 30, "usedQuantity": 10, "expiredAt": 4102444800,
            "rottedAt": 0, "opennedAt": 0, "createdAt": 1709640000, "updatedAt": 1709640000, "deletedAt": 0,
            "markcode": "", "tapId": "", "tapName": ""
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    ListModel { id: _deliveries }
    ListModel { id: _kegs }
    ListModel { id: _stopped }
    ListModel { id: _transactions }
    ListModel { id: _shifts }

    Component { id: _clientComponent; ClientRowDelegate {} }
    Component { id: _personalComponent; PersonalShiftDelegate {} }
    Component { id: _reportComponent; ShiftTransactionReportDelegate { height: 40 } }
    Component { id: _guestComponent; GuestReceiptDelegate {} }

    ListView {
        id: _deliveryList

        width: 1100
        height: 600
        spacing: 8
        currentIndex: -1
        visible: false
        model: _deliveries
        delegate: DeliveryOrderDelegate {
            width: ListView.view.width
            currency: "₽"
            onArrowClicked: _deliveryList.currentIndex = _deliveryList.currentIndex === index ? -1 : index
            onClicked: _root._signals.push("open " + orderUuid)
            onAcceptOrderClicked: uuid => _root._signals.push("accept " + uuid)
            onCancelOrderClicked: uuid => _root._signals.push("cancel " + uuid)
        }
    }

    ListView {
        id: _kegList

        width: 1100
        height: 600
        currentIndex: -1
        visible: false
        model: _kegs
        delegate: KegsDelegate {
            width: ListView.view.width
            allowEditKeg: _root.allowEdit
            isMarkingEnabled: _root.marking
            onArrowClicked: _kegList.currentIndex = _kegList.currentIndex === index ? -1 : index
            onEditClicked: _root._signals.push("edit " + uuid)
            onSpillClicked: _root._signals.push("spill " + uuid)
            onAttachClicked: _root._signals.push("attach " + uuid)
            onDetachClicked: _root._signals.push("detach " + uuid)
        }
    }

    ListView {
        id: _stopList

        width: 1100
        height: 300
        visible: false
        model: _stopped
        delegate: StopListDelegate {
            width: ListView.view.width
            isCheckedState: model.isCheck
            onChangeCheck: check => {
                _root._signals.push("check " + menuId + " " + check)
                model.isCheck = check
            }
        }
    }

    ListView {
        id: _transactionList

        width: 1100
        height: 500
        currentIndex: -1
        visible: false
        model: _transactions
        delegate: ShiftTransactionDelegate {
            required property int index
            required property var model

            width: ListView.view.width
            date: Utils.formatDateTime(new Date(model.createdAtRole * 1000), "dd MMM hh:mm")
            user: model.firstNameRole + " " + model.lastNameRole
            operation: model.typeRole === "replenishment" ? "Приход" : model.typeRole === "expense" ? "Расход" : ""
            category: model.categoryNameRole
            isFiscal: model.isFiscalRole
            amount: model.amountRole
            comment: model.commentRole
            legalName: model.legalNameRole
            onArrowClicked: _transactionList.currentIndex = _transactionList.currentIndex === index ? -1 : index
        }
    }

    ListView {
        id: _shiftList

        width: 600
        height: 300
        currentIndex: -1
        visible: false
        model: _shifts
        delegate: LastShiftDelegate {
            required property int index
            required property var model

            shiftUuid: model.uuidRole
            number: model.numberRole
            openDate: model.createdAtRole
            closeDate: model.closedAtRole
            onClicked: {
                _shiftList.currentIndex = index
                _root._signals.push("shift " + shiftUuid)
            }
        }
    }

    EReceiptDialog {
        id: _ereceipt

        objectName: "ereceipt"
        backgroundItem: _root
        phone: ""
        email: ""
        onSendClicked: (phone, email) => _root._signals.push("send [" + phone + "] [" + email + "]")
        onRejected: _root._signals.push("back")
    }

    Zt4TestCase {
        id: _case

        name: "ListRows"
        when: windowShown

        // Every item under root of that object name, in tree order.
        function findAll(root, name) {
            const found = []
            const walk = item => {
                if (!item)
                    return
                if (item.objectName === name)
                    found.push(item)
                const kids = item.children === undefined ? [] : item.children
                for (let i = 0; i < kids.length; ++i)
                    walk(kids[i])
            }
            walk(root)
            return found
        }

        function init() {
            _root._signals = []
            for (const model of [_deliveries, _kegs, _stopped, _transactions, _shifts])
                model.clear()
            for (const list of [_deliveryList, _kegList, _transactionList, _shiftList]) {
                list.currentIndex = -1
                list.visible = false
            }
            _stopList.visible = false
            _root.allowEdit = true
            _root.marking = false
        }

        function cleanup() {
            _ereceipt.close()
            tryCompare(_ereceipt, "visible", false, 30000)
        }

        function row(list, index) {
            list.visible = true
            list.forceLayout()
            return list.itemAtIndex(index === undefined ? 0 : index)
        }

        function spyOn(target, name) {
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy {}", _case)
            spy.target = target
            spy.signalName = name
            return spy
        }

        function shot(item, name) {
            Shots.grabBothThemes(_case, Theme, item, name)
        }

        function test_personWords_data() {
            const cases = []
            for (const count of [1, 21, 101])
                cases.push({ tag: String(count), count: count, word: "персона" })
            for (const count of [2, 3, 4, 22, 24])
                cases.push({ tag: String(count), count: count, word: "персоны" })
            for (const count of [0, 5, 10, 11, 12, 14, 25, 111])
                cases.push({ tag: String(count), count: count, word: "персон" })
            return cases
        }

        function test_personWords(data) {
            _deliveries.append(delivery(1, { "guestCount": data.count }))
            compare(findChild(row(_deliveryList), "delivery.persons").text, data.word)
        }

        function test_deliveryAmountLines_data() {
            return [
                { tag: "paid with change", fields: { "isPaid": true, "change": 500000 }, paid: true, change: false },
                { tag: "unpaid with change", fields: { "change": 500000 }, paid: false, change: true },
                { tag: "unpaid without change", fields: {}, paid: false, change: false }
            ]
        }

        function test_deliveryAmountLines(data) {
            _deliveries.append(delivery(1, data.fields))
            const card = row(_deliveryList)
            compare(findChild(card, "delivery.paid").visible, data.paid)
            compare(findChild(card, "delivery.change").visible, data.change)
            if (data.change)
                compare(findChild(card, "delivery.change").text, "Сдача с 5 000,00")
        }

        function test_deliveryCard() {
            _deliveries.append(delivery(7, { "statusName": "accepted", "comment": "домофон 12", "clientPhone": "+79990000001" }))
            _deliveries.append(delivery(8, { "image": "qrc:/icons/acquiring-gray.svg", "isPaid": true, "change": 100000,
                                             "guestCount": 3, "additionalPhoneNumbersRole": "+79990000003", "pickupCode": "A-17" }))
            const card = row(_deliveryList)
            compare(findChild(card, "delivery.number").text, "#7")
            // Seconds for the opening, milliseconds for the arrival: the same number, two moments.
            compare(findChild(card, "delivery.openDate").text, "05 мар. 15:00")
            compare(findChild(card, "delivery.arrival").text, "20 янв. 21:54")
            compare(findChild(card, "delivery.phone").text, "+79990000002")
            compare(findChild(card, "delivery.total").text, "2 450,00")
            verify(!findChild(card, "delivery.source").visible)
            compare(findChild(card, "delivery.numberColumn").x, findChild(card, "delivery.source").x)
            // Not "created": the accept button is off and a tap on it says nothing.
            const accept = findChild(card, "delivery.accept")
            verify(!accept.enabled)
            mouseClick(accept)
            compare(_root._signals, [])
            _deliveries.setProperty(0, "statusName", "created")
            verify(accept.enabled)
            mouseClick(accept)
            compare(_root._signals, ["accept d-7"])
            mouseClick(findChild(card, "delivery.client"))
            compare(_root._signals, ["accept d-7", "open d-7"])
            mouseClick(findChild(card, "delivery.arrowArea"))
            compare(_deliveryList.currentIndex, 0)
            tryCompare(findChild(card, "delivery.arrow"), "rotation", 180, 30000)
            mouseClick(findChild(card, "delivery.cancel"))
            compare(_root._signals[2], "cancel d-7")
            // The comment keeps its divider even alone; the client phone never draws one.
            verify(findChild(card, "delivery.detail0").visible)
            verify(!findChild(card, "delivery.detail1").visible)
            verify(findChild(card, "delivery.detail3").visible)
            verify(findChild(findChild(card, "delivery.detail0"), "delivery.detailDivider").visible)
            verify(!findChild(findChild(card, "delivery.detail3"), "delivery.detailDivider").visible)
            compare(findChild(findChild(card, "delivery.detail3"), "category.value").text, "+79990000001")
            mouseClick(findChild(row(_deliveryList, 1), "delivery.arrowArea"))
            compare(_deliveryList.currentIndex, 1)
            tryCompare(card, "height", 76, 30000)
            shot(_deliveryList, "DeliveryOrderDelegate")
        }

        function test_clientRow() {
            const client = createTemporaryObject(_clientComponent, _root, {
                "width": 1100, "uuid": "c-1", "orderClientUuid": "", "fullname": "Петров  Сергеевич",
                "phone": "+7(999)000-00-01", "email": "petrov@example.com", "bornDate": "1990-07-01",
                "isMale": true, "cardNumber": "0001"
            })
            compare(findChild(client, "client.bornDate").text, "01.07.1990")
            compare(findChild(client, "client.gender").text, "муж.")
            verify(!findChild(client, "client.orderFrame").visible)
            client.orderClientUuid = "c-1"
            verify(findChild(client, "client.orderFrame").visible)
            client.bornDate = ""
            compare(findChild(client, "client.bornDate").text, "")
            client.bornDate = "не дата"
            compare(findChild(client, "client.bornDate").text, "")
            client.isMale = false
            compare(findChild(client, "client.gender").text, "жен.")
            const clicked = spyOn(client, "clicked")
            mouseClick(client)
            compare(clicked.count, 1)
            compare(clicked.signalArguments[0][0], "c-1")
            client.bornDate = "1990-07-01"
            shot(client, "ClientRowDelegate")
            client.isCurent = true
            verify(findChild(client, "client.selection").visible)
        }

        function test_guestTab() {
            const tab = createTemporaryObject(_guestComponent, _root, { "y": 600, "name": "Гость 1 с очень длинным именем", "isCurrent": false })
            compare(tab.width, 106)
            verify(Qt.colorEqual(tab.color, Theme.colorBackgroundBasic))
            tab.isCurrent = true
            verify(Qt.colorEqual(tab.color, Theme.colorSelected))
            const clicked = spyOn(tab, "clicked")
            mouseClick(tab)
            compare(clicked.count, 1)
            // A long caption runs past the tab rather than being cut.
            verify(findChild(tab, "guest.name").width > tab.width)
            shot(tab, "GuestReceiptDelegate")
        }

        function test_eReceiptDialog() {
            _ereceipt.email = "guest@example.com"
            _ereceipt.open()
            tryCompare(_ereceipt, "opened", true, 30000)
            const footer = findChild(_ereceipt, "ereceipt.footer")
            const accept = findChild(footer, "statusdialog.accept_button")
            verify(accept.visible)
            shot(_root, "EReceiptDialog")
            mouseClick(findChild(_ereceipt, "ereceipt.phoneRadio"))
            verify(findChild(_ereceipt, "ereceipt.phoneRadio").checked)
            verify(!findChild(_ereceipt, "ereceipt.mailRadio").checked)
            // The phone field holds only "+7": nothing to send, so no button.
            verify(!accept.visible)
            findChild(_ereceipt, "ereceipt.phone").text = "+79991234567"
            verify(accept.visible)
            mouseClick(accept)
            compare(_root._signals, ["send [+7(999)123-45-67] []"])
            mouseClick(findChild(footer, "statusdialog.reject_button"))
            compare(_root._signals[1], "back")
            verify(_ereceipt.visible)
            _ereceipt.close()
            tryCompare(_ereceipt, "visible", false, 30000)
            _ereceipt.email = ""
            _ereceipt.open()
            tryCompare(_ereceipt, "opened", true, 30000)
            // Closing forgot the number and the channel.
            compare(findChild(_ereceipt, "ereceipt.phone").text, "+7")
            verify(findChild(_ereceipt, "ereceipt.mailRadio").checked)
            verify(!accept.visible)
            findChild(_ereceipt, "ereceipt.mail").text = "not-an-address"
            verify(!accept.visible)
        }

        function test_shiftTransactions() {
            _transactions.append({ "createdAtRole": 1709640000, "firstNameRole": "Анна", "lastNameRole": "Петрова",
                                   "typeRole": "replenishment", "categoryNameRole": "Размен", "isFiscalRole": true,
                                   "amountRole": 123456, "commentRole": "", "legalNameRole": "" })
            _transactions.append({ "createdAtRole": 1709640000, "firstNameRole": "Анна", "lastNameRole": "Петрова",
                                   "typeRole": "other", "categoryNameRole": "Инкассация", "isFiscalRole": false,
                                   "amountRole": 5, "commentRole": "в банк", "legalNameRole": "" })
            const plain = row(_transactionList, 0)
            const commented = row(_transactionList, 1)
            compare(findChild(plain, "transaction.amount").text, "1 234,56")
            compare(findChild(commented, "transaction.amount").text, "0,05")
            compare(findChild(commented, "transaction.operation").text, "")
            compare(findChild(plain, "transaction.fiscal").source, "qrc:/icons/check-green.svg")
            compare(findChild(commented, "transaction.fiscal").source, "qrc:/icons/close-red.svg")
            verify(!findChild(plain, "transaction.arrow").visible)
            _transactionList.currentIndex = 0
            tryCompare(plain, "height", 72 + 24, 30000)
            mouseClick(findChild(commented, "transaction.arrowArea"))
            compare(_transactionList.currentIndex, 1)
            tryCompare(commented, "height", 72 + 40 + 24, 30000)
            verify(findChild(commented, "transaction.comment").visible)
            verify(!findChild(commented, "transaction.legalName").visible)
            shot(_transactionList, "ShiftTransactionDelegate")
            const report = createTemporaryObject(_reportComponent, _root,
                                                 { "width": 400, "text": "Остаток", "amount": "-5000", "currency": "₽" })
            compare(findChild(report, "report.amount").text + findChild(report, "report.currency").text, "-50,00 ₽")
            report.y = 520
            shot(report, "ShiftTransactionReportDelegate")
        }

        function test_shiftStates_data() {
            return [
                { tag: "open", close: 0, times: "05 мар. 15:00", badge: "Открыта", type: "secondary" },
                { tag: "closed", close: 1709683200, times: "05 мар. 15:00 - 06 мар. 03:00", badge: "Закрыта", type: "attention" }
            ]
        }

        function test_shiftStates(data) {
            _shifts.append({ "uuidRole": "s-1", "numberRole": 12, "createdAtRole": 1709640000, "closedAtRole": data.close })
            const shift = row(_shiftList)
            compare(findChild(shift, "lastShift.title").text, "Общая смена №12")
            compare(findChild(shift, "lastShift.times").text, data.times)
            compare(findChild(shift, "lastShift.badge").text, data.badge)
            compare(findChild(shift, "lastShift.badge").type, data.type)
            mouseClick(findChild(shift, "lastShift.badge"))
            compare(_root._signals, ["shift s-1"])
            verify(Qt.colorEqual(findChild(shift, "lastShift.background").color, Theme.colorSelected))
            const personal = createTemporaryObject(_personalComponent, _root, {
                "y": 320, "width": 400, "firstname": "Анна", "lastname": "Петрова", "openDate": 1709640000, "closeDate": data.close,
                "houseDurationShift": 12, "totalMoney": 12580, "currency": "₽", "isVertical": true, "isCurrent": false })
            compare(findChild(personal, "personalShift.times").text, data.times)
            compare(findChild(personal, "personalShift.totals").text, "12 ч 125,80 ₽")
            verify(Qt.colorEqual(findChild(personal, "personalShift.background").color, Theme.colorBackgroundSecondary))
            personal.totalMoney = 0
            verify(!findChild(personal, "personalShift.totals").visible)
            personal.isVertical = false
            compare(findChild(personal, "personalShift.background").color, Qt.rgba(0, 0, 0, 0))
            personal.isCurrent = true
            verify(Qt.colorEqual(findChild(personal, "personalShift.background").color, Theme.colorSelected))
            if (data.tag === "closed") {
                personal.totalMoney = 12580
                shot(_shiftList, "LastShiftDelegate")
                shot(personal, "PersonalShiftDelegate")
            }
        }

        // The badge by the first rule that holds, and the buttons by the tap.
        function test_kegBadgeAndButtons_data() {
            const past = Math.floor(Date.now() / 1000) - 3600
            return [
                { tag: "on no tap", fields: {}, badge: "Не подключен", type: "info", buttons: ["keg.edit", "keg.attach"] },
                { tag: "on a tap", fields: { "tapId": "1", "tapName": "Кран 1" }, badge: "Подключен", type: "secondary", buttons: ["keg.edit", "keg.spill", "keg.detach"] },
                { tag: "on a tap, expired", fields: { "tapId": "1", "expiredAt": past }, badge: "Просрочен", type: "attention", buttons: ["keg.edit", "keg.spill", "keg.detach"] },
                { tag: "rotted before its expiry", fields: { "rottedAt": past }, badge: "Просрочен", type: "attention", buttons: ["keg.edit", "keg.attach"] },
                { tag: "no best-before date", fields: { "expiredAt": 0 }, badge: "Не подключен", type: "info", buttons: ["keg.edit", "keg.attach"] },
                { tag: "no right to edit", fields: { "tapId": "1" }, allowEdit: false, badge: "Подключен", type: "secondary", buttons: ["keg.spill", "keg.detach"] }
            ]
        }

        function test_kegBadgeAndButtons(data) {
            _root.allowEdit = data.allowEdit === undefined ? true : data.allowEdit
            _kegs.append(keg(data.fields))
            const card = row(_kegList)
            compare(findChild(card, "keg.status").text, data.badge)
            compare(findChild(card, "keg.status").type, data.type)
            compare(["keg.edit", "keg.spill", "keg.attach", "keg.detach"].filter(name => findChild(card, name).visible), data.buttons)
        }

        // "Годен до" is the keg's one end of shelf life, as the pour dialog shows it: the
        // earlier of its best-before date and its end once connected, whichever is set.
        function test_kegGoodUntil_data() {
            const expiry = 1803718800   // 27.02.2027 noon, Moscow
            const rotted = 1799139600   // 05.01.2027 noon, Moscow
            return [
                { tag: "opened: the shorter end", fields: { "expiredAt": expiry, "rottedAt": rotted }, text: "05.01.27" },
                { tag: "best-before first", fields: { "expiredAt": rotted, "rottedAt": expiry }, text: "05.01.27" },
                { tag: "not opened", fields: { "expiredAt": expiry, "rottedAt": 0 }, text: "27.02.27" },
                { tag: "only the end once opened", fields: { "expiredAt": 0, "rottedAt": rotted }, text: "05.01.27" },
                { tag: "none", fields: { "expiredAt": 0, "rottedAt": 0 }, text: "-" }
            ]
        }

        function test_kegGoodUntil(data) {
            _kegs.append(keg(data.fields))
            compare(findChild(row(_kegList), "keg.expiredAt").text, data.text)
        }

        function test_kegCard() {
            _kegs.append(keg({ "expiredAt": 0, "opennedAt": 0, "markcode": "0104650075199982215abc\u001d93abcd" }))
            _kegs.append(keg({ "uuid": "k-2", "tapId": "3", "tapName": "Кран 3", "opennedAt": 1709640000 }))
            const card = row(_kegList)
            compare(findChild(card, "keg.createdAt").text, "05.03.24")
            compare(findChild(card, "keg.expiredAt").text, "-")
            compare(findChild(card, "keg.opennedAt").text, "-")
            compare(findChild(row(_kegList, 1), "keg.opennedAt").text, "05.03.24")
            compare(card.height, 52)
            mouseClick(findChild(card, "keg.arrowArea"))
            tryVerify(() => card.height > 52 + 48, 30000)
            verify(findChild(card, "keg.markLine").visible)
            verify(!findChild(card, "keg.tapLine").visible)
            mouseClick(findChild(card, "keg.attach"))
            mouseClick(findChild(card, "keg.edit"))
            compare(_root._signals, ["attach k-1", "edit k-1"])
            mouseClick(findChild(row(_kegList, 1), "keg.arrowArea"))
            tryCompare(card, "height", 52, 30000)
            const second = row(_kegList, 1)
            mouseClick(findChild(second, "keg.spill"))
            mouseClick(findChild(second, "keg.detach"))
            compare(_root._signals.slice(2), ["spill k-2", "detach k-2"])
            shot(_kegList, "KegsDelegate")
            // The marking integrator adds kegs: no buttons at all, and a bare card is the row plus 24.
            _root.marking = true
            _kegs.setProperty(1, "tapName", "")
            tryCompare(second, "height", 52 + 24, 30000)
            // A narrow list drops the opened date.
            _kegList.width = 700
            verify(!findChild(card, "keg.opennedAt").visible)
            _kegList.width = 1100
        }

        function test_stopListTicks() {
            _stopped.append({ "menuId": 1, "name": "Борщ", "userName": "Иван Петров", "nameCategory": "Супы",
                              "updatedAt": 1709640000, "isCheck": false })
            _stopped.append({ "menuId": 2, "name": "Лагер", "userName": "", "nameCategory": "Пиво",
                              "updatedAt": 1709640000, "isCheck": false })
            const first = row(_stopList)
            compare(findChild(first, "stop.date").text, "05.03.24")
            compare(findChild(row(_stopList, 1), "stop.user").text, "")
            // A tick of the user: one signal, and the model agrees again.
            mouseClick(findChild(first, "stop.check"))
            compare(_root._signals, ["check 1 true"])
            verify(_stopped.get(0).isCheck)
            // Ticks from the model (the header box) move the boxes and say nothing.
            _stopped.setProperty(0, "isCheck", false)
            _stopped.setProperty(1, "isCheck", true)
            verify(!findChild(first, "stop.check").checked)
            verify(findChild(row(_stopList, 1), "stop.check").checked)
            compare(_root._signals, ["check 1 true"])
            shot(_stopList, "StopListDelegate")
        }
    }
}
