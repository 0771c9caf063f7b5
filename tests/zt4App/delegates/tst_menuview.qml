import QtQuick
import QtTest
import zt4App

// The menu grid's dish tiles: which controls a tile offers for which dish, what they ask for,
// and that a tile holds only the controls it shows (tiles are made as the grid scrolls).
Item {
    id: _root

    width: 1000
    height: 800

    ListModel {
        id: _dishes
    }

    function dish(id, fields) {
        const row = {
            "menuId": id, "name": "Борщ", "price": 32000, "measurement": "шт", "isBulk": false, "isMod": false,
            "isKeg": false, "isMark": false, "isStrongAlcohol": false, "isFavorite": false, "isStopped": false,
            "countRecipe": 1, "count": 0, "saleSpecification": "simple", "paymentObjectCode": 1
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    property var requests: []

    MenuView {
        id: _grid

        width: 1000
        height: 700
        model: _dishes
        currency: "₽"
        enabledAddItemButton: true
        onAddClicked: dish => _root.requests.push(["add", dish])
        onIncreaseClicked: (menuId, qty) => _root.requests.push(["increase", menuId, qty])
        onDecreaseClicked: (menuId, qty) => _root.requests.push(["decrease", menuId, qty])
        onFavoriteClicked: menuId => _root.requests.push(["favorite", menuId])
    }

    // The kit controls the tile's plain "add" and favourite mark are drawn after, on a tile's background.
    Rectangle {
        y: 710
        width: 200
        height: 80
        color: Theme.colorBackgroundPrimary

        TextButton {
            id: _kitAdd

            x: 10
            y: 10
            size: "s"
            text: "+"
            enabled: _grid.enabledAddItemButton
        }
        ImageButton {
            id: _kitFavorite

            x: 150
            y: 10
            size: "xxs"
            type: "clear"
            coloredImage: false
            source: Theme.isDark ? "qrc:/icons/favorite-white.svg" : "qrc:/icons/favorite-gray.svg"
        }
    }

    TestCase {
        name: "MenuView"
        when: windowShown

        function init() {
            _dishes.clear()
            _root.requests = []
            _grid.enabledAddItemButton = true
        }

        property string startTheme: ""

        function initTestCase() {
            startTheme = Theme.theme
        }

        function cleanup() {
            Theme.theme = startTheme
        }

        // The pixels of an item as drawn, pressed or not (the press is let go after). A grab of the whole
        // window cut to the item: a grab of the item itself is cut at its place in its parent.
        function drawn(item, pressed) {
            if (pressed)
                mousePress(item)
            // The grab draws the window as it stands.
            const image = grabImage(_root)
            const at = item.mapToItem(_root, 0, 0)
            const pixels = []
            for (let y = 0; y < item.height; ++y) {
                for (let x = 0; x < item.width; ++x)
                    pixels.push(String(image.pixel(at.x + x, at.y + y)))
            }
            if (pressed)
                mouseRelease(item)
            return pixels
        }

        function tile(row) {
            _grid.forceLayout()
            return _grid.itemAtIndex(row === undefined ? 0 : row)
        }

        function control(row, name) {
            return findChild(tile(row), "menupage.menu." + _dishes.get(row === undefined ? 0 : row).menuId + "." + name)
        }

        // A dish that needs a choice always offers "add"; a plain dish in the order offers minus, its count and plus.
        function test_controls_data() {
            return [
                { tag: "plain, not in the order", fields: {}, stepper: false },
                { tag: "plain, in the order", fields: { "count": 2 }, stepper: true },
                { tag: "one recipe, in the order", fields: { "count": 1, "countRecipe": 1 }, stepper: true },
                { tag: "no recipe, in the order", fields: { "count": 1, "countRecipe": 0 }, stepper: true },
                { tag: "two recipes", fields: { "count": 2, "countRecipe": 2 }, stepper: false },
                { tag: "weighed", fields: { "count": 2, "isBulk": true }, stepper: false },
                { tag: "modifiers", fields: { "count": 2, "isMod": true }, stepper: false },
                { tag: "keg", fields: { "count": 2, "isKeg": true }, stepper: false },
                { tag: "marked", fields: { "count": 2, "isMark": true }, stepper: false },
                { tag: "strong alcohol", fields: { "count": 2, "isStrongAlcohol": true }, stepper: false }
            ]
        }

        function test_controls(data) {
            _dishes.append(dish(7, data.fields))
            const shown = data.stepper ? ["minus", "plus"] : ["add"]
            const absent = data.stepper ? ["add"] : ["minus", "plus"]
            for (const name of shown) {
                const button = control(0, name)
                verify(button, name)
                verify(button.visible, name)
                verify(button.width > 0 && button.height > 0, name)
            }
            // Not hidden: never made, so a tile entering the grid makes one button, not three.
            for (const name of absent)
                compare(control(0, name), null, name)
            verify(control(0, "favorite").visible)
        }

        function test_requests() {
            _dishes.append(dish(7, { "measurement": "кг", "saleSpecification": "piece", "paymentObjectCode": 31 }))
            _dishes.append(dish(8, { "count": 3 }))
            mouseClick(control(0, "add"))
            mouseClick(control(1, "plus"))
            mouseClick(control(1, "minus"))
            mouseClick(control(1, "favorite"))
            compare(_root.requests, [
                ["add", { "menu_id": 7, "measurement": "кг", "is_bulk": false, "is_mod": false,
                          "sale_specification": "piece", "payment_object": 31 }],
                ["increase", 8, 4],
                ["decrease", 8, 2],
                ["favorite", 8]
            ])
            // The count between minus and plus, at the buttons' middle.
            const minus = control(1, "minus")
            const count = minus.parent.children[1]
            compare(count.text, "3")
            compare(count.y + count.height / 2, minus.y + minus.height / 2)
        }

        // The tile follows the order: the first line of a plain dish turns "add" into the stepper, and back.
        function test_followsTheOrder() {
            _dishes.append(dish(7))
            mouseClick(control(0, "add"))
            _dishes.setProperty(0, "count", 1)
            verify(control(0, "plus").visible)
            // The control left behind goes on the next turn of the event loop.
            tryVerify(() => control(0, "add") === null)
            mouseClick(control(0, "plus"))
            compare(_root.requests[1], ["increase", 7, 2])
            _dishes.setProperty(0, "count", 0)
            verify(control(0, "add").visible)
            tryVerify(() => control(0, "plus") === null)
        }

        // The tile draws "add" and its favourite mark from plain items: they must look as the kit's small primary
        // button and clear picture button do, in both themes, enabled, disabled and pressed.
        function test_plainControlsLookLikeTheKit_data() {
            const rows = []
            for (const theme of ["dark", "light"]) {
                rows.push({ tag: theme + ", add", theme: theme, control: "add", enabled: true, pressed: false })
                rows.push({ tag: theme + ", add pressed", theme: theme, control: "add", enabled: true, pressed: true })
                rows.push({ tag: theme + ", add disabled", theme: theme, control: "add", enabled: false, pressed: false })
                for (const favorite of [false, true]) {
                    for (const pressed of [false, true])
                        rows.push({ tag: theme + ", favourite " + favorite + (pressed ? ", pressed" : ""), theme: theme,
                                    control: "favorite", favorite: favorite, enabled: true, pressed: pressed })
                }
            }
            return rows
        }

        function test_plainControlsLookLikeTheKit(data) {
            Theme.theme = data.theme
            _grid.enabledAddItemButton = data.enabled
            _dishes.append(dish(7, { "isFavorite": data.favorite === true }))
            _kitFavorite.coloredImage = data.favorite === true
            const plain = control(0, data.control)
            const kit = data.control === "add" ? _kitAdd : _kitFavorite
            compare(plain.width, kit.width)
            compare(plain.height, kit.height)
            const plainPixels = drawn(plain, data.pressed)
            const kitPixels = drawn(kit, data.pressed)
            const unlike = plainPixels.findIndex((pixel, i) => pixel !== kitPixels[i])
            verify(unlike < 0, unlike < 0 ? "" : "unlike the kit control at (%1, %2): %3 against %4"
                   .arg(unlike % plain.width).arg(Math.floor(unlike / plain.width)).arg(plainPixels[unlike]).arg(kitPixels[unlike]))
        }

        // A grab of tiles of every kind in both themes, to check them by eye.
        function test_screenshot() {
            _dishes.append(dish(1))
            _dishes.append(dish(2, { "count": 2, "isFavorite": true }))
            _dishes.append(dish(3, { "name": "Суп-пюре из тыквы с гренками и сливками по-домашнему", "isBulk": true,
                                     "count": 1, "measurement": "кг" }))
            _dishes.append(dish(4, { "isStopped": true }))
            _dishes.append(dish(5, { "isFavorite": true, "isMod": true }))
            _dishes.append(dish(6, { "count": 12 }))
            const before = Theme.theme
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(_grid)
                try {
                    grabImage(_grid).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
                                          + "menuview-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            Theme.theme = before
        }

        // Without the right to edit the order the controls ask for nothing; the favourite still works.
        function test_noEditRight() {
            _dishes.append(dish(7))
            _dishes.append(dish(8, { "count": 1 }))
            _grid.enabledAddItemButton = false
            mouseClick(control(0, "add"))
            mouseClick(control(1, "plus"))
            mouseClick(control(1, "minus"))
            compare(_root.requests, [])
            mouseClick(control(1, "favorite"))
            compare(_root.requests, [["favorite", 8]])
            _grid.enabledAddItemButton = true
            mouseClick(control(0, "add"))
            compare(_root.requests.length, 2)
        }
    }
}
