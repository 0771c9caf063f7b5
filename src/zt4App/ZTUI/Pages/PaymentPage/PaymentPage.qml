import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import zt4App

// The payment page: the payment split, the amount and the change; the actions do the paying.
Rectangle {
    id: _paymentPage

    readonly property string headerTitle: qsTr("Оплата")
    readonly property var controller: appCore.paymentPage
    readonly property var paymentTypes: controller ? controller.paymentTypeViewModel : null
    property int currentRow: -1

    signal paymentFinished

    function showUnavailable(reason) {
        _statusDialog.show(qsTr("Оплата недоступна"), reason, true)
    }

    function pay() {
        const paid = _paymentPage.controller.checkIsPaid(_infoWidget.currentReceiptUuid)
        if (paid !== "") {
            showUnavailable(paid)
            return
        }
        const invalid = _paymentPage.paymentTypes.validate()
        if (invalid !== "") {
            showUnavailable(invalid)
            return
        }
        appCore.runAction("create_payment_clicked")
    }

    objectName: "paymentpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        _paymentPage.currentRow = -1
        _infoWidget.currentReceiptUuid = ""
        _infoWidget.currentIndex = -1
        _infoWidget.isPaid = false
        _infoWidget.isElectronicReceipt = false
        if (controller)
            controller.enabled()
    }
    StackView.onDeactivating: {
        _payOrCancel.visible = false
        if (controller)
            controller.disabled()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(16)

        Rectangle {
            id: _infoWidget

            property string currentReceiptUuid: ""
            property int currentIndex: -1
            property bool isPaid: false
            property bool isElectronicReceipt: false

            signal filterReceiptItem(string uuid)

            objectName: "paymentpage.infoWidget"
            Layout.preferredWidth: DpiSettings.scaling(360)
            Layout.fillHeight: true
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            onFilterReceiptItem: function (uuid) { appCore.runAction("filter_receipt_item_action", {"uuid": uuid}) }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: DpiSettings.scaling(12)

                TextButton {
                    objectName: "paymentpage.back"
                    size: "s"
                    type: "clear"
                    text: qsTr("Назад")
                    onClicked: _paymentPage.StackView.view.pop()
                }
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Заказ №%1").arg(appCore.qmlEnv.orderNumber)
                    color: Theme.colorTextPrimary
                    font.weight: Font.Bold
                }
                ListView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: _paymentPage.controller ? _paymentPage.controller.filterReceiptItemViewModel : null

                    delegate: RowLayout {
                        required property string name
                        required property real quantity
                        required property int total

                        width: ListView.view.width
                        Text {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: name + " × " + quantity
                            color: Theme.colorTextPrimary
                        }
                        Text {
                            text: moneyFormatter.formatMoney(total)
                            color: Theme.colorTextPrimary
                        }
                    }
                }
                RowLayout {
                    ZTSwitch {
                        checked: _infoWidget.isElectronicReceipt
                        onToggled: _infoWidget.isElectronicReceipt = checked
                    }
                    Text {
                        text: qsTr("Электронный чек")
                        color: Theme.colorTextPrimary
                    }
                }
            }
        }

        ListView {
            id: _view

            function reset() {
                _paymentPage.currentRow = -1
            }

            objectName: "paymentpage.view"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: DpiSettings.scaling(8)
            model: _paymentPage.paymentTypes

            delegate: PaymentTypeDelegate {
                id: _row

                required property var model
                required property int index

                objectName: "paymentpage.view.type." + model.typeRole
                width: ListView.view.width
                type: model.typeRole
                icon: model.iconRole
                title: model.nameRole
                value: model.valueRole
                currency: appCore.qmlEnv.currency
                isSelected: model.isSelectedRole
                isFiscal: model.isFiscalRole
                isNewInput: model.isNewInputRole
                acquiringEnabled: model.acquiringEnabledRole
                acquiringName: model.acquiringNameRole
                isCurrent: model.isCurrentRole

                onClicked: {
                    model.isNewInputRole = true
                    model.isSelectedRole = true
                    model.isCurrentRole = true
                    _paymentPage.currentRow = index
                }
                onSetIsAdd: function (flag) { _paymentPage.paymentTypes.setIsAdd(flag) }
                onSetValue: function (amount) { model.valueRole = amount }
                onAddValue: function (amount) { model.valueRole = _row.value + amount }
                onSetNewInput: function (flag) { model.isNewInputRole = flag }
                onSoftClear: _paymentPage.paymentTypes.softClear(index)
                onClear: _paymentPage.paymentTypes.clearByIndex(index)
                onSetIsSelected: function (flag) { model.isSelectedRole = flag }
            }
        }

        ColumnLayout {
            id: _numpadWidget

            objectName: "paymentpage.numpad"
            Layout.preferredWidth: DpiSettings.scaling(340)
            Layout.fillHeight: true
            spacing: DpiSettings.scaling(12)

            Text {
                objectName: "paymentpage.total"
                text: qsTr("К оплате: %1 %2").arg(moneyFormatter.formatMoney(_paymentPage.paymentTypes ? _paymentPage.paymentTypes.totalAmount : 0))
                                             .arg(appCore.qmlEnv.currency)
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.fontScaling(22)
                font.weight: Font.Bold
            }
            Text {
                objectName: "paymentpage.change"
                text: qsTr("Сдача: %1 %2").arg(moneyFormatter.formatMoney(_paymentPage.paymentTypes ? _paymentPage.paymentTypes.extraAmount : 0))
                                          .arg(appCore.qmlEnv.currency)
                color: Theme.colorTextSecondary
            }
            Numpad {
                Layout.fillWidth: true
                onNumpadClicked: function (num) {
                    const row = _view.itemAtIndex(_paymentPage.currentRow)
                    if (row)
                        row.addNumber(String(num))
                }
                onCommaClicked: {
                    const row = _view.itemAtIndex(_paymentPage.currentRow)
                    if (row)
                        row.addNumber(",")
                }
                onDeleteClicked: {
                    const row = _view.itemAtIndex(_paymentPage.currentRow)
                    if (row)
                        row.popNumber()
                }
            }
            TextButton {
                objectName: "paymentpage.pay"
                Layout.fillWidth: true
                text: appCore.qmlEnv.paymentSchema === "intent" ? qsTr("Распечатать чек") : qsTr("Оплатить")
                onClicked: _paymentPage.pay()
            }
            PrintedCheckPayOrCancelDialog {
                id: _payOrCancel

                objectName: "paymentpage.payOrCancel"
                visible: false
                Layout.fillWidth: true
                onPayClicked: appCore.runAction("printed_receipt_payment_clicked")
                onCancelClicked: appCore.runAction("printed_receipt_cancel_clicked")
            }
        }
    }

    ZTWaiter {
        objectName: "paymentpage.waiter"
        anchors.centerIn: parent
        width: DpiSettings.scaling(80)
        height: width
        visible: false
    }

    ReceiptDialog {
        objectName: "paymentpage.receiptDialog"
    }

    TextInputDialog {
        objectName: "paymentpage.textInputDialog"
        phone: appCore.qmlEnv.clientPhoneNumber
        mail: appCore.qmlEnv.clientMail
    }

    StatusDialog {
        id: _statusDialog

        objectName: "paymentpage.status_dialog"
        visibleCancel: false
        onAccepted: close()
        onRejected: close()
    }
}
