import QtQuick
import QtQuick.Controls
import zt4App

// The foot of the receipt panel: the total, the receipt discount as a percent and an amount, the
// amount to pay, and the order's commands. It only raises signals; the panel passes them on.
Item {
    id: _bill

    property int total: 0
    property int discount: 0
    property string currency: ""
    property string orderUuid: ""
    property string orderComment: ""
    property bool enabledTables: false
    property int contentCount: 0
    property int userId: 0
    property var tableModel: null
    property var userModel: null
    property string currentTableId: ""
    property bool enabledPayment: true
    required property bool enabledEditOrderButtons
    required property bool enabledOrderPaymentButton
    // The order removal entry shows only for a user who may remove orders, and only once the
    // removal action is in the action table.
    property bool enabledRemoveOrderButton: false
    property bool removeOrderAvailable: false
    // Where the refusals for an empty order are shown.
    property Item dialogParent: parent
    readonly property int discountPercent: percentOf(discount, total)
    readonly property var orderMenuModel: [
        {"type": "select_client", "text": qsTr("Выбрать гостя"),
         "icon": Theme.isDark ? "qrc:/icons/person-white.svg" : "qrc:/icons/person-gray.svg"},
        {"type": "receipt_comment", "text": qsTr("Комментарий к заказу"),
         "icon": Theme.isDark ? "qrc:/icons/pen-white.svg" : "qrc:/icons/pen-gray.svg"},
        {"type": "change_table", "text": qsTr("Сменить стол"), "visible": enabledTables,
         "icon": Theme.isDark ? "qrc:/icons/table-white.svg" : "qrc:/icons/table-gray.svg"},
        {"type": "change_user", "text": qsTr("Сменить официанта"),
         "icon": Theme.isDark ? "qrc:/icons/waiter-white.svg" : "qrc:/icons/waiter-gray.svg"},
        {"type": "clear_content", "text": qsTr("Очистить заказ"),
         "icon": Theme.isDark ? "qrc:/icons/clear-white.svg" : "qrc:/icons/clear-gray.svg"},
        {"type": "remover_order", "text": qsTr("Удалить заказ"), "visible": enabledRemoveOrderButton && removeOrderAvailable,
         "icon": Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"}
    ]
    readonly property var discountMenuModel: [
        {"type": "ready_discount", "text": qsTr("Готовая скидка"),
         "icon": Theme.isDark ? "qrc:/icons/percent-white.svg" : "qrc:/icons/percent-gray.svg"},
        {"type": "free_discount", "text": qsTr("Свободная скидка"),
         "icon": Theme.isDark ? "qrc:/icons/percent-in-white-disc.svg" : "qrc:/icons/percent-in-gray-disc.svg"},
        {"type": "cancel_discount", "text": qsTr("Отменить скидку"),
         "icon": Theme.isDark ? "qrc:/icons/exit-white.svg" : "qrc:/icons/exit-gray.svg"}
    ]
    readonly property alias orderMenu: _orderMenu
    readonly property alias discountMenu: _discountMenu
    readonly property alias tableDialog: _tableDialog
    readonly property alias userDialog: _userDialog
    readonly property alias commentDialog: _commentDialog

    signal selectClientClicked
    signal orderCommentAccepted(string text)
    signal changeTableClicked(int tableId, int hallId)
    signal changeUserClicked(int userrId)
    signal clearOrderClicked(string uuid, bool withRemove)
    signal removeOrderClicked(string uuid)
    signal popupClicked(string type)
    signal printPrecheckClicked
    signal paymentClicked

    // Rounded to hundredths first, then to a whole percent, halves up: 1 on 299 reads 0.
    function percentOf(discountValue, totalValue) {
        if (discountValue === 0)
            return 0
        const hundredths = Math.round(discountValue / (discountValue + totalValue) * 100 * 100) / 100
        return Math.round(hundredths)
    }
    function orderMenuChosen(type) {
        _orderMenu.close()
        switch (type) {
        case "clear_content":
            if (contentCount === 0)
                return Utils.showSuccessDialog(dialogParent ? dialogParent : _bill, qsTr("Ваш заказ пуст"), "")
            clearOrderClicked(orderUuid, false)
            break
        case "remover_order":
            removeOrderClicked(orderUuid)
            break
        case "select_client":
            selectClientClicked()
            break
        case "change_table":
            _tableDialog.open()
            break
        case "change_user":
            _userDialog.open()
            break
        case "receipt_comment":
            _commentDialog.open()
            break
        }
        return null
    }
    function discountMenuChosen(type) {
        _discountMenu.close()
        if (contentCount === 0)
            return Utils.showSuccessDialog(dialogParent ? dialogParent : _bill, qsTr("Скидка неактивна"),
                                           qsTr("Перед применением скидки необходимо добавить позиции в заказ"))
        popupClicked(type)
        return null
    }

    width: parent ? parent.width : DpiSettings.scaling(336)
    height: DpiSettings.scaling(144)

    ZTDivider {
        width: parent.width
    }

    Item {
        id: _billRow

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(8)
        width: parent.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(60)

        Row {
            y: DpiSettings.scaling(15)
            spacing: DpiSettings.scaling(12)

            Column {
                width: DpiSettings.scaling(76)
                spacing: DpiSettings.scaling(2)

                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Итого:")
                    color: Theme.colorTextSecondary
                    font.pixelSize: 10
                }
                Text {
                    objectName: "menupage.bill.total"
                    textFormat: Text.PlainText
                    text: Utils.formatMoney(_bill.total + _bill.discount)
                    color: Theme.colorTextPrimary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
            Column {
                width: DpiSettings.scaling(76)
                spacing: DpiSettings.scaling(2)

                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Скидка:")
                    color: Theme.colorTextSecondary
                    font.pixelSize: 10
                }
                Text {
                    objectName: "menupage.bill.discount"
                    textFormat: Text.PlainText
                    text: qsTr("%1% (%2)").arg(_bill.discountPercent).arg(Utils.formatMoney(_bill.discount))
                    color: Theme.colorTextPrimary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: DpiSettings.scaling(40)
            spacing: DpiSettings.scaling(4)

            Text {
                id: _toPay

                objectName: "menupage.bill.to_pay"
                anchors.bottom: parent.bottom
                textFormat: Text.PlainText
                text: Utils.formatMoney(_bill.total)
                color: Theme.colorTextPrimary
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Text {
                anchors.bottom: parent.bottom
                textFormat: Text.PlainText
                text: _bill.currency
                color: Theme.colorTextDisable
                font.pixelSize: 16
            }
        }
    }

    Row {
        id: _buttons

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(76)
        spacing: 1

        ImageButton {
            objectName: "menupage.burger_button"
            size: "l"
            type: "primary-blue"
            source: "qrc:/icons/hamburger-white.svg"
            enabled: _bill.enabledPayment && _bill.enabledEditOrderButtons
            onClicked: {
                if (_orderMenu.opened) {
                    _orderMenu.close()
                    return
                }
                if (_discountMenu.opened)
                    _discountMenu.close()
                _orderMenu.open()
            }
        }
        ImageButton {
            objectName: "menupage.discount_button"
            size: "l"
            type: "primary-blue"
            source: "qrc:/icons/percent-white.svg"
            enabled: _bill.enabledPayment && _bill.enabledEditOrderButtons
            onClicked: _discountMenu.opened ? _discountMenu.close() : _discountMenu.open()
        }
        ImageButton {
            objectName: "menupage.precheck"
            size: "l"
            type: "primary-blue"
            source: "qrc:/icons/printer-white.svg"
            enabled: _bill.enabledPayment && _bill.enabledOrderPaymentButton
            onClicked: _bill.printPrecheckClicked()
        }
    }
    TextButton {
        objectName: "menupage.payment_button"
        x: _buttons.x + _buttons.width + DpiSettings.scaling(12)
        y: _buttons.y
        width: _bill.width - x - DpiSettings.scaling(12)
        type: "secondary"
        // The button shares the row with three square buttons: a smaller type keeps the word whole.
        pixelSize: 16
        margin: DpiSettings.scaling(8)
        text: _bill.enabledPayment ? qsTr("Оплатить") : qsTr("Оплачен")
        enabled: _bill.enabledPayment && _bill.enabledOrderPaymentButton
        onClicked: _bill.paymentClicked()
    }

    ZTPopup {
        id: _orderMenu

        objectName: "menupage.popup_burger"
        x: 0
        y: DpiSettings.scaling(40) - height
        width: Math.min(_bill.width, 375)
        closePolicy: Popup.CloseOnPressOutside
        backgroundColor: Theme.colorBackgroundBurger
        fieldColor: Theme.colorBackgroundMain
        iconColor: Theme.colorBackgroundSecondary
        model: _bill.orderMenuModel
        onClicked: type => _bill.orderMenuChosen(type)
    }
    ZTPopup {
        id: _discountMenu

        objectName: "menupage.popup_discount"
        x: 0
        y: DpiSettings.scaling(40) - height
        width: Math.min(_bill.width, 375)
        closePolicy: Popup.CloseOnPressOutside
        model: _bill.discountMenuModel
        onClicked: type => _bill.discountMenuChosen(type)
    }

    TableDialog {
        id: _tableDialog

        model: _bill.tableModel
        currentTableId: _bill.currentTableId
        onChangeTable: (tableId, hallId) => {
            _bill.changeTableClicked(tableId, hallId)
            close()
        }
    }
    UserDialog {
        id: _userDialog

        model: _bill.userModel
        currentUserId: _bill.userId
        onChange: userId => {
            _bill.changeUserClicked(userId)
            close()
        }
    }
    ZTTextAreaDialog {
        id: _commentDialog

        objectName: "menupage.order_comment_dialog"
        title: qsTr("Комментарий к заказу")
        placeholderText: qsTr("Ваш комментарий")
        onAboutToShow: text = _bill.orderComment
        // An emptied text is sent too: it clears the order's comment.
        onAccepted: {
            _bill.orderCommentAccepted(text)
            close()
        }
        onRejected: close()
    }
}
