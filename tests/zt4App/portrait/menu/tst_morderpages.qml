import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait order filter, order details and user order pages.
Item {
    id: _root

    width: 375
    height: 812

    QtObject {
        id: _env

        property string currency: "₽"
        property int orderNumber: 0
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Component {
        id: _filter

        MOrderFilterPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _details

        MOrderDetailsPage {
            width: _root.width
            height: _root.height
        }
    }

    Component {
        id: _userOrder

        MUserOrderPage {
            width: _root.width
            height: _root.height
        }
    }

    readonly property var orderButtons: [
        { size: "xs", type: "primary", beforeIcon: "qrc:/icons/arrow-return-back-white.svg", text: "Возврат" },
        { size: "xs", type: "attention", beforeIcon: "qrc:/icons/trash-white.svg", text: "Удалить" }
    ]
    readonly property var orderEntries: [
        { title: "Клиент", icon: "", value: "Иван Петров\n+7 900 000-00-00" },
        { title: "Комментарий", icon: "", value: "<b>Без лука</b>" },
        { title: "Состав", icon: "", value: "" }
    ]

    Zt4TestCase {
        id: _case

        name: "MOrderPages"
        when: windowShown

        // The frame's runner reads this folder too, with no core behind the pages.
        readonly property bool hasCore: typeof appCore !== "undefined"

        function init() {
            if (hasCore)
                appCore.qmlEnv = _env
        }

        function child(item, name) {
            return findChild(item, name)
        }

        function radios(page) {
            return [0, 1, 2, 3, 4].map(i => child(page, "morderfilterpage.radio." + i).checked)
        }

        function test_filter() {
            const page = createTemporaryObject(_filter, _root)
            compare(child(page, "mheaderwidget.title").text, "Фильтры")
            compare(radios(page), [true, false, false, false, false])
            for (let i = 0; i < 5; ++i) {
                const row = child(page, "morderfilterpage.row." + i)
                compare(row.height, 40)
                compare(row.children[0].text, String(i))
            }
            const today = new Date()
            const date = child(page, "morderfilterpage.date").currentDate
            compare(date.getDate(), today.getDate())
            compare(date.getMonth(), today.getMonth())
            waitForRendering(page)
            mouseClick(child(page, "morderfilterpage.row.3"))
            compare(radios(page), [false, false, false, true, false])
            mouseClick(child(page, "morderfilterpage.radio.1"))
            compare(radios(page), [false, true, false, false, false])
            mouseClick(child(page, "morderfilterpage.row.3"))
            // Leaving the page hides it; it keeps its choice.
            page.visible = false
            page.visible = true
            compare(radios(page), [false, false, false, true, false])
            let backs = 0
            page.backClicked.connect(() => ++backs)
            mouseClick(child(page, "mheaderwidget.button_back"))
            compare(backs, 1)
            Shots.grabBothThemes(_case, Theme, page, "MOrderFilterPage")
        }

        function test_details_data() {
            return [
                { tag: "nothing", entries: [], buttons: [], dividers: 0 },
                { tag: "one entry, no buttons", entries: [{ title: "Клиент", icon: "", value: "Иван" }], buttons: [], dividers: 0 },
                { tag: "an order", entries: _root.orderEntries, buttons: _root.orderButtons, dividers: 2 },
                { tag: "buttons alone", entries: [], buttons: _root.orderButtons, dividers: 0 },
            ]
        }

        function test_details(data) {
            const page = createTemporaryObject(_details, _root)
            compare(child(page, "mheaderwidget.title").text, "Детали заказа")
            page.model = data.entries
            page.detailsButtonModel = data.buttons
            waitForRendering(page)
            const buttons = child(page, "morderdetailspage.buttons")
            const entries = child(page, "morderdetailspage.entries")
            compare(entries.y, buttons.height + 32)
            if (data.buttons.length === 0)
                compare(entries.y, 32)
            let dividers = 0
            let rows = 0
            for (let i = 0; i < entries.children.length; ++i) {
                const row = entries.children[i]
                if (row.title === undefined)
                    continue
                ++rows
                compare(row.title, data.entries[rows - 1].title)
                compare(row.description, data.entries[rows - 1].value)
                for (let j = 0; j < row.children.length; ++j) {
                    if (row.children[j].objectName === "morderdetailspage.divider" && row.children[j].visible)
                        ++dividers
                }
            }
            compare(rows, data.entries.length)
            compare(dividers, data.dividers)
            let shownButtons = 0
            for (let i = 0; i < buttons.children.length; ++i) {
                if (buttons.children[i].text !== undefined && buttons.children[i].visible) {
                    compare(buttons.children[i].text, data.buttons[shownButtons].text)
                    ++shownButtons
                }
            }
            compare(shownButtons, data.buttons.length)
            if (data.tag === "an order") {
                // The buttons have no effect yet: a tap changes nothing.
                mouseClick(buttons.children[0])
                compare(page.model, data.entries)
                Shots.grabBothThemes(_case, Theme, page, "MOrderDetailsPage")
            }
        }

        function test_userOrder() {
            if (!hasCore)
                skip("the page reads the currency of the core")
            const page = createTemporaryObject(_userOrder, _root)
            // The current order's number, none without an order.
            _env.orderNumber = 0
            compare(child(page, "mheaderwidget.title").text, "Заказы")
            _env.orderNumber = 58
            compare(child(page, "mheaderwidget.title").text, "Заказы #58")
            const drawer = child(page, "muserorderpage.drawer")
            compare(drawer.opened, false)
            compare(drawer.name, "Блинчики")
            compare(drawer.price, 17639)
            compare(drawer.currency, "₽")
            // No address is set for the sample pictogram: no pictogram, nothing fetched.
            compare(drawer.icon, "")
            let backs = 0
            page.backClicked.connect(() => ++backs)
            waitForRendering(page)
            mouseClick(child(page, "mheaderwidget.button_back"))
            compare(backs, 1)
            Shots.grabBothThemes(_case, Theme, page, "MUserOrderPage")
            drawer.open()
            tryCompare(drawer, "opened", true, 30000)
            compare(child(drawer.contentItem, "mmenuinfodrawer.price").text, "176,39")
            compare(child(drawer.contentItem, "mmenuinfodrawer.icon").visible, false)
            Shots.grabBothThemes(_case, Theme, _root.Window.contentItem, "MUserOrderPage-drawer")
            drawer.close()
            tryCompare(drawer, "opened", false, 30000)
        }
    }
}
