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
    // The order removal entry waits for its action in the action table.
    property bool removeOrderAvailable: false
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
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
            }
            Text {
                x: DpiSettings.scaling(12)
                y: DpiSettings.scaling(34)
                visible: _panel.enabledTables
                textFormat: Text.PlainText
                text: _panel.hallName
                font.pixelSize: 12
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
                // The lines stay inside the card's rounded corners.
                layer.enabled: UiSettings.isEnabledEffects
                layer.effect: ZTRoundMask {
                    radius: DpiSettings.scaling(12)
                }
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

            BillOverview {
                id: _bill

                objectName: "menupage.order_item_widget.bill"
                y: parent.height - height
                width: parent.width
                dialogParent: _panel.dialogParent
                total: _panel.baseAmount
                discount: _panel.baseAmount !== 0 && _panel.discount !== 0 ? _panel.discount : 0
                currency: _panel.currency
                userId: _panel.userId
                tableModel: _panel.tableModel
                userModel: _panel.userModel
                orderUuid: _panel.orderUuid
                enabledTables: _panel.enabledTables
                orderComment: _panel.orderComment
                currentTableId: _panel.currentTableId
                enabledEditOrderButtons: _panel.enabledEditOrderButtons
                enabledOrderPaymentButton: _panel.enabledOrderPaymentButton
                enabledRemoveOrderButton: _panel.enabledRemoveOrderButton
                removeOrderAvailable: _panel.removeOrderAvailable
                contentCount: _list.count
                enabledPayment: !_panel.orderIsPaid
                onSelectClientClicked: _panel.selectClientClicked()
                onOrderCommentAccepted: text => _panel.orderCommentAccepted(text)
                onChangeTableClicked: (tableId, hallId) => _panel.changeTableClicked(tableId, hallId)
                onChangeUserClicked: userrId => _panel.changeUserClicked(userrId)
                onClearOrderClicked: (uuid, withRemove) => _panel.clearOrderClicked(uuid, withRemove)
                onRemoveOrderClicked: uuid => _panel.removeOrderClicked(uuid)
                onPopupClicked: type => _panel.popupClicked(type)
                onPrintPrecheckClicked: _panel.printPrecheckClicked()
                onPaymentClicked: _panel.requestPayment()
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
