import QtQuick
import QtTest
import zt4App

// The menu grid's dish tiles: which controls a tile offers for which dish, what they ask for,
// and that a tile holds only the controls it shows (tiles are made as the grid scrolls).
Item {
    id: _root

    width: 1000
    height: 700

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

    TestCase {
        name: "MenuView"
        when: windowShown

        function init() {
            _dishes.clear()
            _root.requests = []
            _grid.enabledAddItemButton = true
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
