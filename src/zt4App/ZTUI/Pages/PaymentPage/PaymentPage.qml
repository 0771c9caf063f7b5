import QtQuick
import QtQuick.Controls
import zt4App

// The payment page: the client and receipts, the payment split and the numpad. The page only
// checks and starts the payment; the payment actions drive its named items from there on.
Rectangle {
    id: _paymentPage

    readonly property var controller: appCore.paymentPage
    readonly property var paymentTypes: controller ? controller.paymentTypeViewModel : null
    readonly property var typeReceipt: [
        { "icon": "qrc:/icons/phone-white.svg", "name": qsTr("В sms сообщении"), "type": "phoneReceipt" },
        { "icon": "qrc:/icons/envelope-white.svg", "name": qsTr("На электронную почту"), "type": "mailReceipt" }
    ]
    readonly property string headerTitle: qsTr("Заказ #%1").arg(appCore.qmlEnv.orderNumber)
    readonly property int totalMoney: paymentTypes ? paymentTypes.totalAmount : 0
    readonly property string clientFullname: Utils.getFullname(appCore.qmlEnv.clientLastname || "",
                                                               appCore.qmlEnv.clientFirstname || "")
    readonly property bool isGuest: clientFullname === qsTr("Гость")
    // The row the numpad writes to: only one the user has tapped in this visit.
    readonly property var currentRow: _view.currentItem && _view.currentItem.isCurrent ? _view.currentItem : null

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

    function addNumber(key) {
        if (currentRow)
            currentRow.addNumber(key)
    }

    function popNumber() {
        if (currentRow)
            currentRow.popNumber()
    }

    function addPreset(units) {
        if (currentRow)
            currentRow.sumValue(units * 100)
    }

    // The numpad turns red for a moment when the split refuses an amount; a new refusal prolongs it.
    function flashAttention() {
        _numpadWidget.attention = true
        _attentionTimer.restart()
    }

    objectName: "paymentpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        _view.reset()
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

    Timer {
        id: _attentionTimer

        interval: 1500
        onTriggered: _numpadWidget.attention = false
    }

    Connections {
        target: _paymentPage.paymentTypes
        ignoreUnknownSignals: true

        function onColorNumpadChanged() {
            _paymentPage.flashAttention()
        }
    }

    // Another terminal changed the order under the split: the cashier reads the new amount.
    Connections {
        target: _paymentPage.controller
        ignoreUnknownSignals: true

        function onOrderChangedElsewhere(title, body) {
            _statusDialog.show(title, body, true)
        }
    }

    // The card terminal's prompts during a payment: the page only relays the operator's answers.
    Connections {
        target: appCore.acquiringService ?? null
        ignoreUnknownSignals: true

        function onPushMessage(action, amount, info) {
            _acquiringDialog.show(action, amount, info)
        }
        function onPushCodeInput() {
            _codeInputDialog.open()
        }
        function onCloseDialog() {
            if (_codeInputDialog.opened)
                _codeInputDialog.close()
            else if (_acquiringDialog.opened)
                _acquiringDialog.close()
        }
    }

    // Out of touch with the point's other writers, the order may have been paid elsewhere: said
    // for as long as it lasts, not only when "Оплатить" asks.
    Rectangle {
        id: _contactWarning

        readonly property string text: appCore.contactWatch ? appCore.contactWatch.warning : ""

        objectName: "paymentpage.contact_warning"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(92)
        width: _paymentPage.width - DpiSettings.scaling(16)
        height: visible ? _warningText.implicitHeight + DpiSettings.scaling(16) : 0
        visible: text !== ""
        radius: DpiSettings.scaling(8)
        color: Theme.colorOrangeLightest
        border.color: Theme.colorOrange

        Text {
            id: _warningText

            objectName: "paymentpage.contact_warning_text"
            anchors.verticalCenter: parent.verticalCenter
            x: DpiSettings.scaling(16)
            width: parent.width - DpiSettings.scaling(32)
            text: _contactWarning.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colorTextDark
            font.pixelSize: 16
        }
    }

    Item {
        id: _content

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(92) + (_contactWarning.visible ? _contactWarning.height + DpiSettings.scaling(8) : 0)
        width: _paymentPage.width - DpiSettings.scaling(16)
        height: _paymentPage.height - y

        PaymentInfoWidget {
            id: _infoWidget

            objectName: "paymentpage.infoWidget"
            width: DpiSettings.sideBarScaling(356)
            height: _content.height - DpiSettings.scaling(8)
            clientfullname: _paymentPage.clientFullname
            clientBonuses: _paymentPage.isGuest ? 0 : appCore.qmlEnv.clientBonusBalance || 0
            discountName: _paymentPage.isGuest ? "" : appCore.qmlEnv.clientBonusProgramm || ""
            discountValue: 0
            paymentBonuses: _paymentPage.controller ? _paymentPage.controller.paymentBonuses || 0 : 0
            receiptModel: _paymentPage.controller ? _paymentPage.controller.receiptViewModel : null
            model: _paymentPage.controller ? _paymentPage.controller.filterReceiptItemViewModel : []
            // The receipt paid is the one whose lines are shown: both follow the lines' filter.
            currentReceiptUuid: _paymentPage.controller && _paymentPage.controller.filterReceiptItemViewModel
                                ? _paymentPage.controller.filterReceiptItemViewModel.receiptUuid : ""
            currency: appCore.qmlEnv.currency

            onFilterReceiptItem: function (uuid) {
                appCore.runAction("filter_receipt_item_action", { "uuid": uuid })
            }
        }

        PaymentTypeView {
            id: _view

            objectName: "paymentpage.view"
            x: _infoWidget.width + DpiSettings.scaling(16)
            width: _content.width - _infoWidget.width - _numpadWidget.width - DpiSettings.scaling(32)
            height: _content.height
            model: _paymentPage.paymentTypes
            totalMoney: _paymentPage.totalMoney
            currency: appCore.qmlEnv.currency
            enabled: !_waiter.visible

            onModelChanged: reset()
            onModelClear: {
                if (_paymentPage.paymentTypes)
                    _paymentPage.paymentTypes.clear()
            }
        }

        PaymentNumpadWidget {
            id: _numpadWidget

            objectName: "paymentpage.numpad"
            x: _content.width - width
            width: DpiSettings.sideBarScaling(356)
            height: _content.height - DpiSettings.scaling(8)
            totalMoney: _paymentPage.totalMoney
            oddMoney: _paymentPage.paymentTypes ? _paymentPage.paymentTypes.extraAmount : 0
            currency: appCore.qmlEnv.currency
            successText: appCore.qmlEnv.paymentSchema === "intent" ? qsTr("Распечатать чек") : qsTr("Оплатить")
            enabled: !_waiter.visible

            onSuccessClicked: _paymentPage.pay()
        }

        Connections {
            target: _numpadWidget.numpad

            function onNumpadClicked(number) {
                _paymentPage.addNumber(String(number))
            }
            function onCommaClicked() {
                _paymentPage.addNumber(",")
            }
            function onDeleteClicked() {
                _paymentPage.popNumber()
            }
        }

        Connections {
            target: _numpadWidget.numpadPresett

            function onClicked(value) {
                _paymentPage.addPreset(Number(value))
            }
        }
    }

    PrintedCheckPayOrCancelDialog {
        id: _payOrCancel

        objectName: "paymentpage.payOrCancel"
        anchors.centerIn: parent
        visible: false

        onPayClicked: appCore.runAction("printed_receipt_payment_clicked")
        onCancelClicked: appCore.runAction("printed_receipt_cancel_clicked")
    }

    ZTWaiter {
        id: _waiter

        objectName: "paymentpage.waiter"
        anchors.centerIn: parent
        width: DpiSettings.scaling(120)
        height: width
        visible: false
    }

    ReceiptDialog {
        objectName: "paymentpage.receiptDialog"
        model: _paymentPage.typeReceipt
    }

    TextInputDialog {
        objectName: "paymentpage.textInputDialog"
        phone: appCore.qmlEnv.clientPhoneNumber
        mail: appCore.qmlEnv.clientMail
    }

    AcquiringDialog {
        id: _acquiringDialog

        objectName: "paymentpage.acquiringDialog"
        currency: appCore.qmlEnv.currency
        acceptText: qsTr("Продолжить без эквайринга")

        // The dialog stays until the skip is taken: it needs its right, or another user's PIN.
        onAccepted: {
            if (!appCore.userAccessService) {
                appCore.acquiringService.callBack("skip")
                return
            }
            _acquiringDialog.open()
            appCore.userAccessService.can("order_dangerous_operation", function (error) {
                if (error)
                    return
                _acquiringDialog.close()
                appCore.acquiringService.callBack("skip")
            })
        }
        onRejected: appCore.acquiringService.callBack("cancel")
    }

    CodeInputDialog {
        id: _codeInputDialog

        objectName: "paymentpage.codeInputDialog"
        text: qsTr("Введите код или отсканируйте\n Qr-код")

        onAccepted: appCore.acquiringService.callBack(inputText)
        onRejected: appCore.acquiringService.callBack(0)
    }

    StatusDialog {
        id: _statusDialog

        objectName: "paymentpage.status_dialog"
        visibleCancel: false
        onAccepted: close()
        onRejected: close()
    }
}
