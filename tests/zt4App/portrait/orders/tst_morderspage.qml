import QtQuick
import QtTest
import Zt4Test
import zt4App

// The orders page's moves between its pages, over stand-ins of the hosted pages, and the
// controller following the list's showing.
Item {
    id: _root

    width: 375
    height: 812

    property var calls: []

    function record(text) {
        calls = calls.concat([text])
    }

    QtObject {
        id: _env

        property string currency: "₽"
    }

    ListModel {
        id: _orders

        function filterByStatusName(name) { _root.record("status:" + name) }
        function filterByTerm(term) { _root.record("term:" + term) }

        ListElement {
            orderUuid: "uuid-1"; orderNumber: 7; openDate: 1709640000; statusTitle: "Создан"; statusColor: "#2196f3"
            tableName: "3"; hallName: "Основной зал"; comment: "К окну"; clientFirstname: "Анна"; clientLastname: "Смирнова"
            clientPatronymic: ""; clientPhone: "+79990000000"; isPaid: false; totalAmount: 17639
        }
    }

    QtObject {
        id: _controller

        property int allLocalOrdersCount: 1
        property int allDeliveryOrdersCount: 0
        property var filterOrderViewModel: _orders
        property var orderStatusView: []
        property var hallViewModel: []
        property var tableViewModel: []
        property var ordersByTableViewModel: []

        function enabled() { _root.record("enabled") }
        function disabled() { _root.record("disabled") }
        function filterByFirstHall() {}
    }

    Component {
        id: _ordersPage

        MOrdersPage {
            width: _root.width
            height: _root.height
        }
    }

    Zt4TestCase {
        id: _case

        name: "MOrdersPage"
        when: windowShown

        readonly property var hosted: ["filter", "details", "menu", "userorder", "client", "payment"]

        function child(item, name) {
            return findChild(item, name)
        }

        function init() {
            // The frame's runner finds these cases too; only this folder's runner gives a core.
            if (typeof appCore === "undefined")
                skip("needs the settable core of tst_portraitorders")
            _root.calls = []
            appCore.qmlEnv = _env
            appCore.orderPage = _controller
        }

        // The page with every hosted page stood in for.
        function makePage() {
            const page = createTemporaryObject(_ordersPage, _root)
            verify(page)
            for (const name of hosted) {
                const loader = child(page, "morderspage." + name)
                loader.source = Qt.resolvedUrl("HostedPageStub.qml")
                verify(loader.item)
            }
            return page
        }

        function hostedPage(page, name) {
            return child(page, "morderspage." + name).item
        }

        function test_hostedPagesByResource() {
            const page = createTemporaryObject(_ordersPage, _root)
            const names = { "filter": "MOrderFilterPage", "details": "MOrderDetailsPage", "menu": "MMenuPage",
                            "userorder": "MUserOrderPage", "client": "MClientPage", "payment": "MPaymentPage" }
            for (const name of hosted)
                compare(String(child(page, "morderspage." + name).source),
                        "qrc:/zt4App/ZTUI/MPages/" + names[name] + ".qml")
            compare(child(page, "morderspage.pages").height, _root.height - 72)
            verify(!child(page, "morderspage.pages").interactive)
        }

        function test_moves_data() {
            return [
                { tag: "filter back", from: 0, page: "filter", signal: "backClicked", to: 2 },
                { tag: "details back", from: 1, page: "details", signal: "backClicked", to: 2 },
                { tag: "menu back", from: 3, page: "menu", signal: "backClicked", to: 2 },
                { tag: "menu next", from: 3, page: "menu", signal: "nextClicked", to: 4 },
                { tag: "order back", from: 4, page: "userorder", signal: "backClicked", to: 3 },
                { tag: "order client", from: 4, page: "userorder", signal: "openClientPageClicked", to: 5 },
                { tag: "order payment", from: 4, page: "userorder", signal: "paymentClicked", to: 6 },
                { tag: "client back", from: 5, page: "client", signal: "backPageClicked", to: 4 },
                { tag: "payment back", from: 6, page: "payment", signal: "backClicked", to: 4 },
            ]
        }

        function test_moves(data) {
            const page = makePage()
            page.showPage(data.from)
            hostedPage(page, data.page)[data.signal]()
            compare(page.currentIndex, data.to)
            // Only the page shown is visible: a hosted page knows when it shows.
            const indices = { "filter": 0, "details": 1, "menu": 3, "userorder": 4, "client": 5, "payment": 6 }
            for (const name of hosted)
                compare(child(page, "morderspage." + name).visible, indices[name] === data.to)
            compare(child(page, "morderspage.list").visible, data.to === 2)
        }

        function test_listButtons() {
            const page = makePage()
            const list = child(page, "morderspage.list")
            compare(page.currentIndex, 2)
            // The list's own back arrow leads nowhere.
            mouseClick(child(list, "mheaderwidget.button_back"))
            compare(page.currentIndex, 2)
            mouseClick(child(list, "morderslist.filter_button"))
            compare(page.currentIndex, 0)
            page.showPage(2)
            tryVerify(() => child(list, "mordersview.create_order_button").visible, 30000)
            mouseClick(child(list, "mordersview.create_order_button"))
            compare(page.currentIndex, 3)
        }

        function test_detailsOpen() {
            const page = makePage()
            const list = child(page, "morderspage.list")
            tryVerify(() => child(list, "morderlistview.order0") !== null, 30000)
            const details = hostedPage(page, "details")
            details.sets = []
            mouseClick(child(child(list, "morderlistview.order0"), "morder.details_button"))
            compare(page.currentIndex, 1)
            compare(details.sets, ["model", "buttons"])
            compare(details.model.map(e => e.value), ["Анна Смирнова\n+79990000000", "К окну", ""])
            compare(details.detailsButtonModel.map(b => b.text), ["Возврат", "Удалить"])
            compare(details.detailsButtonModel.map(b => b.type), ["primary", "attention"])
            compare(details.detailsButtonModel.map(b => b.beforeIcon),
                    ["qrc:/icons/arrow-return-back-white.svg", "qrc:/icons/trash-white.svg"])
        }

        function test_controllerFollowsTheList() {
            const page = _ordersPage.createObject(_root)
            compare(_root.calls.filter(c => c === "enabled" || c === "disabled"), ["enabled"])
            page.showPage(3)
            compare(_root.calls.filter(c => c === "enabled" || c === "disabled"), ["enabled", "disabled"])
            page.showPage(2)
            compare(_root.calls.filter(c => c === "enabled" || c === "disabled"), ["enabled", "disabled", "enabled"])
            // Hidden with its host, the list stops following too.
            page.visible = false
            compare(_root.calls.filter(c => c === "enabled" || c === "disabled"), ["enabled", "disabled", "enabled", "disabled"])
            page.visible = true
            page.destroy()
            tryVerify(() => _root.calls.filter(c => c === "enabled" || c === "disabled").length === 6, 30000)
        }
    }
}
