import QtQuick
import QtTest
import Zt4Test
import zt4App

// The menu page's dialogs fed from list models: weighing, kegs, ready and typed discounts, recipes,
// modifiers, and the order tabs.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    property var signals: []

    ListModel {
        id: _kegs
    }
    ListModel {
        id: _discounts
    }
    ListModel {
        id: _recipes
    }
    ListModel {
        id: _modifiers
    }
    ListModel {
        id: _orders
    }

    function keg(uuid, over) {
        const row = {"kegUuid": uuid, "tapName": "Кран 1", "quantity": 30, "usedQuantity": 10.25, "price": 25000,
                     "rottedAt": 0, "markcode": "", "markcodeStatus": "", "markcodeDescription": "", "isHoreca": false,
                     "tapId": "1", "menuName": "Лагер"}
        for (const key in over)
            row[key] = over[key]
        return row
    }

    BulkDialog {
        id: _bulk

        currency: "кг"
        onAddClicked: count => _root.signals.push(["add", count])
        onScaleClicked: _root.signals.push(["scale"])
    }
    SelectKegDialog {
        id: _kegDialog

        x: 380
        y: 88
        width: 880
        height: 700
        menuName: "Лагер"
        menuDescription: "Светлое нефильтрованное"
        price: 25000
        currency: "₽"
        model: _kegs
        onAddClicked: (kegUuid, quantity) => _root.signals.push(["keg", kegUuid, quantity])
    }
    DiscountReadyDialog {
        id: _ready

        currency: "₽"
        model: _discounts
        onApplyDiscount: id => _root.signals.push(["apply", id])
    }
    DiscountNumpadDialog {
        id: _numpad

        currency: "₽"
        onAccepted: _root.signals.push(["accepted", cash, isPercent])
    }
    RecipeDialog {
        id: _recipeDialog

        currency: "₽"
        model: _recipes
        onClicked: id => _root.signals.push(["recipe", id])
    }
    ModifierDialog {
        id: _modifDialog

        x: 380
        y: 88
        width: 880
        height: 700
        currency: "₽"
        filterModelRecipe: _modifiers
    }
    CauseDialog {
        id: _causeDialog

        label: "Причина удаления"
        model: [{"cause": "staff_error", "text": "Ошибка официанта"},
                {"cause": "client_cancel", "text": "Отказ клиента"},
                {"cause": "not_found", "text": "Нет в наличии"}]
        onCauseClicked: cause => _root.signals.push(["cause", cause])
        onRejected: _root.signals.push(["rejected"])
    }
    OrderTypeDialog {
        id: _typeDialog

        model: [{"idRole": 1, "iconRole": "cafe-white.svg", "nameRole": "В зале"},
                {"idRole": 2, "iconRole": "delivery-white.svg", "nameRole": "Доставка"}]
        onChange: typeId => _root.signals.push(["type", typeId])
    }
    Component {
        id: _emptyReceipt

        BackgroundEmptyReceiptView {
            x: 8
            y: 88
            width: 336
            height: 600
        }
    }
    OrderTabsView {
        id: _tabs

        x: 8
        y: 88
        height: 400
        model: _orders
        onOrderClicked: uuid => _root.signals.push(["tab", uuid])
        onNewOrderClicked: _root.signals.push(["new"])
    }

    Zt4TestCase {
        name: "MenuDialogs"
        when: windowShown

        property string startTheme: ""

        function initTestCase() {
            startTheme = Theme.theme
        }
        function init() {
            _root.signals = []
            _kegs.clear()
            _discounts.clear()
            _recipes.clear()
            _modifiers.clear()
            _orders.clear()
        }
        function cleanup() {
            Theme.theme = startTheme
            for (const dialog of [_bulk, _kegDialog, _ready, _numpad, _recipeDialog, _modifDialog, _causeDialog, _typeDialog])
                dialog.close()
            tryVerify(() => !_bulk.visible && !_kegDialog.visible && !_ready.visible && !_numpad.visible
                      && !_causeDialog.visible && !_typeDialog.visible)
        }
        function save(item, name) {
            try {
                grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + name + ".png")
            } catch (error) {
                // No screenshot folder beside this run: nothing to keep.
            }
        }
        function shots(name, item) {
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(_root)
                save(_root, name + "-" + theme)
            }
        }
        function press(numpad, keys) {
            for (const key of keys) {
                if (key === ",")
                    numpad.commaClicked()
                else if (key === "<")
                    numpad.deleteClicked()
                else
                    numpad.numpadClicked(Number(key))
            }
        }

        // The weighing keypad: the shown value is replaced by the first key; five digits, a comma, three decimals.
        function test_bulkKeys_data() {
            return [
                { tag: "replaces the start value", keys: ["2", "5"], text: "25", sent: 25 },
                { tag: "zero first", keys: ["0"], text: "0,", sent: null },
                { tag: "comma first", keys: [","], text: "0,", sent: null },
                { tag: "a sixth digit and a fourth decimal", keys: ["1", "2", "3", "4", "5", "6", ",", "2", "5", "0", "9"],
                  text: "12345,250", sent: 12345.25 },
                { tag: "1,250", keys: ["1", ",", "2", "5", "0"], text: "1,250", sent: 1.25 },
                { tag: "delete does not arm", keys: ["<", "7"], text: "7", sent: 7 }
            ]
        }
        function test_bulkKeys(data) {
            _bulk.weight = 1
            _bulk.open()
            tryVerify(() => _bulk.opened)
            press(_bulk.numpad, data.keys)
            compare(_bulk.weight, data.text)
            findChild(_bulk.contentItem, "bulk_dialog.footer").accepted()
            if (data.sent === null) {
                compare(_bulk.errorText, "Введите корректный вес")
                compare(_root.signals, [])
            } else {
                compare(_root.signals, [["add", data.sent]])
            }
            // The dialog stays open: the waiting action closes it.
            verify(_bulk.visible)
        }

        // The footer text follows the scale's stability; its colour follows stability only.
        function test_bulkScale() {
            _bulk.visibleScale = true
            _bulk.isStable = false
            _bulk.weight = 352
            _bulk.open()
            tryVerify(() => _bulk.opened)
            compare(_bulk.footerText, "Вес нестабильный")
            _bulk.isStable = true
            compare(_bulk.footerText, "Вес стабильный")
            _bulk.weight = 0
            findChild(_bulk.contentItem, "bulk_dialog.footer").accepted()
            compare(_bulk.footerText, "Введите корректный вес")
            _bulk.visibleTara = true
            _bulk.taraWeight = 0.15
            verify(findChild(_bulk.contentItem, "menupage.bulk_dialog.tara").visible)
            shots("BulkDialog")
            _bulk.autoScale = true
            verify(!_bulk.numpad.visible)
            _bulk.autoScale = false
            _bulk.visibleScale = false
            _bulk.visibleTara = false
            _bulk.errorText = ""
            compare(_bulk.footerText, "")
        }

        // Keg pictures, dates and formats, on the only keg's column and on the cards.
        function test_kegPicture_data() {
            return [
                { tag: "full", quantity: 30, used: 0, card: "keg-full", label: "keg-full" },
                { tag: "green", quantity: 30, used: 5, card: "keg-green", label: "keg-green" },
                { tag: "orange", quantity: 30, used: 10.25, card: "keg-orange", label: "keg-orange" },
                { tag: "red", quantity: 30, used: 25, card: "keg-red", label: "keg-red" },
                { tag: "empty", quantity: 30, used: 30, card: "keg-empty", label: "keg-empty" },
                { tag: "no volume", quantity: 0, used: 0, card: "keg-full", label: "keg-empty" },
                { tag: "over-poured", quantity: 10, used: 12, card: "", label: "keg-empty" }
            ]
        }
        function test_kegPicture(data) {
            _kegs.append(keg("a", { "quantity": data.quantity, "usedQuantity": data.used }))
            _kegs.append(keg("b"))
            _kegDialog.open()
            tryVerify(() => _kegDialog.opened)
            const view = _kegDialog.kegView
            tryVerify(() => findChild(view, "keginfoview.card.0") !== null)
            const picture = findChild(findChild(view, "keginfoview.card.0"), "tapkegdelegate.picture")
            compare(String(picture.source).replace(/^qrc:\/icons\//, "").replace(/\.svg$/, ""), data.card)
        }

        function test_kegViews() {
            _kegs.append(keg("a", { "rottedAt": 1767225600, "markcode": "0104\u001d21", "markcodeStatus": "pending",
                                    "markcodeDescription": "Ждём ответа" }))
            _kegDialog.open()
            tryVerify(() => _kegDialog.opened)
            const view = _kegDialog.kegView
            tryCompare(view, "selectKegUuid", "a")
            verify(findChild(view, "keginfoview.single").visible)
            verify(!findChild(view, "keginfoview.many").visible)
            tryVerify(() => findChild(view, "keginfocolumn.left.value") !== null)
            compare(findChild(view, "keginfocolumn.left.value").quantityText, "19,75")
            compare(findChild(view, "keginfocolumn.volume.value").text, "30 л")
            compare(findChild(view, "keginfocolumn.price.value").text, "250 ₽")
            compare(findChild(view, "keginfocolumn.date.value").text, "01.01.2026")
            compare(findChild(view, "keginfoview.badge").text, "РР: Ожидает проверки")
            compare(findChild(view, "keginfoview.markcode").text.replace(/<[^>]*>/g, ""), "0104{GS1}21")
            verify(findChild(view, "keginfoview.marking").visible)
            shots("SelectKegDialog-one")
            // A second and third keg arrive: the first card stays chosen; a tap moves the choice.
            _kegs.append(keg("b", { "tapName": "Кран 2", "quantity": 50, "usedQuantity": 0, "price": 25050 }))
            _kegs.append(keg("c", { "tapName": "Кран 3" }))
            tryVerify(() => findChild(view, "keginfoview.card.1") !== null)
            compare(view.selectKegUuid, "a")
            mouseClick(findChild(view, "keginfoview.card.1"))
            compare(view.selectKegUuid, "b")
            compare(findChild(view, "keginfoview.volume").text, "50 л")
            compare(findChild(view, "keginfoview.price").text, "250,50 ₽")
            verify(!findChild(view, "keginfoview.marking").visible)
            shots("SelectKegDialog-many")
            // A date not set reads "—", never the epoch's first day.
            compare(findChild(findChild(view, "keginfoview.card.1"), "tapkegdelegate.date").text, "—")
            compare(findChild(findChild(view, "keginfoview.card.0"), "tapkegdelegate.date").text, "До 01.01")
            compare(findChild(findChild(view, "keginfoview.card.0"), "tapkegdelegate.left").text, "19,8")
            // A reload that drops the chosen keg falls back to the first; one that keeps it stays on it.
            _kegs.remove(0)
            tryCompare(view, "selectKegUuid", "b")
            _kegs.remove(0)
            tryCompare(view, "selectKegUuid", "c")
            _kegs.clear()
            tryCompare(view, "selectKegUuid", "")
            verify(!findChild(view, "keginfoview.marking").visible)
        }

        // Presets add up, the comma key writes a point, the total is rounded kopecks, and a bad volume is refused.
        function test_kegVolume_data() {
            return [
                // The field writes its volume with a decimal comma, as its keypad does.
                { tag: "presets add up", keys: [], presets: [0.5, 0.5], text: "1,00", total: "250,00", sent: 1 },
                { tag: "preset after typing", keys: ["1", ",", "2"], presets: [0.3], text: "1,50", total: "375,00", sent: 1.5 },
                { tag: "comma key", keys: ["1", ",", "5"], presets: [], text: "1,5", total: "375,00", sent: 1.5 },
                { tag: "two commas", keys: ["1", ",", ",", "5"], presets: [], text: "1,,5", total: "—", sent: null },
                { tag: "no volume", keys: [], presets: [], text: "", total: "0,00", sent: null },
                { tag: "zero", keys: ["0"], presets: [], text: "0", total: "0,00", sent: null },
                // 0.30 × 250,50 is 75,15, not 75.14999999999999.
                { tag: "rounded kopecks", keys: [], presets: [0.3], text: "0,30", total: "75,15", sent: 0.3, price: 25050 }
            ]
        }
        function test_kegVolume(data) {
            _kegDialog.price = data.price === undefined ? 25000 : data.price
            _kegs.append(keg("a"))
            _kegDialog.open()
            tryVerify(() => _kegDialog.opened)
            tryCompare(_kegDialog.kegView, "selectKegUuid", "a")
            for (const key of data.keys)
                _kegDialog.press(key === "," ? "comma" : Number(key))
            for (const value of data.presets)
                _kegDialog.addPreset(value)
            compare(_kegDialog.volumeText, data.text)
            compare(findChild(_kegDialog.contentItem, "selectkegdialog.total").text, data.total)
            mouseClick(findChild(_kegDialog.contentItem, "selectkegdialog.add"))
            if (data.sent === null) {
                verify(_kegDialog.visible)
                compare(findChild(_kegDialog.contentItem, "selectkegdialog.volume").footerText, "Введите объем")
                compare(_root.signals, [])
                // The next key clears the mark.
                _kegDialog.press(1)
                compare(findChild(_kegDialog.contentItem, "selectkegdialog.volume").isError, false)
            } else {
                tryVerify(() => !_kegDialog.visible)
                compare(_root.signals, [["keg", "a", data.sent]])
                // Closing empties the volume.
                compare(_kegDialog.volumeText, "")
            }
        }

        // Ready discounts: the card values, the preview and the refusal of a negative price.
        function test_readyDiscounts_data() {
            return [
                { tag: "12.5 %", row: { "id": 1, "name": "Счастливый час", "percent": 1250, "sum": 0, "calcType": "percent" },
                  card: "12,5 %", label: "Скидка", value: "12,5 %", price: "87,50 ₽", applied: true },
                { tag: "100 %", row: { "id": 2, "name": "Всё даром", "percent": 10000, "sum": 0, "calcType": "percent" },
                  card: "100 %", label: "Скидка", value: "100 %", price: "0,00 ₽", applied: true },
                { tag: "fixed", row: { "id": 3, "name": "Минус 30", "percent": 0, "sum": 3000, "calcType": "sum" },
                  card: "30,00 ₽", label: "Сумма скидки", value: "30,00 ₽", price: "70,00 ₽", applied: true },
                { tag: "more than the base", row: { "id": 4, "name": "Минус 150", "percent": 0, "sum": 15000, "calcType": "sum" },
                  card: "150,00 ₽", label: "Сумма скидки", value: "150,00 ₽", price: "-50,00 ₽", applied: false },
                // A line of two like units: the sum is taken from each, as the flow takes it.
                { tag: "fixed, two units", units: 2, row: { "id": 5, "name": "Минус 30", "percent": 0, "sum": 3000, "calcType": "sum" },
                  card: "30,00 ₽", label: "Сумма скидки", value: "60,00 ₽", price: "40,00 ₽", applied: true },
                { tag: "percent, two units", units: 2, row: { "id": 6, "name": "Десять", "percent": 1000, "sum": 0, "calcType": "percent" },
                  card: "10 %", label: "Скидка", value: "10 %", price: "90,00 ₽", applied: true }
            ]
        }
        function test_readyDiscounts(data) {
            _discounts.append(Object.assign({ "type": "simple" }, data.row))
            _ready.units = data.units || 1
            _ready.currentPrice = 8000
            _ready.discount = 2000
            _ready.open()
            tryVerify(() => _ready.opened)
            const apply = findChild(_ready.contentItem.parent, "discount_ready_dialog.apply")
            verify(!apply.enabled)
            _ready.view.forceLayout()
            waitForRendering(_ready.contentItem)
            const card = _ready.view.itemAtIndex(0)
            compare(findChild(card, "discountcard.value").text, data.card)
            mouseClick(card)
            verify(card.isCurrentItem)
            verify(apply.enabled)
            compare(findChild(_ready.contentItem, "discount_ready_dialog.current").text, "100,00 ₽")
            compare(findChild(_ready.contentItem, "discount_ready_dialog.discount").text, data.value)
            compare(findChild(_ready.contentItem, "discount_ready_dialog.result").text, data.price)
            compare(findChild(_ready.contentItem, "discount_ready_dialog.discount").parent.children[0].text, data.label)
            const refusal = _ready.apply()
            compare(_root.signals, data.applied ? [["apply", data.row.id]] : [])
            if (!data.applied) {
                compare(refusal.text, "Выберите другую скидку")
                compare(refusal.body, "Сумма не может быть отрицательной")
                refusal.destroy()
            }
            verify(_ready.visible)
            _ready.close()
            tryVerify(() => !_ready.visible)
            compare(_ready.discountId, 0)
            compare(_ready.discountType, "")
            _ready.units = 1
        }

        function test_readyDiscountsScreenshot() {
            for (let i = 1; i <= 7; ++i)
                _discounts.append({ "id": i, "name": "Скидка " + i, "percent": i * 500, "sum": i * 1000, "type": "simple",
                                    "calcType": i % 2 ? "percent" : "sum" })
            _ready.currentPrice = 10000
            _ready.open()
            tryVerify(() => _ready.opened)
            _ready.view.forceLayout()
            waitForRendering(_ready.contentItem)
            // Seven cards do not fit three by two: the grid scrolls.
            verify(_ready.view.interactive)
            mouseClick(_ready.view.itemAtIndex(1))
            shots("DiscountReadyDialog")
        }

        // The typed discount: its patterns, the previews and the refusal of a negative price.
        function test_numpadKeys_data() {
            return [
                { tag: "a seventh digit", percent: false, keys: ["1", "2", "3", "4", "5", "6", "7"], text: "123456" },
                { tag: "a third decimal", percent: false, keys: ["1", ",", "2", "5", "9"], text: "1,25" },
                { tag: "a second separator", percent: false, keys: ["1", ",", ","], text: "1," },
                { tag: "separator first", percent: false, keys: [","], text: "" },
                { tag: "zero first", percent: false, keys: ["0"], text: "0," },
                { tag: "percent is whole", percent: true, keys: ["1", "2", ",", "5"], text: "125" },
                { tag: "percent without a leading zero", percent: true, keys: ["0", "5", ","], text: "0" }
            ]
        }
        function test_numpadKeys(data) {
            _numpad.type = "free_discount"
            _numpad.isOnlyPriceInput = false
            _numpad.open()
            tryVerify(() => _numpad.opened)
            _numpad.setPercent(data.percent)
            press(_numpad.numpad, data.keys)
            compare(_numpad.cash, data.text)
        }

        function test_numpadPreview_data() {
            return [
                { tag: "money 15,5", percent: false, keys: ["1", "5", ",", "5"], label: "Сумма скидки", discount: "15,5 ₽",
                  price: "84,50 ₽", accepted: true },
                { tag: "percent 100", percent: true, keys: ["1", "0", "0"], label: "Cкидка", discount: "100 %",
                  price: "0,00 ₽", accepted: true },
                { tag: "percent 150", percent: true, keys: ["1", "5", "0"], label: "Cкидка", discount: "150 %",
                  price: "-50,00 ₽", accepted: false },
                { tag: "nothing typed", percent: false, keys: [], label: "Сумма скидки", discount: "0 ₽",
                  price: "100,00 ₽", accepted: true }
            ]
        }
        function test_numpadPreview(data) {
            _numpad.type = "free_discount"
            _numpad.isOnlyPriceInput = false
            _numpad.currentPrice = 8000
            _numpad.discount = 2000
            _numpad.open()
            tryVerify(() => _numpad.opened)
            _numpad.setPercent(data.percent)
            press(_numpad.numpad, data.keys)
            compare(findChild(_numpad.contentItem, "discount_numpad_dialog.current").text, "100,00 ₽")
            compare(findChild(_numpad.contentItem, "discount_numpad_dialog.discount").text, data.discount)
            compare(findChild(_numpad.contentItem, "discount_numpad_dialog.discount").parent.children[0].text, data.label)
            compare(findChild(_numpad.contentItem, "discount_numpad_dialog.result").text, data.price)
            if (data.tag === "money 15,5")
                shots("DiscountNumpadDialog-discount")
            const refusal = _numpad.apply()
            compare(_root.signals.length, data.accepted ? 1 : 0)
            if (!data.accepted) {
                compare(refusal.text, "Выберите другую скидку")
                refusal.destroy()
            }
            verify(_numpad.visible)
        }

        // A free price: apply only from the minimum price up; a price above the base shows a negative discount.
        function test_freePrice() {
            _numpad.type = "free_price"
            _numpad.isOnlyPriceInput = true
            _numpad.currentPrice = 20000
            _numpad.discount = 0
            _numpad.footerText = "Минимальная цена"
            _numpad.footerPrice = 5000
            _numpad.open()
            tryVerify(() => _numpad.opened)
            const apply = findChild(_numpad.contentItem.parent, "menupage.discount_numpad_dialog.apply")
            verify(!findChild(_numpad.contentItem, "discount_numpad_dialog.switch").visible)
            verify(!apply.enabled)
            press(_numpad.numpad, ["4", "9", ",", "9", "9"])
            verify(!apply.enabled)
            press(_numpad.numpad, ["<", "<", "<", "<", "<", "5", "0"])
            verify(apply.enabled)
            press(_numpad.numpad, ["<", "<", "1", "5", "0", ",", "5"])
            compare(findChild(_numpad.contentItem, "discount_numpad_dialog.discount").text, "49,50 ₽")
            shots("DiscountNumpadDialog-price")
            press(_numpad.numpad, ["<", "<", "<", "<", "<", "3", "0", "0"])
            compare(findChild(_numpad.contentItem, "discount_numpad_dialog.discount").text, "-100,00 ₽")
            verify(apply.enabled)
            _numpad.close()
            tryVerify(() => !_numpad.visible)
            compare(_numpad.cash, "")
            compare(_numpad.isPercent, false)
        }

        function test_recipeDialog() {
            _recipes.append({ "recipeId": 1, "recipeUuid": "r1", "name": "Малая", "recipePrice": 0, "menuPrice": 20000 })
            _recipes.append({ "recipeId": 2, "recipeUuid": "r2", "name": "Большая", "recipePrice": 5000, "menuPrice": 20000 })
            _recipes.append({ "recipeId": 3, "recipeUuid": "r3", "name": "Семейная", "recipePrice": 10000, "menuPrice": 20000 })
            _recipeDialog.open()
            tryVerify(() => _recipeDialog.opened)
            compare(_recipeDialog.list.count, 3)
            _recipeDialog.list.forceLayout()
            waitForRendering(_recipeDialog.contentItem)
            const row = _recipeDialog.list.itemAtIndex(1)
            compare(findChild(row, "recipe_dialog.surcharge").text, "+ 50,00 ₽")
            compare(findChild(row, "recipe_dialog.price").text, "= 250,00 ₽")
            mouseClick(row)
            compare(_root.signals, [["recipe", 2]])
            verify(_recipeDialog.visible)
            shots("RecipeDialog")
        }

        // Section headers by the group key, a struck-out composition row and a group maximum that disables "+".
        function test_modifierDialog() {
            const composition = JSON.stringify({ "groupName": "", "groupNumber": -1, "maxSteps": 0, "typeName": "remove" })
            const extras = JSON.stringify({ "groupName": "Соусы", "groupNumber": 2, "maxSteps": 3, "typeName": "add" })
            const base = { "id": 1, "nomenclatureId": 1, "price": 0, "image": "", "icon": "", "groupNumber": -1, "quantity": 1,
                           "minStep": 0, "maxStep": 999, "beginQuantity": 1, "stepQuantity": 1, "isRequired": false,
                           "isMultiple": true, "isChecked": true }
            _modifiers.append(Object.assign({}, base, { "name": "Лук", "type": "remove", "groupName": composition }))
            _modifiers.append(Object.assign({}, base, { "id": 2, "name": "Сырный", "type": "add", "groupName": extras,
                                                        "groupNumber": 2, "price": 5000, "quantity": 2, "maxStep": 2 }))
            _modifiers.append(Object.assign({}, base, { "id": 3, "name": "Горчица", "type": "add", "groupName": extras,
                                                        "groupNumber": 2, "price": 3000, "quantity": 0, "isChecked": false,
                                                        "isRequired": true }))
            _modifDialog.open()
            tryVerify(() => _modifDialog.opened)
            compare(_modifDialog.getActionType(composition), "Cостав: ")
            compare(_modifDialog.getMaxSteps(composition), "")
            compare(_modifDialog.getActionType(extras), "Добавки: Соусы")
            compare(_modifDialog.getMaxSteps(extras), "Максимальное количество: 3")
            tryVerify(() => findChild(_modifDialog.list, "modif_dialog.row.2") !== null)
            const onion = findChild(_modifDialog.list, "modif_dialog.row.0")
            verify(!findChild(onion, "recipedelegate.name").font.strikeout)
            mouseClick(findChild(onion, "recipedelegate.check"))
            tryVerify(() => findChild(onion, "recipedelegate.name").font.strikeout)
            const cheese = findChild(_modifDialog.list, "modif_dialog.row.1")
            const spin = findChild(cheese, "recipedelegate.spin")
            verify(!findChild(spin, "ztspinbox.plus").enabled)
            verify(findChild(spin, "ztspinbox.minus").enabled)
            mouseClick(findChild(spin, "ztspinbox.minus"))
            compare(_modifiers.get(1).quantity, 1)
            // A required row's box is locked.
            verify(!findChild(findChild(_modifDialog.list, "modif_dialog.row.2"), "recipedelegate.check").enabled)
            shots("ModifierDialog")
        }

        // A cause is reported and the dialog stays for the action to close; the exit icon, Escape and a
        // press outside reject it.
        function test_causeDialog_data() {
            return [{ tag: "exit icon" }, { tag: "escape" }, { tag: "press outside" }]
        }
        function test_causeDialog(data) {
            _causeDialog.open()
            tryVerify(() => _causeDialog.opened)
            compare(_causeDialog.width, 352)
            const first = findChild(_causeDialog.contentItem, "causedialog.cause0")
            compare(first.type, "attention-stroke")
            compare(first.width, _causeDialog.availableWidth)
            mouseClick(findChild(_causeDialog.contentItem, "causedialog.cause1"))
            compare(_root.signals, [["cause", "client_cancel"]])
            verify(_causeDialog.opened)
            if (data.tag === "exit icon") {
                shots("CauseDialog")
                mouseClick(findChild(_causeDialog.contentItem, "causedialog.exit"))
            } else if (data.tag === "escape") {
                keyClick(Qt.Key_Escape)
            } else {
                mouseClick(_root, 5, 5)
            }
            tryVerify(() => !_causeDialog.visible)
            compare(_root.signals, [["cause", "client_cancel"], ["rejected"]])
        }

        // The first row is lit, but nothing is chosen until a row is tapped.
        function test_orderTypeDialog_data() {
            return [
                { tag: "applied at once", tap: -1, sent: [["type", ""]] },
                { tag: "a row tapped", tap: 1, sent: [["type", "2"]] },
                { tag: "cancelled", tap: 1, cancel: true, sent: [] }
            ]
        }
        function test_orderTypeDialog(data) {
            _typeDialog.open()
            tryVerify(() => _typeDialog.opened)
            const list = findChild(_typeDialog.contentItem, "ordertypedialog.list")
            tryVerify(() => list.itemAtIndex(1) !== null)
            compare(list.currentIndex, 0)
            verify(findChild(list.itemAtIndex(0), "ordertypedialog.highlight").visible)
            compare(_typeDialog.height, list.height + 150)
            if (data.tap >= 0)
                mouseClick(list.itemAtIndex(data.tap))
            if (data.tap === 1)
                verify(findChild(list.itemAtIndex(1), "ordertypedialog.highlight").visible)
            if (data.tag === "a row tapped")
                shots("OrderTypeDialog")
            mouseClick(findChild(_typeDialog.contentItem, data.cancel ? "statusdialog.reject_button"
                                                                      : "statusdialog.accept_button"))
            tryVerify(() => !_typeDialog.visible)
            compare(_root.signals, data.sent)
        }

        function test_emptyReceiptHint() {
            const view = createTemporaryObject(_emptyReceipt, _root)
            const column = findChild(view, "backgroundemptyreceiptview.column")
            compare(column.y, 20)
            compare(column.spacing, 15)
            for (let i = 0; i < column.children.length; i += 2)
                tryCompare(column.children[i], "status", Image.Ready)
            compare(column.children[1].text, "Выберите категорию")
            compare(column.children[3].text, "Выберите позицию для добавления в заказ")
            shots("BackgroundEmptyReceiptView")
        }

        function test_orderTabs() {
            verify(findChild(_tabs, "menupage.receipt_tabs_view.add").visible)
            compare(_tabs.count, 0)
            _orders.append({ "orderUuid": "o1", "orderNumber": 12, "statusColor": "#64CC64", "isDelivery": false })
            _orders.append({ "orderUuid": "o2", "orderNumber": 13, "statusColor": "#F36E0E", "isDelivery": true })
            _tabs.currentIndex = -1
            waitForRendering(_root)
            const first = findChild(_tabs, "menupage.receipt_tabs_view.tab.0")
            verify(!findChild(first, "ordertab.current").visible)
            _tabs.currentIndex = 1
            verify(findChild(findChild(_tabs, "menupage.receipt_tabs_view.tab.1"), "ordertab.current").visible)
            compare(findChild(first, "ordertab.number").text, "#12")
            mouseClick(findChild(_tabs, "menupage.receipt_tabs_view.tab.1"))
            mouseClick(findChild(_tabs, "menupage.receipt_tabs_view.add"))
            compare(_root.signals, [["tab", "o2"], ["new"]])
            // Touching a tab does not move the current tab: the page's binding does.
            compare(_tabs.currentIndex, 1)
            shots("OrderTabsView")
        }
    }
}
