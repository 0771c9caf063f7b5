import QtQuick
import QtTest
import Zt4Test
import zt4App

// The bill under the receipt lines: the percent label, the order and discount menus with their
// refusals for an empty order, the buttons' rights, and the table, waiter and comment dialogs.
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
        id: _tables

        ListElement { idRole: 4; idHallRole: 1; nameRole: "Стол 4"; hallNameRole: "Зал" }
        ListElement { idRole: 5; idHallRole: 2; nameRole: "Стол 5"; hallNameRole: "Веранда" }
    }
    ListModel {
        id: _users

        ListElement { userIdRole: 3; firstnameRole: "Анна"; lastnameRole: "Петрова" }
        ListElement { userIdRole: 7; firstnameRole: "Иван"; lastnameRole: "Сидоров" }
        ListElement { userIdRole: 7; firstnameRole: "Иван"; lastnameRole: "Сидоров" }
    }

    Rectangle {
        width: 340
        height: 400
        y: 380
        color: Theme.colorBackgroundBasic

        BillOverview {
            id: _bill

            y: parent.height - height
            width: parent.width
            dialogParent: _root
            currency: "₽"
            orderUuid: "order-1"
            orderComment: "у окна"
            enabledTables: true
            contentCount: 2
            userId: 3
            tableModel: _tables
            userModel: _users
            currentTableId: "4"
            enabledEditOrderButtons: true
            enabledOrderPaymentButton: true
            onSelectClientClicked: _root.signals.push(["client"])
            onOrderCommentAccepted: text => _root.signals.push(["comment", text])
            onChangeTableClicked: (tableId, hallId) => _root.signals.push(["table", tableId, hallId])
            onChangeUserClicked: userId => _root.signals.push(["user", userId])
            onClearOrderClicked: (uuid, withRemove) => _root.signals.push(["clear", uuid, withRemove])
            onRemoveOrderClicked: uuid => _root.signals.push(["remove", uuid])
            onPopupClicked: type => _root.signals.push(["popup", type])
            onPrintPrecheckClicked: _root.signals.push(["precheck"])
            onPaymentClicked: _root.signals.push(["payment"])
        }
    }

    Zt4TestCase {
        name: "BillOverview"
        when: windowShown

        property string startTheme: ""

        function initTestCase() {
            startTheme = Theme.theme
        }
        function init() {
            _root.signals = []
            _bill.total = 15000
            _bill.discount = 5000
            _bill.contentCount = 2
            _bill.enabledPayment = true
            _bill.enabledTables = true
            _bill.enabledEditOrderButtons = true
            _bill.enabledOrderPaymentButton = true
            _bill.enabledRemoveOrderButton = false
            _bill.removeOrderAvailable = false
        }
        function cleanup() {
            Theme.theme = startTheme
            for (const popup of [_bill.orderMenu, _bill.discountMenu, _bill.tableDialog, _bill.userDialog, _bill.commentDialog])
                popup.close()
        }
        function button(name) {
            return findChild(_bill, name)
        }
        function entries(menu) {
            return menu.model.filter(entry => entry.visible === undefined || entry.visible).map(entry => entry.type)
        }
        function row(list, index) {
            list.forceLayout()
            return list.itemAtIndex(index)
        }
        function save(item, name) {
            try {
                grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + name + ".png")
            } catch (error) {
                // No screenshot folder beside this run: nothing to keep.
            }
        }

        function test_percent_data() {
            return [
                { tag: "a quarter", total: 15000, discount: 5000, text: "25% (50,00)", sum: "200,00" },
                { tag: "one kopeck on 2,99", total: 299, discount: 1, text: "0% (0,01)", sum: "3,00" },
                { tag: "no discount", total: 15000, discount: 0, text: "0% (0,00)", sum: "150,00" },
                { tag: "a half up", total: 199, discount: 1, text: "1% (0,01)", sum: "2,00" },
                { tag: "everything", total: 0, discount: 100, text: "100% (1,00)", sum: "1,00" }
            ]
        }
        function test_percent(data) {
            _bill.total = data.total
            _bill.discount = data.discount
            compare(button("menupage.bill.discount").text, data.text)
            compare(button("menupage.bill.total").text, data.sum)
            compare(button("menupage.bill.to_pay").text, Utils.formatMoney(data.total))
        }

        // The order menu's entries in their order; the table entry only with tables, and the order
        // removal only for a user who may remove orders once its action exists.
        function test_orderMenuEntries_data() {
            return [
                { tag: "with tables", tables: true, remove: true, available: false,
                  types: ["select_client", "receipt_comment", "change_table", "change_user", "clear_content"] },
                { tag: "without tables", tables: false, remove: true, available: false,
                  types: ["select_client", "receipt_comment", "change_user", "clear_content"] },
                { tag: "removal wired, right held", tables: true, remove: true, available: true,
                  types: ["select_client", "receipt_comment", "change_table", "change_user", "clear_content", "remover_order"] },
                { tag: "removal wired, no right", tables: true, remove: false, available: true,
                  types: ["select_client", "receipt_comment", "change_table", "change_user", "clear_content"] }
            ]
        }
        function test_orderMenuEntries(data) {
            _bill.enabledTables = data.tables
            _bill.enabledRemoveOrderButton = data.remove
            _bill.removeOrderAvailable = data.available
            compare(entries(_bill.orderMenu), data.types)
            compare(entries(_bill.discountMenu), ["ready_discount", "free_discount", "cancel_discount"])
        }

        function test_buttonsByRights_data() {
            return [
                { tag: "all rights", paid: false, edit: true, pay: true, menus: true, payButtons: true, text: "Оплатить" },
                { tag: "payment only", paid: false, edit: false, pay: true, menus: false, payButtons: true, text: "Оплатить" },
                { tag: "edit only", paid: false, edit: true, pay: false, menus: true, payButtons: false, text: "Оплатить" },
                { tag: "paid", paid: true, edit: true, pay: true, menus: false, payButtons: false, text: "Оплачен" }
            ]
        }
        function test_buttonsByRights(data) {
            _bill.enabledPayment = !data.paid
            _bill.enabledEditOrderButtons = data.edit
            _bill.enabledOrderPaymentButton = data.pay
            compare(button("menupage.burger_button").enabled, data.menus)
            compare(button("menupage.discount_button").enabled, data.menus)
            compare(button("menupage.precheck").enabled, data.payButtons)
            compare(button("menupage.payment_button").enabled, data.payButtons)
            compare(button("menupage.payment_button").text, data.text)
        }

        function test_menusAndSignals() {
            mouseClick(button("menupage.discount_button"))
            tryVerify(() => _bill.discountMenu.opened)
            // The order menu's button closes the discount menu first.
            mouseClick(button("menupage.burger_button"))
            tryVerify(() => _bill.orderMenu.opened)
            verify(!_bill.discountMenu.visible)
            _bill.orderMenuChosen("clear_content")
            verify(!_bill.orderMenu.visible)
            _bill.orderMenuChosen("remover_order")
            _bill.orderMenuChosen("select_client")
            _bill.discountMenuChosen("ready_discount")
            mouseClick(button("menupage.precheck"))
            mouseClick(button("menupage.payment_button"))
            compare(_root.signals, [["clear", "order-1", false], ["remove", "order-1"], ["client"],
                                    ["popup", "ready_discount"], ["precheck"], ["payment"]])
        }

        // An empty order: clearing and discounts are refused in the bill; removal still goes on.
        function test_emptyOrderRefusals() {
            _bill.contentCount = 0
            const empty = _bill.orderMenuChosen("clear_content")
            verify(empty)
            compare(empty.text, "Ваш заказ пуст")
            compare(empty.isError, false)
            empty.destroy()
            const noDiscount = _bill.discountMenuChosen("free_discount")
            compare(noDiscount.text, "Скидка неактивна")
            compare(noDiscount.body, "Перед применением скидки необходимо добавить позиции в заказ")
            noDiscount.destroy()
            _bill.orderMenuChosen("remover_order")
            compare(_root.signals, [["remove", "order-1"]])
        }

        // The table dialog starts on the order's table; a cancelled tap is forgotten.
        function test_tableDialog() {
            const dialog = _bill.tableDialog
            _bill.orderMenuChosen("change_table")
            tryVerify(() => dialog.opened)
            compare(dialog.selectedTableId, "4")
            mouseClick(row(dialog.list, 1))
            compare(dialog.selectedTableId, "5")
            dialog.close()
            tryVerify(() => !dialog.visible)
            dialog.open()
            tryVerify(() => dialog.opened)
            compare(dialog.selectedTableId, "4")
            mouseClick(row(dialog.list, 1))
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(dialog.contentItem)
                save(dialog.contentItem.parent, "TableDialog-" + theme)
            }
            findChild(dialog.contentItem, "tabledialog.footer").accepted()
            tryVerify(() => !dialog.visible)
            compare(_root.signals, [["table", 5, 2]])
        }

        // The waiter dialog keeps a tapped waiter across a cancel; the order's own waiter changes nothing.
        function test_userDialog() {
            const dialog = _bill.userDialog
            _bill.orderMenuChosen("change_user")
            tryVerify(() => dialog.opened)
            const footer = findChild(dialog.contentItem, "userdialog.footer")
            footer.accepted()
            verify(dialog.visible)
            compare(_root.signals, [])
            mouseClick(row(dialog.list, 2))
            // Both rows of a waiter with two personal shifts are marked.
            verify(row(dialog.list, 1).children[0].visible)
            verify(row(dialog.list, 2).children[0].visible)
            verify(!row(dialog.list, 0).children[0].visible)
            footer.rejected()
            tryVerify(() => !dialog.visible)
            dialog.open()
            tryVerify(() => dialog.opened)
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(dialog.contentItem)
                save(dialog.contentItem.parent, "UserDialog-" + theme)
            }
            footer.accepted()
            tryVerify(() => !dialog.visible)
            compare(_root.signals, [["user", 7]])
        }

        // The comment dialog opens on the stored comment; an emptied comment is sent empty, to clear it.
        function test_commentDialog() {
            const dialog = _bill.commentDialog
            _bill.orderMenuChosen("receipt_comment")
            tryVerify(() => dialog.opened)
            compare(dialog.text, "у окна")
            dialog.text = "другое"
            dialog.rejected()
            tryVerify(() => !dialog.visible)
            _bill.orderMenuChosen("receipt_comment")
            tryVerify(() => dialog.opened)
            compare(dialog.text, "у окна")
            dialog.text = ""
            dialog.accepted()
            tryVerify(() => !dialog.visible)
            compare(_root.signals, [["comment", ""]])
        }

        function test_screenshot() {
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                _bill.orderMenu.open()
                tryVerify(() => _bill.orderMenu.opened)
                waitForRendering(_root)
                save(_root, "BillOverview-" + theme)
                _bill.orderMenu.close()
                _bill.discountMenu.open()
                tryVerify(() => _bill.discountMenu.opened)
                waitForRendering(_root)
                save(_root, "BillOverview-discount-" + theme)
                _bill.discountMenu.close()
            }
        }
    }
}
