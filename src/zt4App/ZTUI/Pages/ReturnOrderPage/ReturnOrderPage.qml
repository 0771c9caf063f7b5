import QtQuick
import QtQuick.Controls
import zt4App

// The return page of a paid order: the receipts that still have something to return, the items of
// the chosen one with the operator's ticks and quantities, what the return pays out by each of the
// receipt's payments, and "Вернуть". The return action drives the page by its names from there on;
// Main leaves the page on returnFinished.
Rectangle {
    id: _returnPage

    readonly property var controller: appCore.returnOrderPage
    readonly property var items: controller ? controller.receiptItemViewModel : null
    readonly property string headerTitle: qsTr("Возврат")
    // The receipt the operator chose; empty means the controller's first one.
    property string currentReceiptUuid: ""

    signal returnFinished

    function chooseReceipt(uuid) {
        currentReceiptUuid = uuid
        if (controller)
            controller.filterByReceiptUuid(uuid)
    }

    function returnItems() {
        if (!controller)
            return
        appCore.runAction("return_payment", {
                              "receipt_uuid": currentReceiptUuid !== "" ? currentReceiptUuid
                                                                        : controller.firstReceiptUuid()
                          })
    }

    objectName: "returnorderpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        if (controller)
            controller.enabled()
        _info.reset()
    }
    StackView.onDeactivating: {
        currentReceiptUuid = ""
        if (controller)
            controller.disabled()
    }

    Item {
        id: _content

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(92)
        width: _returnPage.width - DpiSettings.scaling(16)
        height: _returnPage.height - y

        ReturnOrderInfoWidget {
            id: _info

            objectName: "returnorderpage.infowidget"
            width: DpiSettings.sideBarScaling(356)
            height: _content.height - DpiSettings.scaling(8)
            clientfullname: appCore.qmlEnv ? Utils.getFullname(appCore.qmlEnv.clientLastname,
                                                               appCore.qmlEnv.clientFirstname) : ""
            orderNumber: appCore.qmlEnv ? appCore.qmlEnv.orderNumber : 0
            orderCreatedAt: appCore.qmlEnv ? appCore.qmlEnv.orderCreatedAt : 0
            isFullChecked: !!_returnPage.controller && _returnPage.controller.isFullChecked
            currency: appCore.qmlEnv ? appCore.qmlEnv.currency : ""
            paymentModel: _returnPage.controller ? _returnPage.controller.paymentTypeViewModel : null
            receiptModel: _returnPage.controller ? _returnPage.controller.receiptViewModel : null
            receiptItemModel: _returnPage.items

            onReceiptClicked: uuid => _returnPage.chooseReceipt(uuid)
            onAllChecked: checked => {
                if (_returnPage.items)
                    _returnPage.items.fullChecked(checked)
            }
        }

        ListView {
            id: _payments

            objectName: "returnorderpage.payments"
            x: _info.width + DpiSettings.scaling(16)
            width: _content.width - _info.width - _numpad.width - DpiSettings.scaling(32)
            height: _content.height - DpiSettings.scaling(8)
            spacing: DpiSettings.scaling(8)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: _returnPage.controller ? _returnPage.controller.paymentTypeViewModel : null

            delegate: PaymentTypeDelegate {
                required property int index
                required property string typeRole
                required property string iconRole
                required property string titleRole
                required property int returnRole
                required property bool isFiscalRole
                required property string fiscalStateRole

                objectName: "returnorderpage.payment." + index
                width: ListView.view ? ListView.view.width : 0
                editable: false
                isSelected: true
                type: typeRole
                icon: iconRole
                title: titleRole
                value: returnRole
                defaultValue: 0
                isFiscal: isFiscalRole
                state: fiscalStateRole
                currency: appCore.qmlEnv ? appCore.qmlEnv.currency : ""
            }
        }

        PaymentNumpadWidget {
            id: _numpad

            objectName: "returnorderpage.numpad"
            x: _content.width - width
            width: DpiSettings.sideBarScaling(356)
            height: _content.height - DpiSettings.scaling(8)
            totalMoney: _returnPage.controller ? _returnPage.controller.receiptAmount : 0
            amountText: qsTr("Сумма к возврату")
            successText: qsTr("Вернуть")
            oddEnabled: false
            currency: appCore.qmlEnv ? appCore.qmlEnv.currency : ""
            // Nothing is typed here: the amount follows the ticked items.
            numpad.enabled: false
            numpad.opacity: 0.4
            numpadPresett.visible: false

            onSuccessClicked: _returnPage.returnItems()
        }
    }

    ZTWaiter {
        objectName: "returnorderpage.waiter"
        anchors.centerIn: parent
        width: DpiSettings.scaling(120)
        height: width
        visible: false
    }
}
