import QtQuick
import QtTest
import Zt4Test
import zt4App

// The menu navigation and grid: chips, sub-category tiles, the width rule of the dish tiles, which
// control a tile offers, what its signals carry, and the dish card it opens.
Item {
    id: _root

    width: 1000
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel {
        id: _dishes
    }
    ListModel {
        id: _categories
    }

    function dish(id, fields) {
        const row = {
            "menuId": id, "name": "Борщ", "price": 32000, "image": "", "icon": "", "iconColor": "", "count": 0,
            "isBulk": false, "isMod": false, "countRecipe": 1, "fat": 1.5, "protein": 2, "carbohydrate": 3,
            "kilocalories": 120, "description": "", "compound": "", "allergens": "", "measurement": "шт",
            "paymentObjectCode": 1, "saleSpecification": "simple", "isKeg": false, "isStrongAlcohol": false,
            "kegQuatity": 0, "kegUsedQuatity": 0, "isMark": false, "isFavorite": false, "isStopped": false
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }
    function category(id, name, fields) {
        const row = {"idRole": id, "parentIdRole": 0, "nameRole": name, "iconRole": "", "iconColorRole": "",
                     "backgroundColorRole": ""}
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    property var requests: []

    MenuView {
        id: _grid

        width: 1000
        height: 640
        model: _dishes
        currency: "₽"
        enabledAddItemButton: true
        addStopListButtonVisible: true
        onAddMenuClicked: data => _root.requests.push(["add", data])
        onIncreaseMenuClicked: (menuId, qty) => _root.requests.push(["increase", menuId, qty])
        onDecreaseMenuClicked: (menuId, qty) => _root.requests.push(["decrease", menuId, qty])
        onAddFavoriteClicked: data => _root.requests.push(["favorite", data])
        onChangeStopListClicked: data => _root.requests.push(["stop", data])
    }

    Column {
        y: 650
        width: 1000

        MenuCategoryView {
            id: _chips

            width: parent.width
            model: _categories
            onCategoryClicked: (id, parentId, index) => _root.requests.push(["category", id, parentId, index])
            onBackClicked: _root.requests.push(["back"])
            onHomeClicked: _root.requests.push(["home"])
        }
        MenuSubCategoryView {
            id: _tiles

            width: parent.width
            model: _categories
            onClicked: (id, parentId, index) => _root.requests.push(["tile", id, parentId, index])
        }
    }

    // The kit's small secondary button on a tile's ground, for the tile's plain "add" to be compared with.
    Rectangle {
        id: _kitGround

        z: 10
        width: _kit.width
        height: _kit.height
        visible: false
        color: Theme.colorBackgroundBasic

        TextButton {
            id: _kit

            type: "secondary"
            size: "s"
        }
    }

    Zt4TestCase {
        name: "MenuView"
        when: windowShown

        property string startTheme: ""

        function initTestCase() {
            startTheme = Theme.theme
        }
        function init() {
            _dishes.clear()
            _categories.clear()
            _root.requests = []
            _grid.width = 1000
            _grid.enabledAddItemButton = true
            _grid.addStopListButtonVisible = true
            _chips.visibleBack = true
            _chips.visibleHome = true
            _chips.currentIndex = 0
            _tiles.currentIndex = -1
        }
        function cleanup() {
            Theme.theme = startTheme
            _grid.infoDialog.close()
            tryVerify(() => !_grid.infoDialog.visible)
        }

        // The grid's cell holds the tile it borrowed from the grid's pool.
        function tile(row) {
            _grid.forceLayout()
            const cell = _grid.itemAtIndex(row === undefined ? 0 : row)
            return cell ? cell.tile : null
        }
        function control(row, name) {
            return findChild(tile(row), "menupage.menu." + _dishes.get(row === undefined ? 0 : row).menuId + "." + name)
        }
        function save(item, name) {
            try {
                grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + name + ".png")
            } catch (error) {
                // No screenshot folder beside this run: nothing to keep.
            }
        }

        // As many columns as fit at 161 with gaps of 8, stretched to fill the row exactly.
        function test_tileWidth_data() {
            return [
                { tag: "one column, narrow", width: 100, columns: 1 },
                { tag: "one column, just under two", width: 329, columns: 1 },
                { tag: "two columns exactly", width: 330, columns: 2 },
                { tag: "five columns", width: 1000, columns: 5 },
                { tag: "no width", width: 0, columns: 0 }
            ]
        }
        function test_tileWidth(data) {
            const base = DpiSettings.scaling(161)
            const gap = DpiSettings.scaling(8)
            const expected = data.columns === 0 ? base : (data.width - gap * (data.columns - 1)) / data.columns
            compare(_grid.tileWidthFor(data.width, base, gap), expected)
            compare(_grid.tileWidthFor(data.width, 0, gap), 0)
            if (data.width > 0) {
                _grid.width = data.width
                for (let i = 0; i < data.columns + 1; ++i)
                    _dishes.append(dish(i + 1))
                const first = tile(0)
                fuzzyCompare(first.width, expected, 0.01)
                // Tiles are the spacing apart and the last of the first row ends at the area's right edge.
                for (let i = 1; i < data.columns; ++i)
                    fuzzyCompare(tile(i).mapToItem(_grid, 0, 0).x - tile(i - 1).mapToItem(_grid, 0, 0).x, expected + gap, 0.01)
                const last = tile(data.columns - 1)
                fuzzyCompare(last.mapToItem(_grid, 0, 0).x + last.width, data.width, 0.01)
                fuzzyCompare(tile(data.columns).mapToItem(_grid, 0, 0).y, first.mapToItem(_grid, 0, 0).y + first.height + gap, 0.01)
            }
        }

        // "Add" for a dish that needs a choice or is not in the order yet; otherwise the quantity box.
        function test_controls_data() {
            return [
                { tag: "plain, not in the order", fields: {}, box: false },
                { tag: "plain, in the order", fields: { "count": 2 }, box: true },
                { tag: "no recipe, in the order", fields: { "count": 1, "countRecipe": 0 }, box: true },
                { tag: "two recipes", fields: { "count": 2, "countRecipe": 2 }, box: false },
                { tag: "weighed", fields: { "count": 2, "isBulk": true }, box: false },
                { tag: "modifiers", fields: { "count": 2, "isMod": true }, box: false },
                { tag: "keg", fields: { "count": 2, "isKeg": true }, box: false },
                { tag: "marked", fields: { "count": 2, "isMark": true }, box: false },
                { tag: "strong alcohol", fields: { "count": 2, "isStrongAlcohol": true }, box: false },
                { tag: "stopped", fields: { "isStopped": true }, box: false, text: "Стоп", disabled: true },
                { tag: "stopped, in the order", fields: { "isStopped": true, "count": 1 }, box: true, disabled: true }
            ]
        }
        function test_controls(data) {
            _dishes.append(dish(7, data.fields))
            // A tile the grid's pool hands on lets the control of its last dish go as a loader does, after the event.
            if (data.box) {
                verify(control(0, "quantity").visible)
                compare(findChild(control(0, "quantity"), "ztspinbox.value").text, data.fields.count + " шт")
                tryVerify(() => control(0, "add") === null)
                compare(control(0, "quantity").parent.enabled, !data.disabled)
            } else {
                const add = control(0, "add")
                verify(add.visible)
                compare(add.text, data.text === undefined ? "Добавить" : data.text)
                compare(add.parent.enabled, !data.disabled)
                tryVerify(() => control(0, "quantity") === null)
            }
        }

        // "Add" is drawn from plain items as the kit's small secondary button, pixel for pixel: in both themes,
        // enabled or not, pressed or not, "Добавить" or "Стоп".
        function test_addLooksLikeTheKitButton_data() {
            const rows = []
            for (const theme of ["dark", "light"]) {
                rows.push({ tag: theme, theme: theme, enabled: true, pressed: false, stopped: false })
                rows.push({ tag: theme + ", pressed", theme: theme, enabled: true, pressed: true, stopped: false })
                rows.push({ tag: theme + ", no edit right", theme: theme, enabled: false, pressed: false, stopped: false })
                rows.push({ tag: theme + ", stopped", theme: theme, enabled: true, pressed: false, stopped: true })
            }
            return rows
        }
        function test_addLooksLikeTheKitButton(data) {
            Theme.theme = data.theme
            _grid.enabledAddItemButton = data.enabled
            _dishes.append(dish(7, { "isStopped": data.stopped }))
            const add = control(0, "add")
            // The same place within a pixel, so that both are drawn alike.
            const at = add.mapToItem(_root, 0, 0)
            _kitGround.x = 100 + at.x - Math.floor(at.x)
            _kitGround.y = 700 + at.y - Math.floor(at.y)
            _kit.width = add.width
            _kit.text = add.text
            _kit.enabled = add.enabled
            _kitGround.visible = true
            // The window is grabbed whole: the grab of an item takes its place within its parent for the window's.
            const grab = (item) => {
                if (data.pressed)
                    mousePress(item)
                waitForRendering(_root)
                const image = grabImage(_root)
                if (data.pressed)
                    mouseRelease(item)
                const origin = item.mapToItem(_root, 0, 0)
                return { "image": image, "x": Math.floor(origin.x), "y": Math.floor(origin.y) }
            }
            const plain = grab(add)
            const kit = grab(_kit)
            _kitGround.visible = false
            let differ = 0
            let first = ""
            for (let y = 0; y < Math.ceil(add.height); ++y) {
                for (let x = 0; x < Math.ceil(add.width); ++x) {
                    const a = String(plain.image.pixel(plain.x + x, plain.y + y))
                    const b = String(kit.image.pixel(kit.x + x, kit.y + y))
                    if (a !== b && differ++ === 0)
                        first = "at " + x + "," + y + ": " + a + " against " + b
                }
            }
            compare(differ, 0, first)
            // The green of "add" itself, not only its ground, was compared.
            verify(String(plain.image.pixel(plain.x + 4, plain.y + add.height / 2))
                   !== String(plain.image.pixel(plain.x - 4, plain.y + add.height / 2)))
        }

        function test_requests() {
            _dishes.append(dish(7, { "measurement": "кг", "saleSpecification": "piece", "paymentObjectCode": 31 }))
            _dishes.append(dish(8, { "count": 3 }))
            mouseClick(control(0, "add"))
            mouseClick(findChild(control(1, "quantity"), "ztspinbox.plus"))
            mouseClick(findChild(control(1, "quantity"), "ztspinbox.minus"))
            mouseClick(control(1, "favorite"))
            compare(_root.requests, [
                ["add", { "menu_id": 7, "measurement": "кг", "is_bulk": false, "is_mod": false,
                          "sale_specification": "piece", "payment_object": 31 }],
                ["increase", 8, 4],
                ["decrease", 8, 2],
                ["favorite", { "menu_id": 8 }]
            ])
        }

        function test_followsTheOrder() {
            _dishes.append(dish(7))
            verify(control(0, "add"))
            _dishes.setProperty(0, "count", 1)
            tryVerify(() => control(0, "add") === null)
            verify(control(0, "quantity").visible)
            _dishes.setProperty(0, "count", 0)
            tryVerify(() => control(0, "quantity") === null)
            verify(control(0, "add").visible)
        }

        // Tiles are handed on from the rows scrolled away to the rows scrolled in: each shows its own row,
        // and a row that changes shows the change.
        function test_tilesHandedOn() {
            for (let i = 1; i <= 120; ++i)
                _dishes.append(dish(i, { "name": "Блюдо " + i, "price": i * 100, "count": i % 3 === 0 ? 1 : 0 }))
            const shows = (row) => {
                const item = tile(row)
                const id = _dishes.get(row).menuId
                return item !== null && item.objectName === "menupage.menu." + id
                    && findChild(item, "menupage.menu." + id + ".name").text === "Блюдо " + id
                    && findChild(item, "menupage.menu." + id + ".price").text === Utils.formatMoney(id * 100)
                    && findChild(item, "menupage.menu." + id + ".initials").text === Utils.signMenu("Блюдо " + id)
                    && String(findChild(item, "menupage.menu." + id + ".initials").color)
                       === String(Qt.color(Utils.colorByText("Блюдо " + id)))
            }
            verify(shows(0))
            // Not the first row's: the view keeps its current item.
            const first = tile(5)
            _grid.positionViewAtEnd()
            verify(shows(119))
            // The cell of that row gone, its tile is back in the pool.
            tryVerify(() => first.parent === null)
            // The first rows again, on tiles the pool hands on.
            _grid.positionViewAtBeginning()
            for (let row = 0; row < 8; ++row)
                verify(shows(row), "row " + row)
            tryVerify(() => control(2, "quantity") !== null && control(2, "add") === null)
            _dishes.setProperty(0, "name", "Суп дня")
            compare(control(0, "initials").text, Utils.signMenu("Суп дня"))
            compare(String(control(0, "initials").color), String(Qt.color(Utils.colorByText("Суп дня"))))
            _dishes.setProperty(2, "count", 0)
            tryVerify(() => control(2, "add") !== null && control(2, "quantity") === null)
            _dishes.remove(0)
            verify(shows(0))
        }

        function test_noEditRight() {
            _dishes.append(dish(7))
            _dishes.append(dish(8, { "count": 1 }))
            _grid.enabledAddItemButton = false
            mouseClick(control(0, "add"))
            // A press on a disabled control reaches the tile beneath it, which opens the dish's card.
            tryVerify(() => _grid.infoDialog.opened)
            _grid.infoDialog.close()
            tryVerify(() => !_grid.infoDialog.visible)
            mouseClick(findChild(control(1, "quantity"), "ztspinbox.plus"))
            _grid.infoDialog.close()
            tryVerify(() => !_grid.infoDialog.visible)
            compare(_root.requests, [])
            mouseClick(control(1, "favorite"))
            compare(_root.requests, [["favorite", { "menu_id": 8 }]])
        }

        // Initials from the name when there is neither picture nor icon; the heart and the keg label.
        function test_pictureAndMarks() {
            _dishes.append(dish(7, { "name": "Суп дня" }))
            _dishes.append(dish(8, { "icon": "qrc:/icons/dish-line-gray.svg", "isFavorite": true }))
            _dishes.append(dish(9, { "isKeg": true, "kegQuatity": 30, "kegUsedQuatity": 10.25 }))
            const initials = control(0, "initials")
            verify(initials.visible)
            compare(initials.text, Utils.signMenu("Суп дня"))
            compare(String(initials.color), String(Qt.color(Utils.colorByText("Суп дня"))))
            verify(!control(1, "initials").visible)
            verify(String(control(1, "favorite").children[0].source).endsWith("favorite-red.svg"))
            compare(control(0, "keg").active, false)
            tryVerify(() => findChild(tile(2), "menupage.menu.9.keg_left") !== null)
            compare(findChild(tile(2), "menupage.menu.9.keg_left").quantityText, "19,75 л")
            compare(control(0, "price").text, Utils.formatMoney(32000))
        }

        // The heart that is not lit shows on the tile's colour of either theme.
        function test_heartInBothThemes_data() {
            return [
                { tag: "light", theme: "light", icon: "favorite-gray.svg" },
                { tag: "dark", theme: "dark", icon: "favorite-white.svg" },
            ]
        }
        function test_heartInBothThemes(data) {
            Theme.theme = data.theme
            _dishes.append(dish(7, {}))
            _dishes.append(dish(8, { "isFavorite": true }))
            verify(String(control(0, "favorite").children[0].source).endsWith(data.icon))
            verify(String(control(1, "favorite").children[0].source).endsWith("favorite-red.svg"))
        }

        // The card takes the tile's values and hands its requests to the grid, which closes it.
        function test_infoDialog() {
            _dishes.append(dish(7, { "name": "Борщ", "description": "Со сметаной", "compound": "Свёкла", "allergens": "",
                                     "isStopped": true, "fat": 1.5 }))
            mouseClick(control(0, "info"), tile(0).width / 2, DpiSettings.scaling(100))
            const card = _grid.infoDialog
            tryVerify(() => card.opened)
            compare(card.menuId, 7)
            compare(card.fat, 1.5)
            verify(findChild(card.contentItem, "menuinfodialog.compound").visible)
            verify(!findChild(card.contentItem, "menuinfodialog.allergens").visible)
            const stop = findChild(card.contentItem, "menuinfodialog.stop_list_button")
            compare(stop.text, "Удалить из стоп-листа")
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(card.contentItem)
                save(card.contentItem.parent, "MenuInfoDialog-" + theme)
            }
            mouseClick(stop)
            tryVerify(() => !card.visible)
            compare(_root.requests, [["stop", { "menu_ids": [7], "is_stopped": true }]])
            _grid.addStopListButtonVisible = false
            mouseClick(control(0, "info"), tile(0).width / 2, DpiSettings.scaling(100))
            tryVerify(() => card.opened)
            verify(!findChild(card.contentItem, "menuinfodialog.stop_list_button").visible)
            mouseClick(findChild(card.contentItem, "menuinfodialog.favorite_button"))
            tryVerify(() => !card.visible)
            compare(_root.requests[1], ["favorite", { "menu_id": 7 }])
        }

        // A chip and a tile highlight themselves and report their row; the path buttons take no room when hidden.
        function test_navigation() {
            _categories.append(category(10, "Супы"))
            _categories.append(category(20, "Напитки", { "backgroundColorRole": "#112233", "iconColorRole": "#445566" }))
            // The rows are laid out before the next frame.
            waitForRendering(_root)
            mouseClick(findChild(_chips, "menupage.category.20"))
            compare(_chips.currentIndex, 1)
            mouseClick(findChild(_chips, "menupage.category_back"))
            mouseClick(findChild(_chips, "menupage.category_home"))
            mouseClick(findChild(_tiles, "menupage.subcategory.10"))
            compare(_tiles.currentIndex, 0)
            compare(_root.requests, [["category", 20, 0, 1], ["back"], ["home"], ["tile", 10, 0, 0]])
            const plain = findChild(_tiles, "menupage.subcategory.10")
            compare(String(plain.color), "#fae3d2")
            compare(String(plain.border.color), "#f36e0e")
            compare(plain.border.width, 2)
            const coloured = findChild(_tiles, "menupage.subcategory.20")
            compare(String(coloured.color), "#112233")
            compare(coloured.border.width, 0)
            _chips.visibleBack = false
            _chips.visibleHome = false
            waitForRendering(_root)
            const chip = findChild(_chips, "menupage.category.10")
            compare(chip.mapToItem(_chips, 0, 0).x, 0)
            // Only wider content than the strip can be dragged.
            verify(!_chips.interactive)
        }

        function test_screenshot() {
            _dishes.append(dish(1))
            _dishes.append(dish(2, { "count": 2, "isFavorite": true }))
            _dishes.append(dish(3, { "name": "Суп-пюре из тыквы с гренками и сливками по-домашнему", "isBulk": true,
                                     "measurement": "кг" }))
            _dishes.append(dish(4, { "isStopped": true }))
            _dishes.append(dish(5, { "name": "Лагер", "isKeg": true, "kegQuatity": 50, "kegUsedQuatity": 20 }))
            _dishes.append(dish(6, { "icon": "qrc:/icons/dish-line-gray.svg", "iconColor": "#F36E0E", "count": 12 }))
            _categories.append(category(10, "Супы"))
            _categories.append(category(20, "Напитки", { "backgroundColorRole": "#D8F5D8", "iconColorRole": "#31AC31" }))
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(_root)
                save(_root, "MenuView-" + theme)
            }
        }
    }
}
