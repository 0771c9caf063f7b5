import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The portrait menu's dish tile, grid and dish card over rows with the menu list's roles.
Item {
    id: _root

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel {
        id: _dishes

        ListElement { menuId: 1; name: "Блинчики с творогом и изюмом, политые сметаной"; icon: "qrc:/icons/search-white.svg"; iconColor: "#F36E0E"; image: ""; price: 17639; measurement: "шт"; count: 0; description: "Тонкие блинчики"; compound: "мука, молоко, яйцо"; allergens: "глютен"; kilocalories: "250.5"; protein: "8"; fat: "12.25"; carbohydrate: "30" }
        ListElement { menuId: 2; name: "Борщ"; icon: ""; iconColor: ""; image: ""; price: 32000; measurement: "порц"; count: 2; description: ""; compound: ""; allergens: ""; kilocalories: ""; protein: ""; fat: ""; carbohydrate: "" }
        ListElement { menuId: 3; name: "Чай"; icon: ""; iconColor: ""; image: ""; price: 123456; measurement: "шт"; count: 1; description: ""; compound: ""; allergens: ""; kilocalories: ""; protein: ""; fat: ""; carbohydrate: "" }
    }

    Component {
        id: _tile

        MMenuDelegate {
            currency: "₽"
        }
    }

    Component {
        id: _grid

        MMenuView {
            width: 375
            height: 600
            currency: "₽"
            model: _dishes
        }
    }

    Component {
        id: _drawerHost

        Item {
            property alias drawer: _drawer

            width: 375
            height: 812

            MMenuInfoDrawer {
                id: _drawer

                currency: "₽"
            }
        }
    }

    Zt4TestCase {
        id: _case

        name: "MMenu"
        when: windowShown

        function child(item, name) {
            return findChild(item, name)
        }

        function test_tile_data() {
            return [
                { tag: "not in the order", values: { price: 17639, count: 0 }, price: "176,39", add: true, old: false, weight: false },
                { tag: "in the order", values: { price: 17639, count: 5 }, price: "176,39", add: false, old: false, weight: false },
                { tag: "an old price", values: { price: 100, oldPrice: 50000, count: 0 }, price: "1,00", add: true, old: true, weight: false },
                { tag: "a negative old price shows", values: { price: 0, oldPrice: -500, count: 1 }, price: "0,00", add: false, old: true, weight: false },
                { tag: "a weight", values: { price: 123456, weight: 300, units: "г" }, price: "1 234,56", add: true, old: false, weight: true },
            ]
        }

        function test_tile(data) {
            const tile = createTemporaryObject(_tile, _root, data.values)
            compare(tile.width, 178)
            compare(tile.height, 218)
            compare(child(tile, "mmenudelegate.price").text, data.price)
            compare(child(tile, "mmenudelegate.add").visible, data.add)
            compare(child(tile, "mmenudelegate.quantity").visible, !data.add)
            if (!data.add)
                compare(child(child(tile, "mmenudelegate.quantity"), "ztspinbox.value").text, String(data.values.count))
            compare(child(tile, "mmenudelegate.old_price").visible, data.old)
            if (data.old)
                compare(child(tile, "mmenudelegate.old_price").text, Utils.formatMoney(data.values.oldPrice))
            compare(child(tile, "mmenudelegate.weight").visible, data.weight)
            if (data.weight)
                compare(child(tile, "mmenudelegate.weight").text, "300 г")
        }

        function test_tileSignals() {
            const tile = createTemporaryObject(_tile, _root, { name: "Борщ", count: 0 })
            let taps = 0
            let adds = 0
            tile.clicked.connect(() => ++taps)
            tile.addClicked.connect(() => ++adds)
            waitForRendering(tile)
            mouseClick(child(tile, "mmenudelegate.add"))
            compare(adds, 1)
            compare(taps, 0)
            mouseClick(tile, 20, 20)
            compare(taps, 1)
            compare(adds, 1)
        }

        function test_grid() {
            const grid = createTemporaryObject(_grid, _root)
            tryCompare(grid, "count", 3, 30000)
            compare(grid.columns, 2)
            const tiles = [1, 2, 3].map(id => {
                let tile = null
                tryVerify(() => (tile = child(grid, "mmenuview.tile." + id)) !== null, 30000)
                return tile
            })
            // Two tiles in the first row, the third under the first.
            compare(tiles[0].mapToItem(grid, 0, 0).y, tiles[1].mapToItem(grid, 0, 0).y)
            verify(tiles[1].mapToItem(grid, 0, 0).x >= tiles[0].mapToItem(grid, 0, 0).x + 176)
            compare(tiles[2].mapToItem(grid, 0, 0).x, tiles[0].mapToItem(grid, 0, 0).x)
            verify(tiles[0].width >= 176 && tiles[0].width <= 260)
            // Each tile shows its row: price, count, unit.
            compare(tiles[0].price, 17639)
            compare(child(tiles[0], "mmenudelegate.price").text, "176,39")
            compare(tiles[0].count, 0)
            compare(tiles[1].count, 2)
            compare(tiles[1].units, "порц")
            compare(tiles[2].weight, 0)
            compare(tiles[2].oldPrice, 0)
            compare(tiles[0].image, "")
            // A tap hands up the tapped dish's row.
            let row = null
            grid.menuClicked.connect(r => row = r)
            waitForRendering(grid)
            mouseClick(tiles[1], 20, 20)
            verify(row !== null)
            compare(row.menuId, 2)
            compare(row.name, "Борщ")
            compare(row.price, 32000)
            Shots.grabBothThemes(_case, Theme, grid, "MMenuView")
        }

        function test_drawer_data() {
            return [
                { tag: "icon only", values: { name: "Блинчики", icon: "qrc:/icons/search-white.svg", iconColor: "#F36E0E", price: 17639 },
                  image: false, icon: true, price: "176,39", old: false },
                { tag: "photo and icon", values: { name: "Блинчики", icon: "qrc:/icons/search-white.svg", image: "qrc:/icons/search-white.svg", price: 17639, oldPrice: 500 },
                  image: true, icon: true, price: "176,39", old: true },
                { tag: "neither; a negative old price hides", values: { name: "Чай", price: 5, oldPrice: -500, compositionModel: [], allergensModel: [] },
                  image: false, icon: false, price: "0,05", old: false },
            ]
        }

        function test_drawer(data) {
            const host = createTemporaryObject(_drawerHost, _root)
            const drawer = host.drawer
            for (const key in data.values)
                drawer[key] = data.values[key]
            compare(drawer.opened, false)
            drawer.open()
            tryCompare(drawer, "opened", true, 30000)
            const content = drawer.contentItem
            compare(child(content, "mmenuinfodrawer.image").visible, data.image)
            compare(child(content, "mmenuinfodrawer.icon").visible, data.icon)
            if (data.image && data.icon)
                verify(child(content, "mmenuinfodrawer.image").y < child(content, "mmenuinfodrawer.icon").y)
            compare(child(content, "mmenuinfodrawer.price").text, data.price)
            compare(child(content, "mmenuinfodrawer.old_price").visible, data.old)
            compare(child(content, "mmenuinfodrawer.nutrition").height, 52)
            const composition = drawer.compositionModel.length > 0
            compare(child(content, "mmenuinfodrawer.composition").visible, composition)
            compare(child(content, "mmenuinfodrawer.allergens").visible, drawer.allergensModel.length > 0)
            verify(drawer.height <= host.height * 0.66 + 40 + 0.5)
            if (data.tag === "icon only")
                Shots.grabBothThemes(_case, Theme, _root.Window.contentItem, "MMenuInfoDrawer")
            drawer.close()
            tryCompare(drawer, "opened", false, 30000)
        }

        function test_drawerAdds() {
            const host = createTemporaryObject(_drawerHost, _root)
            let adds = 0
            host.drawer.addClicked.connect(() => ++adds)
            host.drawer.open()
            tryCompare(host.drawer, "opened", true, 30000)
            const add = child(host.drawer.contentItem, "mmenuinfodrawer.add")
            waitForRendering(host)
            mouseClick(add)
            compare(adds, 1)
        }
    }
}
