import QtQuick
import QtTest
import Zt4Test
import zt4App

// The receipt line's card: which blocks show for which line, the kitchen badges, the discount
// buttons, the quantity keypad's patterns, the comment, and the block while an action runs.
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
        id: _modifiers
    }

    function line(over) {
        const row = {
            "uuid": "line-1", "name": "Борщ", "image": "", "iconName": "", "iconColor": "", "quantity": 2,
            "measurement": "шт", "comment": "", "isMod": false, "isBulk": false, "isFreePrice": false,
            "discountBaseSum": 0, "discountBasePercent": 0, "discount": 0, "menuPrice": 32000, "minimumPrice": 0,
            "menuId": 5, "recipeId": 0, "recipeName": "", "recipePrice": 0, "description": "Наваристый",
            "composition": "Свёкла", "allergens": "", "kilocalories": "120.5", "carbohydrate": "x", "fat": 3,
            "protein": 4, "countReadyItems": 0, "countPreparingItems": 0, "isKeg": false, "isStrongAlcohol": false,
            "isMark": false, "markcode": "", "rrStatus": "", "rrDescription": "", "lmchzStatus": "",
            "lmchzDescription": "", "oismStatus": "", "oismDescription": ""
        }
        for (const key in over)
            row[key] = over[key]
        return row
    }

    ReceiptItemInfoDialog {
        id: _card

        x: 380
        y: 88
        width: 880
        height: 700
        currency: "₽"
        enabledKitchenIntegration: true
        modifierModel: _modifiers
        onRepietItem: _root.signals.push(["repeat"])
        onRemoveItem: _root.signals.push(["remove"])
        onChangeQuantity: value => _root.signals.push(["quantity", value])
        onModifiersClicked: _root.signals.push(["modifiers"])
        onReadyDiscountClicked: _root.signals.push(["ready"])
        onFreeDiscountClicked: _root.signals.push(["free"])
        onFreePriceClicked: _root.signals.push(["price"])
        onUndoDiscountClicked: _root.signals.push(["undo"])
        onCommentItemAcceptedClicked: text => _root.signals.push(["comment", text])
    }

    MarkirovkaRow {
        id: _markRow

        x: 10
        y: 760
        width: 340
        code: "0104601234567890215abcdefgh\u001d93ABCD"
        errorMessage: "Код выведен из оборота"
    }

    Zt4TestCase {
        name: "ReceiptItemInfoDialog"
        when: windowShown

        property string startTheme: ""

        function initTestCase() {
            startTheme = Theme.theme
        }
        function init() {
            _root.signals = []
            _modifiers.clear()
            _card.enabledEditOrderButtons = true
            _card.enableDialog()
        }
        function cleanup() {
            Theme.theme = startTheme
            _card.quantityNumpad.close()
            _card.commentDialog.close()
            _card.close()
            _markRow.popup.close()
        }
        function part(name) {
            return findChild(_card.contentItem, name)
        }
        function shown(name) {
            const item = part(name)
            return !!item && item.visible
        }
        function save(item, name) {
            try {
                grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + name + ".png")
            } catch (error) {
                // No screenshot folder beside this run: nothing to keep.
            }
        }

        // The blocks by the line's kind, marking and recipe.
        function test_blocks_data() {
            return [
                { tag: "plain", over: {}, repeat: true, quantity: true, modifiers: false, marking: false },
                { tag: "marked with a code", over: { "isMark": true, "markcode": "010\u001d21" },
                  repeat: false, quantity: false, modifiers: false, marking: true },
                { tag: "marked without a code", over: { "isMark": true }, repeat: false, quantity: false, modifiers: false,
                  marking: false },
                { tag: "strong alcohol", over: { "isStrongAlcohol": true }, repeat: false, quantity: false, modifiers: false,
                  marking: false },
                { tag: "keg, marked and strong", over: { "isKeg": true, "isMark": true, "isStrongAlcohol": true },
                  repeat: true, quantity: true, modifiers: false, marking: false },
                { tag: "recipe by the piece", over: { "recipeId": 3 }, repeat: true, quantity: false, modifiers: true,
                  marking: false },
                { tag: "recipe by weight", over: { "recipeId": 3, "isBulk": true }, repeat: true, quantity: true,
                  modifiers: true, marking: false }
            ]
        }
        function test_blocks(data) {
            _card.show(line(data.over))
            tryVerify(() => _card.opened)
            compare(shown("infodialog.repeat"), data.repeat)
            verify(shown("infodialog.remove"))
            compare(shown("infodialog.quantity"), data.quantity)
            compare(shown("infodialog.modifiers"), data.modifiers)
            compare(shown("infodialog.marking"), data.marking)
            // Nutrition that is no number shows as 0.
            compare(_card.kilocalories, 120.5)
            compare(_card.carbohydrate, 0)
        }

        function test_markingBadges_data() {
            return [
                { tag: "pending", rr: "pending", lmchz: "", shown: ["rr", "oism"] },
                { tag: "success", rr: "success", lmchz: "", shown: ["rr", "oism"] },
                { tag: "error", rr: "error", lmchz: "pending", shown: ["rr", "lmchz"] },
                { tag: "error, local success", rr: "error", lmchz: "success", shown: ["rr", "lmchz", "oism"] },
                { tag: "blocked", rr: "blocked", lmchz: "", shown: ["rr"] },
                { tag: "cancel, local success", rr: "cancel", lmchz: "success", shown: ["rr", "oism"] },
                { tag: "empty", rr: "", lmchz: "", shown: ["rr"] }
            ]
        }
        function test_markingBadges(data) {
            _card.show(line({ "isMark": true, "markcode": "010\u001d21", "rrStatus": data.rr, "lmchzStatus": data.lmchz,
                              "rrDescription": "Проверено" }))
            for (const name of ["rr", "lmchz", "oism"])
                compare(shown("infodialog." + name + "_badge"), data.shown.indexOf(name) >= 0, name)
            verify(shown("infodialog.rr_description"))
            verify(!shown("infodialog.lmchz_description"))
            compare(part("infodialog.markcode").text.replace(/<[^>]*>/g, ""), "010{GS1}21")
        }

        function test_kitchen_data() {
            return [
                { tag: "nothing yet", over: { "quantity": 3 }, none: true, preparing: "", ready: "" },
                { tag: "three: one cooking, two ready", over: { "quantity": 3, "countPreparingItems": 1, "countReadyItems": 2 },
                  none: false, preparing: "Готовится 1", ready: "Готовo 2" },
                { tag: "one unit", over: { "quantity": 1, "countPreparingItems": 1 }, none: false, preparing: "Готовится",
                  ready: "" },
                { tag: "by weight", over: { "quantity": 0.5, "isBulk": true, "countReadyItems": 1 }, none: false,
                  preparing: "", ready: "Готово" }
            ]
        }
        function test_kitchen(data) {
            _card.show(line(data.over))
            compare(shown("infodialog.kitchen_none"), data.none)
            compare(shown("infodialog.kitchen_preparing"), data.preparing !== "")
            compare(shown("infodialog.kitchen_ready"), data.ready !== "")
            if (data.preparing !== "")
                compare(part("infodialog.kitchen_preparing").text, data.preparing)
            if (data.ready !== "")
                compare(part("infodialog.kitchen_ready").text, data.ready)
            _card.enabledKitchenIntegration = false
            verify(!shown("infodialog.kitchen"))
            _card.enabledKitchenIntegration = true
        }

        function test_discounts_data() {
            return [
                { tag: "none", over: {}, badge: "Нет", buttons: ["ready_discount", "free_discount"] },
                { tag: "free price allowed", over: { "isFreePrice": true }, badge: "Нет",
                  buttons: ["ready_discount", "free_discount", "free_price"] },
                { tag: "percent", over: { "discount": 4800, "discountBasePercent": 1500 }, badge: "15 %",
                  buttons: ["ready_discount", "free_discount", "undo_discount"] },
                { tag: "fixed", over: { "discount": 5000, "discountBaseSum": 5000 }, badge: "50,00 ₽",
                  buttons: ["ready_discount", "free_discount", "undo_discount"] }
            ]
        }
        function test_discounts(data) {
            _card.show(line(data.over))
            tryVerify(() => _card.opened)
            waitForRendering(_card.contentItem)
            compare(part("infodialog.discount_badge").text, data.badge)
            compare(_card.discountButtons.map(entry => entry.type), data.buttons)
            const signalOf = {"ready_discount": "ready", "free_discount": "free", "free_price": "price", "undo_discount": "undo"}
            for (const type of data.buttons) {
                const button = part("infodialog.discount." + type)
                compare(button.type, type === "undo_discount" ? "attention" : "primary")
                mouseClick(button)
            }
            compare(_root.signals, data.buttons.map(type => [signalOf[type]]))
        }

        // The keypad's patterns: whole pieces from 1 to 9999; by weight five digits, a comma and three decimals.
        function test_quantityKeys_data() {
            return [
                { tag: "pieces", bulk: false, keys: ["0", "1", "2", "3", "4", "5"], text: "1234", comma: false },
                { tag: "pieces, replaced first", bulk: false, keys: ["7"], text: "7", comma: false },
                { tag: "weight", bulk: true, keys: ["1", "2", "3", "4", "5", "6", ",", "1", "2", "3", "4"],
                  text: "12345,123", comma: true },
                { tag: "weight, zero first", bulk: true, keys: ["0", "5"], text: "0,5", comma: true }
            ]
        }
        function test_quantityKeys(data) {
            _card.show(line({ "isBulk": data.bulk, "quantity": 2 }))
            mouseClick(part("infodialog.quantity_edit"))
            const numpad = _card.quantityNumpad
            tryVerify(() => numpad.opened)
            compare(numpad.input.cash, "2")
            compare(numpad.numpad.enableComma, data.comma)
            for (const key of data.keys) {
                if (key === ",")
                    numpad.numpad.commaClicked()
                else
                    numpad.numpad.numpadClicked(Number(key))
            }
            compare(numpad.input.cash, data.text)
            numpad.acceptCount()
            tryVerify(() => !numpad.visible)
            compare(_root.signals, [["quantity", Number(data.text.replace(",", "."))]])
        }

        function test_quantityZeroKeepsTheKeypad() {
            _card.show(line({ "isBulk": true }))
            mouseClick(part("infodialog.quantity_edit"))
            const numpad = _card.quantityNumpad
            tryVerify(() => numpad.opened)
            numpad.numpad.numpadClicked(0)
            numpad.acceptCount()
            verify(numpad.visible)
            numpad.numpad.deleteClicked()
            numpad.numpad.deleteClicked()
            numpad.acceptCount()
            verify(numpad.visible)
            compare(_root.signals, [])
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(numpad.contentItem)
                save(numpad.contentItem.parent, "NumpadDialog-" + theme)
            }
        }

        function test_commentAndButtons() {
            _card.show(line({ "comment": "без лука" }))
            tryVerify(() => _card.opened)
            waitForRendering(_card.contentItem)
            verify(shown("infodialog.comment"))
            verify(!shown("infodialog.comment_none"))
            mouseClick(part("infodialog.comment_clear"))
            mouseClick(part("infodialog.comment_edit"))
            tryVerify(() => _card.commentDialog.opened)
            compare(_card.commentDialog.text, "без лука")
            _card.commentDialog.text = "с луком"
            _card.commentDialog.accepted()
            tryVerify(() => !_card.commentDialog.visible)
            mouseClick(part("infodialog.repeat"))
            mouseClick(part("infodialog.remove"))
            compare(_root.signals, [["comment", ""], ["comment", "с луком"], ["repeat"], ["remove"]])
            // Without the edit right every change button is disabled; the card still closes.
            _card.enabledEditOrderButtons = false
            for (const name of ["infodialog.repeat", "infodialog.remove", "infodialog.quantity_edit", "infodialog.comment_edit"])
                verify(!part(name).enabled, name)
            mouseClick(part("infodialog.button_exit"))
            tryVerify(() => !_card.visible)
        }

        function test_blockedWhileAnActionRuns() {
            _card.show(line({}))
            tryVerify(() => _card.opened)
            _card.disableDialog()
            mouseClick(part("infodialog.remove"))
            mouseClick(part("infodialog.button_exit"))
            verify(_card.visible)
            compare(_root.signals, [])
            _card.enableDialog()
            mouseClick(part("infodialog.remove"))
            compare(_root.signals, [["remove"]])
        }

        // An update is taken only while the card is open, unless forced.
        function test_updateInfo() {
            _card.show(line({ "quantity": 2 }))
            _card.updateInfo(line({ "quantity": 5 }))
            compare(_card.quantity, 5)
            _card.close()
            tryVerify(() => !_card.visible)
            _card.updateInfo(line({ "quantity": 7 }))
            compare(_card.quantity, 5)
        }

        function test_modifiersBlock() {
            _card.show(line({ "recipeId": 3 }))
            verify(shown("infodialog.modifiers_none"))
            _modifiers.append({ "recipeNameRole": "Сыр", "quantityRole": 2, "isRemovedRole": false })
            _modifiers.append({ "recipeNameRole": "Лук", "quantityRole": 1, "isRemovedRole": true })
            verify(!shown("infodialog.modifiers_none"))
            mouseClick(part("infodialog.modifiers_edit"))
            compare(_root.signals, [["modifiers"]])
        }

        // The marking row by status, and its error pop-up only for a failed check.
        function test_markirovkaRow_data() {
            return [
                { tag: "success", status: "success", text: "Разрешено", icon: "qr-green", popup: false },
                { tag: "pending", status: "pending", text: "Ожидает проверки", icon: "qr-orange", popup: false },
                { tag: "error", status: "error", text: "Ошибка", icon: "qr-red", popup: true },
                { tag: "blocked", status: "blocked", text: "Запрещено", icon: "qr-red", popup: true },
                { tag: "empty", status: "", text: "unknown", icon: "qr-red", popup: false }
            ]
        }
        function test_markirovkaRow(data) {
            _markRow.status = data.status
            compare(findChild(_markRow, "markirovkarow.status").text, data.text)
            verify(String(findChild(_markRow, "markirovkarow.icon").source).endsWith(data.icon + ".svg"))
            compare(findChild(_markRow, "markirovkarow.code").elide, Text.ElideMiddle)
            mousePress(_markRow.pill)
            if (data.popup)
                tryVerify(() => _markRow.popup.opened)
            else
                verify(!_markRow.popup.visible)
            mouseRelease(_markRow.pill)
            tryVerify(() => !_markRow.popup.visible)
        }

        function test_screenshot() {
            _modifiers.append({ "recipeNameRole": "Сыр", "quantityRole": 2, "isRemovedRole": false })
            _card.show(line({ "recipeId": 3, "recipeName": "Большая", "recipePrice": 5000, "isBulk": true, "quantity": 1.25,
                              "measurement": "кг", "isMark": true, "markcode": "0104601234567890\u001d93ABCD",
                              "rrStatus": "error", "lmchzStatus": "success", "oismStatus": "decision",
                              "rrDescription": "Нет связи", "countPreparingItems": 1, "countReadyItems": 1,
                              "discount": 3000, "discountBasePercent": 1000, "isFreePrice": true, "comment": "без лука" }))
            tryVerify(() => _card.opened)
            _markRow.status = "error"
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(_root)
                save(_root, "ReceiptItemInfoDialog-" + theme)
            }
        }
    }
}
