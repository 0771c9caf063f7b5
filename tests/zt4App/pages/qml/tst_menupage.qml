import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The menu page over a recording core: the names the actions reach, what the page
// forwards to the core, the receipt panel's guard and the receipt line.
Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
        property int orderNumber: 12
        property string orderUuid: "order-1"
        property string orderComment: ""
        property bool orderIsPaid: false
        property int orderCreatedBy: 3
        property int tableId: 4
        property string tableName: "4"
        property string hallName: "Зал"
        property string clientFirstname: ""
        property string clientLastname: ""
        property string clientPatronymic: ""
        property int selects: 0

        function selectOrder() {
            selects += 1
        }
    }

    // A line with every role the receipt line requires; `over` changes some of them.
    function line(over) {
        const row = {
            "uuid": "line-1", "name": "Борщ", "image": "", "iconName": "", "iconColor": "#ffffff", "comment": "",
            "price": 32000, "menuPrice": 32000, "minimumPrice": 0, "quantity": 2, "total": 64000,
            "discountReceipt": 0, "discount": 0, "discountBaseSum": 0, "discountBasePercent": 0, "totalItems": 64000,
            "totalDiscountReceipt": 0, "menuId": 5, "isFreePrice": false, "isBulk": false, "measurement": "шт",
            "inWork": false, "isMod": false, "isHaveMod": false, "isHoreca": false, "egaisStatus": "",
            "egaisDescription": "", "isStrongAlcohol": false, "isLightAlcohol": false, "description": "",
            "composition": "", "allergens": "", "kilocalories": 0, "carbohydrate": 0, "fat": 0, "protein": 0,
            "recipeId": 1, "recipePrice": 32000, "recipeName": "", "countReadyItems": 0, "countPreparingItems": 0,
            "countPendingItems": 0, "markcode": "", "rrStatus": "", "lmchzStatus": "", "oismStatus": "",
            "rrDescription": "", "lmchzDescription": "", "oismDescription": "", "status": "", "saleSpecification": "",
            "isIndividualItem": false, "isMark": false, "isKeg": false, "isStopped": false, "storing": false
        }
        for (const key in over)
            row[key] = over[key]
        return row
    }

    ListModel {
        id: _lines

        property var json: ({})

        signal updateInfo

        function toJson(uuid) {
            return json
        }
    }

    ListModel {
        id: _orders

        property int currentIndex: 0

        ListElement { orderUuid: "order-1"; orderNumber: 12; statusColor: "#64CC64"; isDelivery: false }
        ListElement { orderUuid: "order-2"; orderNumber: 13; statusColor: "#F36E0E"; isDelivery: true }
    }

    ListModel {
        id: _chips

        ListElement { idRole: 10; parentIdRole: 0; nameRole: "Супы"; iconRole: ""; iconColorRole: ""; backgroundColorRole: "" }
        ListElement { idRole: 20; parentIdRole: 0; nameRole: "Напитки"; iconRole: ""; iconColorRole: ""; backgroundColorRole: "" }
    }

    ListModel {
        id: _subchips

        ListElement { idRole: 11; parentIdRole: 10; nameRole: "Горячие"; iconRole: ""; iconColorRole: ""; backgroundColorRole: "" }
    }

    ListModel {
        id: _menu

        property string name: ""
        property int clears: 0

        function filterByName(text) {
            name = text
        }
        function clearFilterCategoryId() {
            clears += 1
        }
    }

    ListModel {
        id: _favorites

        property string name: ""

        function filterByName(text) {
            name = text
        }
    }

    QtObject {
        id: _controller

        property var receiptItemViewModel: _lines
        property var orderViewModel: _orders
        property var tableBaseViewModel: null
        property var menuCategoriesModel: _chips
        property var menuSubcategoriesModel: _subchips
        property var filterMenuModel: _menu
        property var filterFavoriteMenuModel: _favorites
        property var recipeViewModel: null
        property var recipeChangeViewModel: null
        property var receiptItemRecipeChangeViewModel: ListModel {
            function filterByUuid(uuid) {}
        }
        property var tapKegViewModel: ListModel {
            property string menuName: ""
            property string menuDescription: ""
            property int price: 0
        }
        property var bulkDialog: QtObject {
            property real weight: 0
            property bool enabledScale: false
            property bool autoScale: false
            property real taraWeight: 0
            property bool isTareInstalled: false
            property bool isStableWeight: false

            function handleWeight() {}
            function stopWeighing() {}
        }
        property int totalAmount: 64000
        property int totalDiscount: 0
        property int enabledTables: 1
        property bool isGroupedItems: true
        property bool showInWork: false
        property bool accessEditOrder: true
        property bool userAccessPaymentOrder: true
        property bool userAccessRemoveOrder: false
        property bool userAccessAddStopList: false
        property bool enabledModuleKitchen: false
        property bool enabledSkipMarkcode: false
        property int pathLength: 2
        property var calls: []

        function enabled() {}
        function disabled() {}
        function filterCategory(id, parentId, index) {
            calls.push(["filterCategory", id, parentId, index])
        }
        function filterSubCategory(id, parentId, index) {
            calls.push(["filterSubCategory", id, parentId, index])
            return true
        }
        function popFilter() {
            return 1
        }
        function resetFilterCaterogory() {}
        function reFilterCategory() {
            calls.push(["reFilterCategory"])
        }
    }

    MenuPage {
        id: _page

        anchors.fill: parent
    }

    Zt4TestCase {
        name: "MenuPage"
        when: windowShown

        function initTestCase() {
            UiSettings.visibleOrderTab = true
        }

        function cleanupTestCase() {
            UiSettings.visibleOrderTab = false
        }

        function init() {
            appCore.qmlEnv = _env
            appCore.menuPage = _controller
            appCore.clearActions()
            _lines.clear()
            _controller.calls = []
        }

        function item(name) {
            const found = findChild(_page, name)
            verify(found, name)
            return found
        }

        // The line of the first row as the list shows it now.
        function firstRow() {
            const list = item("menupage.contentview")
            list.forceLayout()
            tryVerify(() => list.itemAtIndex(0) !== null)
            return list.itemAtIndex(0)
        }

        function lastAction() {
            verify(appCore.actions.length > 0)
            return appCore.actions[appCore.actions.length - 1]
        }

        // With effects on, the lines are drawn through the card's rounded mask; without, they are not.
        function test_receiptListMask() {
            const list = item("menupage.contentview")
            const before = UiSettings.isEnabledEffects
            UiSettings.isEnabledEffects = true
            verify(list.layer.enabled)
            compare(list.layer.effect !== null, true)
            UiSettings.isEnabledEffects = false
            verify(!list.layer.enabled)
            UiSettings.isEnabledEffects = before
        }

        // What the actions use of each named item.
        function test_contract_data() {
            return [
                {tag: "tabs", name: "menupage.receipt_tabs_view", members: []},
                {tag: "panel", name: "menupage.order_item_widget", members: ["disableWidget", "enableWidget", "reset"]},
                {tag: "search", name: "menupage.search_input", members: []},
                {tag: "grid", name: "menupage.menu_view", members: []},
                {tag: "stop-list comment", name: "menupage.text_area_dialog", members: ["open", "accepted", "rejected"]},
                {tag: "scan", name: "menupage.required_scan_dialog",
                    members: ["open", "close", "skipScanClicked", "rejected"]},
                {tag: "keg", name: "menupage.select_keg_dialog", members: ["open", "close", "addClicked", "rejected"]},
                {tag: "recipe", name: "menupage.recipe_dialog", members: ["open", "close", "clicked", "rejected"]},
                {tag: "modifiers", name: "menupage.modif_dialog", members: ["open", "close", "accepted", "rejected"]},
                {tag: "weight", name: "menupage.bulk_dialog", members: ["open", "close", "addClicked", "rejected"]},
                {tag: "cause", name: "menupage.cause_dialog", members: ["open", "close", "causeClicked", "rejected"]},
                {tag: "ready discount", name: "menupage.discount_ready_dialog",
                    members: ["open", "close", "applyDiscount", "rejected"]},
                {tag: "numpad discount", name: "menupage.discount_numpad_dialog",
                    members: ["open", "close", "accepted", "rejected"]},
                {tag: "item card", name: "menupage.receipt_item_info_dialog",
                    members: ["disableDialog", "enableDialog", "show", "updateInfo"]},
                {tag: "status", name: "menupage.status_dialog", members: ["open", "accepted", "rejected"]}
            ]
        }

        function test_contract(data) {
            const found = item(data.name)
            for (let i = 0; i < data.members.length; ++i)
                compare(typeof found[data.members[i]], "function", data.name + "." + data.members[i])
        }

        // The items under an item, itself included.
        function itemsUnder(item) {
            let count = 1
            for (let i = 0; i < item.children.length; ++i)
                count += itemsUnder(item.children[i])
            return count
        }

        // A closed dialog holds next to none of its controls (the script engine's collections walk
        // every live object while the grid scrolls); opening makes them, closing lets them go.
        function test_closedDialogsHoldLittle_data() {
            return ["menupage.text_area_dialog", "menupage.required_scan_dialog", "menupage.recipe_dialog",
                    "menupage.modif_dialog", "menupage.cause_dialog", "menupage.discount_ready_dialog",
                    "menupage.discount_numpad_dialog", "menupage.receipt_item_info_dialog",
                    "menupage.status_dialog"].map(name => ({tag: name, name: name}))
        }

        function test_closedDialogsHoldLittle(data) {
            const dialog = item(data.name)
            verify(!dialog.visible)
            const closed = itemsUnder(dialog.contentItem)
            verify(closed <= 15, data.name + " holds " + closed + " items while closed")
            dialog.open()
            tryVerify(() => dialog.opened, 30000)
            const opened = itemsUnder(dialog.contentItem)
            verify(opened > closed, data.name + ": " + opened + " items while open")
            dialog.close()
            tryVerify(() => !dialog.visible, 30000)
            compare(itemsUnder(dialog.contentItem), closed)
        }

        function test_pageMembers() {
            compare(_page.objectName, "menupage")
            compare(_page.headerTitle, "Заказ #12")
            compare(_page.modelCauseRemove.map(c => c.cause), ["staff_error", "client_cancel", "not_found"])
            compare(item("menupage.cause_dialog").model, _page.modelCauseRemove)
            compare(item("menupage.cause_dialog").label, "Причина удаления")
            for (const name of ["paymentClicked", "ordersEnded", "clientPageClicked"])
                compare(typeof _page[name], "function", name)
            const numpad = item("menupage.discount_numpad_dialog")
            for (const name of ["type", "title", "discount", "currentPrice", "footerPrice", "footerText",
                                "receiptItemUuid", "isOnlyPriceInput", "isPercent", "cash"])
                verify(name in numpad, name)
        }

        // Paying an order without lines is refused in the panel and no action runs.
        function test_paymentGuard() {
            const panel = item("menupage.order_item_widget")
            const refusal = panel.requestPayment()
            verify(refusal)
            compare(refusal.text, "Не выбраны позиции")
            compare(refusal.body, "")
            compare(refusal.isError, true)
            compare(appCore.actions.length, 0)
            refusal.close()
            refusal.destroy()

            _lines.append(line({}))
            mouseClick(item("menupage.payment_button"))
            compare(lastAction().name, "payment_clicked")
        }

        // A line's quantity request sends the keys the action reads.
        function test_quantityRequests() {
            _lines.append(line({"quantity": 1}))
            const list = item("menupage.contentview")
            const row = firstRow()
            row.changeQuantity(0)
            compare(lastAction().name, "change_quantity_clicked")
            compare(lastAction().args, {"uuid": "line-1", "old_qty": 1, "qty": 0, "is_bulk": false, "cause": ""})
            compare(list.currentIndex, -1, "a quantity change leaves the current line alone")

            mouseClick(findChild(row, "receiptline.amount"))
            compare(list.currentIndex, 0)
            verify(item("menupage.receipt_item_info_dialog").opened)
            compare(item("menupage.receipt_item_info_dialog").uuid, "line-1")
            verify(!item("menupage.menu_column").visible, "the card takes the menu's place")
            item("menupage.receipt_item_info_dialog").close()
            tryCompare(list, "currentIndex", -1)
            verify(item("menupage.menu_column").visible)
        }

        // After a reload the card takes the line's fresh values, and closes when it is gone.
        function test_cardFollowsReload() {
            const card = item("menupage.receipt_item_info_dialog")
            card.show(line({}))
            _lines.json = line({"quantity": 5})
            _lines.updateInfo()
            compare(card.quantity, 5)
            _lines.json = {}
            _lines.updateInfo()
            tryCompare(card, "opened", false)
        }

        function test_lineTexts_data() {
            return [
                {tag: "weighed", over: {"quantity": 0.25, "measurement": "кг", "isIndividualItem": true},
                    stepper: false, quantity: "0,25 кг"},
                {tag: "weighed, three decimals", over: {"quantity": 0.352, "measurement": "кг", "isIndividualItem": true},
                    stepper: false, quantity: "0,352 кг"},
                {tag: "weighed, whole", over: {"quantity": 10, "measurement": "кг", "isIndividualItem": true},
                    stepper: false, quantity: "10 кг"},
                {tag: "piece", over: {"quantity": 2, "isIndividualItem": true}, stepper: false, quantity: "2 шт"},
                // Merged lines change their quantity on the stepper, which shows it.
                {tag: "merged", over: {}, stepper: true, quantity: ""},
                {tag: "not grouped, may remove", over: {}, grouped: false, remove: true, stepper: false, quantity: "2 шт"},
                // A merged line the user may not edit shows neither.
                {tag: "merged, no edit right", over: {}, edit: false, stepper: false, quantity: ""},
                {tag: "merged, no edit right, may remove", over: {}, edit: false, remove: true, stepper: false, quantity: ""}
            ]
        }

        function test_lineTexts(data) {
            _controller.isGroupedItems = data.grouped === undefined ? true : data.grouped
            _controller.userAccessRemoveOrder = !!data.remove
            _controller.accessEditOrder = data.edit === undefined ? true : data.edit
            _lines.append(line(data.over))
            const row = firstRow()
            compare(findChild(row, "receiptline.stepper").visible, data.stepper)
            const text = findChild(row, "receiptline.quantity")
            compare(text.visible, data.quantity !== "")
            if (data.quantity !== "")
                compare(text.text, data.quantity)
            _controller.isGroupedItems = true
            _controller.userAccessRemoveOrder = false
            _controller.accessEditOrder = true
        }

        function test_badges_data() {
            return [
                {tag: "oism success", type: "OismBadge", status: "success", text: "ОИСМ: M+", kind: "secondary"},
                {tag: "oism decision", type: "OismBadge", status: "decision", text: "ОИСМ: M", kind: "warning"},
                {tag: "oism blocked", type: "OismBadge", status: "blocked", text: "ОИСМ: M-", kind: "attention"},
                {tag: "oism cancel", type: "OismBadge", status: "cancel", text: "ОИСМ: unknown", kind: "attention"},
                {tag: "egais error is orange", type: "DxbxBadge", status: "error", text: "ЕГАИС: Ошибка", kind: "warning"},
                {tag: "egais blocked", type: "DxbxBadge", status: "blocked", text: "ЕГАИС: Продажа заблокирована",
                    kind: "attention"},
                {tag: "egais empty", type: "DxbxBadge", status: "", text: "ЕГАИС: Неизвестный статус", kind: "attention"},
                {tag: "marking pending", type: "MarkirovkaBadge", status: "pending", text: "РР: Ожидает проверки",
                    kind: "warning"},
                {tag: "marking other", type: "MarkirovkaBadge", status: "what", text: "РР: unknown", kind: "attention"}
            ]
        }

        function test_badges(data) {
            const prefix = data.type === "OismBadge" ? "ОИСМ: " : data.type === "DxbxBadge" ? "ЕГАИС: " : "РР: "
            const badge = createTemporaryQmlObject("import zt4App\n" + data.type + " { beforeText: \"" + prefix
                                                   + "\"; status: \"" + data.status + "\" }", _root)
            compare(badge.text, data.text)
            compare(badge.type, data.kind)
        }

        // Which marking badges a marked line shows, by the checks' words.
        function test_markingRow_data() {
            return [
                {tag: "online error, module success", rr: "error", lm: "success", shown: [true, true, true]},
                {tag: "blocked", rr: "blocked", lm: "", shown: [true, false, false]},
                {tag: "pending", rr: "pending", lm: "", shown: [true, false, true]}
            ]
        }

        function test_markingRow(data) {
            _lines.append(line({"isMark": true, "markcode": "010460", "rrStatus": data.rr, "lmchzStatus": data.lm}))
            const row = findChild(firstRow(), "receiptline.marking")
            verify(row.visible)
            const badges = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].beforeText !== undefined)
                    badges.push(row.children[i])
            }
            compare(badges.map(b => b.visible), data.shown)
        }

        // The card's signals reach the actions with the keys they read.
        function test_cardRequests() {
            const card = item("menupage.receipt_item_info_dialog")
            card.show(line({"quantity": 3, "isFreePrice": true, "discount": 100, "recipeId": 1, "isMod": true}))
            tryCompare(card, "opened", true)
            const expected = [
                ["repietItem", "repiet_item_clicked", {"itemUuid": "line-1", "quantity": 3, "recipeId": 1, "menuId": 5,
                                                       "isMod": true, "isBulk": false}],
                ["removeItem", "down_receipt_item_clicked", {"uuid": "line-1", "qty": 0, "is_bulk": false, "cause": ""}],
                ["readyDiscountClicked", "ready_discount_item_clicked", {"receipt_item_uuid": "line-1"}],
                ["freeDiscountClicked", "free_discount_item_clicked", {"itemUuid": "line-1", "menuPrice": 32000}],
                ["freePriceClicked", "free_price_item_clicked", {"menuPrice": 32000, "minimumPrice": 0, "itemUuid": "line-1"}],
                ["modifiersClicked", "change_recipe_change_clicked", {"uuid": "line-1", "menuId": 5, "recipeId": 1}]
            ]
            for (const each of expected) {
                card[each[0]]()
                compare(lastAction(), {"name": each[1], "args": each[2]}, each[0])
            }
            card.changeQuantity(4)
            compare(lastAction(), {"name": "change_quantity_clicked",
                                   "args": {"uuid": "line-1", "old_qty": 3, "qty": 4, "is_bulk": false, "cause": ""}})
            card.commentItemAcceptedClicked("")
            compare(lastAction(), {"name": "comment_receipt_item_clicked", "args": {"item_uuid": "line-1", "comment": ""}})
            card.close()
            tryCompare(card, "visible", false)
        }

        // An emptied order comment is sent empty, so the order's comment is cleared.
        function test_orderParameters() {
            const bill = item("menupage.order_item_widget.bill")
            bill.orderCommentAccepted("")
            compare(lastAction(), {"name": "change_parameter_order_clicked", "args": {"comment": ""}})
            bill.changeTableClicked(5, 2)
            compare(lastAction(), {"name": "change_parameter_order_clicked", "args": {"table_id": 5}})
            bill.changeUserClicked(7)
            compare(lastAction(), {"name": "change_parameter_order_clicked", "args": {"user_id": 7}})
            bill.clearOrderClicked("order-1", false)
            compare(lastAction(), {"name": "clear_order_clicked", "args": {"uuid": "order-1", "cause": false}})
            // The order removal entry shows only to a user who may remove orders, and asks for its action.
            const removal = () => bill.orderMenuModel.filter(e => e.type === "remover_order")[0].visible
            _controller.userAccessRemoveOrder = false
            verify(removal() === false)
            _controller.userAccessRemoveOrder = true
            verify(removal() === true)
            bill.removeOrderClicked("order-1")
            compare(lastAction(), {"name": "remove_order_menu_clicked", "args": {"order_uuid": "order-1"}})
            _controller.userAccessRemoveOrder = false
        }

        // The card is drawn in the theme: its own background, its texts and its close button.
        function test_cardTakesTheTheme() {
            const card = item("menupage.receipt_item_info_dialog")
            card.show(line({"quantity": 3, "recipeId": 0}))
            tryCompare(card, "opened", true)
            verify(findChild(card.contentItem, "infodialog.button_exit"))
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                verify(Qt.colorEqual(card.background.color, Theme.colorBackgroundBasic), theme)
                const quantity = findChild(card.contentItem, "infodialog.quantity_text")
                compare(quantity.text, "Количество: 3 шт")
                verify(Qt.colorEqual(quantity.color, Theme.colorTextPrimary), theme)
                waitForRendering(_root)
                try {
                    grabImage(_root).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
                                          + "ReceiptItemInfoDialog-menupage-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            Theme.theme = "dark"
            card.close()
            tryCompare(card, "visible", false)
        }

        // Without the tabs column the receipt panel starts at the left margin.
        function test_hiddenTabs() {
            const panel = item("menupage.order_item_widget")
            verify(panel.mapToItem(_page, 0, 0).x > DpiSettings.scaling(64))
            UiSettings.visibleOrderTab = false
            tryCompare(panel, "x", 0)
            compare(panel.mapToItem(_page, 0, 0).x, DpiSettings.scaling(8))
            UiSettings.visibleOrderTab = true
        }

        // A grab of the panel with a few kinds of lines, to check the layout by eye.
        function test_screenshot() {
            _lines.append(line({}))
            _lines.append(line({"uuid": "line-2", "name": "Картофель", "quantity": 0.25, "measurement": "кг",
                                "isIndividualItem": true, "total": 5000}))
            _lines.append(line({"uuid": "line-3", "name": "Водка", "isStrongAlcohol": true, "egaisStatus": "pending",
                                "isMark": true, "markcode": "0104", "rrStatus": "success", "oismStatus": "success",
                                "comment": "холодная", "discount": 1000}))
            firstRow()
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                try {
                    grabImage(_root).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
                                          + "MenuPage-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            // A paid or closed order: the same lines without the editing buttons.
            _controller.accessEditOrder = false
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(_root)
                try {
                    grabImage(_root).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
                                          + "MenuPage-settled-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            _controller.accessEditOrder = true
            Theme.theme = "dark"
        }

        function test_tabs() {
            _env.selects = 0
            mouseClick(item("menupage.receipt_tabs_view.add"))
            compare(lastAction().name, "create_order_clicked")
            item("menupage.receipt_tabs_view").orderClicked("order-2")
            compare(lastAction().name, "select_order")
            compare(lastAction().args, {"uuid": "order-2"})
            compare(_env.selects, 1)
            compare(item("menupage.receipt_tabs_view").enabled, false)
            item("menupage.receipt_tabs_view").enabled = true
        }

        // Switching tab ends the dish choices an action waits on.
        function test_tabRejectsWaitingDialogs() {
            const modif = item("menupage.modif_dialog")
            const keg = item("menupage.select_keg_dialog")
            modif.open()
            keg.open()
            tryCompare(modif, "opened", true)
            item("menupage.receipt_tabs_view").orderClicked("order-2")
            tryCompare(modif, "visible", false)
            tryCompare(keg, "visible", false)
            item("menupage.receipt_tabs_view").enabled = true
        }

        // A dialog beside the bill hides the grid for a while (a keg's pour among them); the
        // grid comes back where the user left it, not at its top.
        function test_gridKeepsItsPlaceBehindADialog_data() {
            return [
                { tag: "keg", dialog: "menupage.select_keg_dialog" },
                { tag: "modifiers", dialog: "menupage.modif_dialog" }
            ]
        }

        function test_gridKeepsItsPlaceBehindADialog(data) {
            _menu.clear()
            for (let i = 0; i < 60; ++i) {
                _menu.append({ menuId: 900 + i, name: "Блюдо " + i, price: 10000, image: "", icon: "", iconColor: "",
                               count: 0, isBulk: false, isMod: false, countRecipe: 1, fat: "0", protein: "0",
                               carbohydrate: "0", kilocalories: "0", description: "", compound: "", allergens: "",
                               measurement: "шт", paymentObjectCode: 1, saleSpecification: "simple", isKeg: false,
                               isStrongAlcohol: false, kegQuatity: 0, kegUsedQuatity: 0, isMark: false,
                               isFavorite: false, isStopped: false })
            }
            const grid = item("menupage.menu_view")
            grid.forceLayout()
            tryVerify(() => grid.contentHeight > grid.height * 2)
            grid.positionViewAtEnd()
            const left = grid.contentY
            verify(left > 0)
            const dialog = item(data.dialog)
            dialog.open()
            tryCompare(dialog, "visible", true)
            waitForRendering(_page)
            dialog.close()
            tryCompare(dialog, "visible", false)
            waitForRendering(_page)
            compare(grid.contentY, left)
            _menu.clear()
        }

        function test_navigation() {
            const chips = item("menupage.category_view")
            chips.categoryClicked(20, 0, 1)
            compare(_controller.calls[0], ["filterCategory", 20, 0, 1])
            item("menupage.subcategory_view").clicked(11, 10, 0)
            compare(_controller.calls[1], ["filterSubCategory", 11, 10, 0])
            compare(chips.currentIndex, 0, "a tile with sub-categories moves the chip highlight")
            compare(item("menupage.subcategory_view").currentIndex, -1)
        }

        // The search filters the model shown at that moment; its back arrow restores the category.
        function test_search() {
            _menu.clears = 0
            mouseClick(item("menupage.search_button"))
            const search = item("menupage.search_input")
            verify(search.isOpen)
            compare(_menu.clears, 1)
            search.text = "бор"
            compare(_menu.name, "бор")
            item("menupage.menu_view").isFavoriteView = true
            search.text = "чай"
            compare(_favorites.name, "чай")
            compare(_menu.name, "бор")
            item("menupage.menu_view").isFavoriteView = false
            search.beforeIconClicked()
            compare(_controller.calls[_controller.calls.length - 1], ["reFilterCategory"])
            compare(search.text, "")
            verify(!search.isOpen)
        }

        // A delivery order (no edit right) locks the grid's add controls and the card's edit buttons.
        function test_noEditRight() {
            _controller.accessEditOrder = false
            compare(item("menupage.menu_view").enabledAddItemButton, false)
            compare(item("menupage.receipt_item_info_dialog").enabledEditOrderButtons, false)
            compare(item("menupage.order_item_widget").enabledEditOrderButtons, false)
            _controller.accessEditOrder = true
            compare(item("menupage.menu_view").enabledAddItemButton, true)
        }

        function test_gridRequests() {
            const grid = item("menupage.menu_view")
            grid.increaseMenuClicked(5, 3)
            compare(lastAction(), {"name": "increase_menu_clicked", "args": {"menu_id": 5, "qty": 3}})
            grid.decreaseMenuClicked(5, 1)
            compare(lastAction(), {"name": "decrease_menu_clicked", "args": {"menu_id": 5, "qty": 1}})
            grid.addFavoriteClicked({"menu_id": 5})
            compare(lastAction(), {"name": "change_favorite_menu_flow", "args": {"menu_id": 5}})
            grid.changeStopListClicked({"menu_ids": [5], "is_stopped": false})
            compare(lastAction(), {"name": "change_stop_list_action", "args": {"menu_ids": [5], "is_stopped": false}})
            grid.addMenuClicked({"menu_id": 5, "measurement": "шт", "is_bulk": false, "is_mod": false,
                                 "sale_specification": "simple", "payment_object": 1})
            compare(lastAction().name, "create_receipt_item_clicked")
        }

        // Leaving the page closes the search and ends the dialogs an action waits on.
        function test_deactivation() {
            const search = item("menupage.search_input")
            search.isOpen = true
            search.text = "x"
            const bulk = item("menupage.bulk_dialog")
            const rejected = createTemporaryObject(_spy, _root, {target: bulk, signalName: "rejected"})
            bulk.open()
            tryCompare(bulk, "opened", true)
            _page.deactivate()
            compare(rejected.count, 1)
            verify(!search.isOpen)
            compare(search.text, "")
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }
}
