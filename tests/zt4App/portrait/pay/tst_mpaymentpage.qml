import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait payment page: its tabs, its sample order and the kinds it hands the payment methods.
Item {
    id: _root

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Component {
        id: _pageComponent

        MPaymentPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _infoComponent

        MPaymentInfoWidget {
            width: _root.width - 16
            height: 600
            currency: "₽"
        }
    }

    // The orders page holds the payment and guest pages through loaders of their resource addresses.
    Loader {
        id: _hosted

        width: _root.width
        height: 740
        active: false
    }

    Zt4TestCase {
        id: _case

        name: "MPaymentPage"
        when: windowShown

        // The frame's runner one folder up finds these files too: they run under this folder's
        // runner, which gives them its core, and are skipped under any other.
        function init() {
            if (typeof debugLog === "undefined")
                skip("run by tst_portraitpay")
        }

        function infoRow(widget, index) {
            return findChild(widget, "mpaymentinfowidget.info" + index)
        }

        function text(item, name) {
            return findChild(item, name).text
        }

        function test_opensOnTheOrderAndShowsTheAmountDue() {
            const page = createTemporaryObject(_pageComponent, _root)
            const tabs = findChild(page, "mpaymentpage.tabs")
            const panels = findChild(page, "mpaymentpage.panels")
            compare(page.headerTitle, "Заказы #42")
            compare(text(page, "mheaderwidget.title"), "Заказы #42")
            compare(tabs.currentIndex, 0)
            compare(panels.currentIndex, 0)
            compare(tabs.model, ["О заказе", "Способы оплаты"])
            // The strip got its width after it was made; its highlight still sits under the tab.
            const highlight = findChild(tabs, "toolbar.highlight")
            tryCompare(highlight, "x", 0, 30000)
            tryCompare(highlight, "width", tabs.width / 2, 30000)
            Shots.grabBothThemes(_case, Theme, page, "MPaymentPage-info")

            mouseClick(findChild(tabs, "toolbar.button1"))
            compare(panels.currentIndex, 1)
            tryCompare(highlight, "x", tabs.width / 2, 30000)
            const types = findChild(page, "mpaymentpage.types")
            compare(text(types, "mpaymentmoneyinfo.total"), "139 300,00")
            compare(text(types, "mpaymentmoneyinfo.totalCurrency"), "₽")
            compare(text(types, "mpaymentmoneyinfo.odd"), "0,00")
            compare(types.oddMoney, 0)
            Shots.grabBothThemes(_case, Theme, page, "MPaymentPage-types")

            mouseClick(findChild(tabs, "toolbar.button0"))
            compare(panels.currentIndex, 0)
        }

        // The title and the amount due follow the current order; without one there is neither a
        // number nor a sum.
        function test_followsTheCurrentOrder() {
            const page = createTemporaryObject(_pageComponent, _root)
            appCore.menuPage.totalAmount = 126396
            appCore.qmlEnv.orderNumber = 7
            compare(page.totalMoney, 126396)
            compare(text(page, "mheaderwidget.title"), "Заказы #7")
            appCore.menuPage.totalAmount = 0
            appCore.qmlEnv.orderNumber = 0
            compare(page.totalMoney, 0)
            compare(text(page, "mheaderwidget.title"), "Заказы")
            appCore.menuPage.totalAmount = 13930000
            appCore.qmlEnv.orderNumber = 42
        }

        // The kinds the page gives, with every key of a payment kind entry.
        function test_paymentKinds() {
            const page = createTemporaryObject(_pageComponent, _root)
            const expected = [
                ["cash", "Наличные", "qrc:/icons/payment/cash.svg", true, 100000000, true, true],
                ["cart", "Карта", "qrc:/icons/payment/card.svg", false, 13930000, true, true],
                ["bonuse", "Бонусы", "qrc:/icons/payment/bonuse.svg", false, 204000, false, false],
                ["qr", "Qr", "qrc:/icons/payment/qr2.svg", false, 13930000, true, false],
                ["sbp", "Перевод", "qrc:/icons/payment/sbp.svg", false, 13930000, false, false],
            ]
            compare(page.paymentTypeModel.length, expected.length)
            for (let i = 0; i < expected.length; ++i) {
                const kind = page.paymentTypeModel[i]
                compare([kind.type, kind.title, kind.icon, kind.overflow, kind.maxValue, kind.availableFiskal,
                         kind.enableFiskal], expected[i])
                compare(kind.value, 0)
            }
            compare(page.totalMoney, 13930000)
            // The kinds' rows are made once their tab is shown.
            mouseClick(findChild(page, "toolbar.button1"))
            const list = findChild(page, "mpaymenttypewidget.list")
            tryVerify(() => list.itemAtIndex(4) !== null, 30000)
            // Kinds that can't be fiscalised are the short rows.
            compare(list.itemAtIndex(2).height, 56)
            compare(list.itemAtIndex(1).height, 88)
        }

        function test_infoRows_data() {
            return [
                { tag: "nothing but the client", props: {}, shown: [true, false, false, false] },
                { tag: "the page's sample", props: { clientfullname: "Иван", clientBonuses: 2040, discountName: "Бонусная (15%)",
                                                     discountValue: 256900, paymentBonuses: 280 },
                  shown: [true, true, true, true],
                  values: ["2040", "Бонусная (15%)", "2 569,00", "+ 280"], units: ["б.", "", "₽", ""] },
            ]
        }

        function test_infoRows(data) {
            const widget = createTemporaryObject(_infoComponent, _root, data.props)
            for (let i = 0; i < 4; ++i)
                compare(infoRow(widget, i).visible, data.shown[i], "row " + i)
            compare(infoRow(widget, 0).title, data.props.clientfullname || "")
            compare(infoRow(widget, 0).titleColor, Theme.colorBrand)
            if (!data.values)
                return
            for (let i = 0; i < 4; ++i) {
                compare(text(infoRow(widget, i), "info.value"), data.values[i])
                compare(infoRow(widget, i).currency, data.units[i])
            }
            compare(infoRow(widget, 0).valueColor, Theme.colorGreen)
            compare(infoRow(widget, 3).valueColor, Theme.colorGreen)
            compare(text(infoRow(widget, 1), "info.title"), "Программа")
            compare(text(infoRow(widget, 2), "info.title"), "Скидка")
            compare(text(infoRow(widget, 3), "info.title"), "Начислим бонусов")
        }

        // Every order line but the last has a divider under it; fifty lines scroll, two don't.
        function test_orderLines_data() {
            return [
                { tag: "fifty", model: 50, interactive: true },
                { tag: "two", model: [{}, {}], interactive: false },
            ]
        }

        function test_orderLines(data) {
            const widget = createTemporaryObject(_infoComponent, _root, { orderModel: data.model })
            const lines = findChild(widget, "mpaymentinfowidget.lines")
            const count = typeof data.model === "number" ? data.model : data.model.length
            tryCompare(lines, "count", count)
            compare(findChild(lines.itemAt(0), "mpaymentinfowidget.divider").visible, true)
            compare(findChild(lines.itemAt(count - 1), "mpaymentinfowidget.divider").visible, false)
            compare(text(lines.itemAt(0), "mpaymentinfowidget.price"), "425,00 ₽")
            compare(widget.interactive, data.interactive)
        }

        function test_currencyReachesBothPanels() {
            const page = createTemporaryObject(_pageComponent, _root)
            const info = findChild(page, "mpaymentpage.info")
            const types = findChild(page, "mpaymentpage.types")
            appCore.qmlEnv.currency = "$"
            try {
                compare(infoRow(info, 2).currency, "$")
                compare(text(types, "mpaymentmoneyinfo.totalCurrency"), "$")
                compare(text(types, "mpaymentmoneyinfo.oddCurrency"), "$")
                compare(findChild(page, "mpaymenttypewidget.list").currency, "$")
            } finally {
                appCore.qmlEnv.currency = "₽"
            }
        }

        function test_hostedByAddress_data() {
            return [
                { tag: "payment", source: "qrc:/zt4App/ZTUI/MPages/MPaymentPage.qml", leave: "backClicked" },
                { tag: "guests", source: "qrc:/zt4App/ZTUI/MPages/MClientPage.qml", leave: "backPageClicked" },
            ]
        }

        function test_hostedByAddress(data) {
            _hosted.source = data.source
            _hosted.active = true
            try {
                tryCompare(_hosted, "status", Loader.Ready, 30000)
                let leaves = 0
                _hosted.item[data.leave].connect(() => ++leaves)
                waitForRendering(_hosted.item)
                mouseClick(findChild(_hosted.item, "mheaderwidget.button_back"))
                compare(leaves, 1)
            } finally {
                _hosted.active = false
                _hosted.source = ""
            }
        }

        // Leaving by the back button keeps what was entered.
        function test_backKeepsTheAmounts() {
            const page = createTemporaryObject(_pageComponent, _root)
            let backs = 0
            page.backClicked.connect(() => ++backs)
            mouseClick(findChild(page, "toolbar.button1"))
            const list = findChild(page, "mpaymenttypewidget.list")
            tryVerify(() => list.itemAtIndex(0) !== null, 30000)
            list.itemAtIndex(0).clicked()
            const drawer = findChild(page, "mpaymenttypewidget.drawer")
            tryVerify(() => drawer.opened, 30000)
            drawer.close()
            tryVerify(() => !drawer.visible, 30000)
            mouseClick(findChild(page, "mheaderwidget.button_back"))
            compare(backs, 1)
            compare(list.itemAtIndex(0).value, 13930000)
        }
    }
}
