import QtQuick
import QtQuick.Controls
import zt4App

// The receipt panel: the order's table, guest and comment, its lines and the bill.
// Every intent leaves as a signal; the panel itself only refuses to pay an empty order.
Item {
    id: _panel

    property var receiptItemModel: null
    property bool isGroupedItems: false
    property string currency: ""
    property bool enabledTables: false
    property string tableName: ""
    property string hallName: ""
    property string currentTableId: ""
    property string clientFullname: ""
    property string orderComment: ""
    property string orderUuid: ""
    property int userId: 0
    property var tableModel: null
    property var userModel: null
    property int baseAmount: 0
    property int discount: 0
    property bool orderIsPaid: false
    property bool enabledMoveToWork: false
    property bool enabledEditOrderButtons: false
    property bool enabledOrderPaymentButton: false
    property bool enabledRemoveOrderButton: false
    property bool viewReadinessItem: false
    // Buttons whose actions the page may not offer yet.
    property bool visiblePrecheckButton: true
    property bool quantityChangeable: true
    readonly property int contentCount: _list.count
    // Where the refusal to pay an empty order is shown.
    property Item dialogParent: parent

    signal receiptItemClicked(var info)
    signal changeQuantity(string uuid, double oldQty, double newQuantity, bool isBulk)
    signal moveToWorkClicked
    signal printPrecheckClicked
    signal paymentClicked
    signal popupClicked(string type)
    signal selectClientClicked
    signal orderCommentAccepted(string text)
    signal changeTableClicked(int tableId, int hallId)
    signal changeUserClicked(int userrId)
    signal clearOrderClicked(string uuid, bool withRemove)
    signal removeOrderClicked(string uuid)

    function enableWidget() {
        _blocker.enabled = false
    }
    function disableWidget() {
        _blocker.enabled = true
    }
    function reset() {
        _list.currentIndex = -1
    }
    // The bill asks for payment; an order without lines is refused here.
    function requestPayment() {
        if (_list.count === 0)
            return Utils.showErrorDialog(_panel.dialogParent ? _panel.dialogParent : _panel, qsTr("Не выбраны позиции"), "")
        _panel.paymentClicked()
        return null
    }

    Column {
        anchors.fill: parent
        spacing: DpiSettings.scaling(2)

        Rectangle {
            id: _header

            width: parent.width
            height: DpiSettings.scaling(64)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Text {
                objectName: "menupage.order_item_widget.table"
                x: DpiSettings.scaling(12)
                y: DpiSettings.scaling(14)
                visible: _panel.enabledTables
                textFormat: Text.PlainText
                text: qsTr("Стол %1").arg(_panel.tableName !== "" ? _panel.tableName : qsTr("не выбран"))
                font.pixelSize: DpiSettings.fontScaling(14)
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
            }
            Text {
                x: DpiSettings.scaling(12)
                y: DpiSettings.scaling(34)
                visible: _panel.enabledTables
                textFormat: Text.PlainText
                text: _panel.hallName
                font.pixelSize: DpiSettings.fontScaling(12)
                color: Theme.colorTextSecondary
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(12)
                anchors.verticalCenter: parent.verticalCenter
                spacing: DpiSettings.scaling(12)

                ToolTipImage {
                    objectName: "menupage.order_item_widget.client"
                    visible: _panel.clientFullname.trim() !== ""
                    source: "qrc:/icons/person-gray.svg"
                    text: _panel.clientFullname
                }
                ToolTipImage {
                    objectName: "menupage.order_item_widget.comment"
                    visible: _panel.orderComment !== ""
                    source: "qrc:/icons/message-gray.svg"
                    text: _panel.orderComment
                }
            }
        }

        Rectangle {
            width: parent.width
            height: parent.height - _header.height - parent.spacing
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            ListView {
                id: _list

                objectName: "menupage.contentview"
                width: parent.width
                height: parent.height - _bill.height
                clip: true
                currentIndex: -1
                bottomMargin: _panel.enabledMoveToWork ? DpiSettings.scaling(64) : 0
                model: _panel.receiptItemModel

                ScrollBar.vertical: ScrollBar {
                    parent: _list.parent
                    x: _list.width + DpiSettings.scaling(4)
                    width: DpiSettings.scaling(8)
                    height: _list.height
                    policy: _list.contentHeight > _list.height - _list.bottomMargin ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: ReceiptItemDelegateV2 {
                    id: _row

                    width: ListView.view.width
                    isCurrent: ListView.isCurrentItem
                    isGroupedItems: _panel.isGroupedItems
                    currency: _panel.currency
                    enabledEditOrderButtons: _panel.enabledEditOrderButtons
                    enabledRemoveOrderButton: _panel.enabledRemoveOrderButton
                    viewReadinessItem: _panel.viewReadinessItem
                    quantityChangeable: _panel.quantityChangeable
                    onClicked: {
                        _list.currentIndex = index
                        _panel.receiptItemClicked(_row)
                    }
                    onChangeQuantity: newQuantity => _panel.changeQuantity(uuid, quantity, newQuantity, isBulk)
                }
            }

            Rectangle {
                objectName: "menupage.order_item_widget.in_work"
                y: _list.height - height
                width: _list.width
                height: DpiSettings.scaling(64)
                visible: _panel.enabledMoveToWork
                color: Theme.colorBackgroundBasic

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.colorDivider
                }
                TextButton {
                    x: DpiSettings.scaling(8)
                    y: DpiSettings.scaling(12)
                    width: parent.width - DpiSettings.scaling(16)
                    size: "s"
                    type: "stroke"
                    text: qsTr("Отправить в работу")
                    onClicked: _panel.moveToWorkClicked()
                }
                Rectangle {
                    y: parent.height
                    width: parent.width
                    height: 1
                    color: Theme.colorDivider
                }
            }

            Item {
                id: _bill

                objectName: "menupage.order_item_widget.bill"
                y: parent.height - height
                width: parent.width
                height: DpiSettings.scaling(144)

                readonly property int discount: _panel.baseAmount !== 0 && _panel.discount !== 0 ? _panel.discount : 0

                Column {
                    x: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(12)
                    width: parent.width - DpiSettings.scaling(24)
                    spacing: DpiSettings.scaling(8)

                    Item {
                        width: parent.width
                        height: DpiSettings.scaling(20)
                        visible: _bill.discount !== 0

                        Text {
                            textFormat: Text.PlainText
                            text: qsTr("Скидка")
                            font.pixelSize: DpiSettings.fontScaling(14)
                            color: Theme.colorTextSecondary
                        }
                        Text {
                            objectName: "menupage.order_item_widget.discount"
                            anchors.right: parent.right
                            textFormat: Text.PlainText
                            text: Utils.formatMoney(_bill.discount) + " " + _panel.currency
                            font.pixelSize: DpiSettings.fontScaling(14)
                            color: Theme.colorGreen
                        }
                    }
                    Item {
                        width: parent.width
                        height: DpiSettings.scaling(28)

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: qsTr("Итого")
                            font.pixelSize: DpiSettings.fontScaling(20)
                            font.weight: Font.Bold
                            color: Theme.colorTextPrimary
                        }
                        Text {
                            objectName: "menupage.total"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: Utils.formatMoney(_panel.baseAmount) + " " + _panel.currency
                            font.pixelSize: DpiSettings.fontScaling(20)
                            font.weight: Font.Bold
                            color: Theme.colorTextPrimary
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: DpiSettings.scaling(8)

                        // The order's discounts; an order without lines has nothing to discount.
                        ImageButton {
                            id: _discountButton

                            objectName: "menupage.discount_menu"
                            size: "l"
                            type: "stroke-blue"
                            source: "qrc:/icons/more-gray.svg"
                            enabled: _panel.enabledEditOrderButtons && _panel.baseAmount > 0 && !_panel.orderIsPaid
                            onClicked: _discountMenu.visible ? _discountMenu.close() : _discountMenu.open()

                            ZTPopup {
                                id: _discountMenu

                                objectName: "menupage.discount_menu.popup"
                                x: 0
                                y: -height - DpiSettings.scaling(8)
                                model: [
                                    {"type": "ready_discount", "text": qsTr("Готовая скидка"), "icon": "qrc:/icons/receipt-white.svg"},
                                    {"type": "free_discount", "text": qsTr("Свободная скидка"), "icon": "qrc:/icons/receipt-white.svg"},
                                    {"type": "cancel_discount", "text": qsTr("Отменить скидку"), "icon": "qrc:/icons/trash-white.svg",
                                     "visible": _bill.discount !== 0}
                                ]
                                onClicked: type => {
                                    close()
                                    _panel.popupClicked(type)
                                }
                            }
                        }
                        // Size "l" gives the icon its 24 units; "m" would leave it at none.
                        ImageButton {
                            objectName: "menupage.precheck"
                            visible: _panel.visiblePrecheckButton
                            size: "l"
                            type: "primary-blue"
                            source: "qrc:/icons/printer-white.svg"
                            onClicked: _panel.printPrecheckClicked()
                        }
                        TextButton {
                            objectName: "menupage.pay"
                            width: parent.width - DpiSettings.scaling(56) - parent.spacing
                                   - (_panel.visiblePrecheckButton ? DpiSettings.scaling(56) + parent.spacing : 0)
                            text: qsTr("К оплате")
                            enabled: !_panel.orderIsPaid && _panel.enabledOrderPaymentButton
                            onClicked: _panel.requestPayment()
                        }
                    }
                }
            }
        }
    }

    // Swallows every press while an action works on the order.
    MouseArea {
        id: _blocker

        objectName: "menupage.order_item_widget.blocker"
        anchors.fill: parent
        enabled: false
        visible: enabled
        preventStealing: true
    }
}
