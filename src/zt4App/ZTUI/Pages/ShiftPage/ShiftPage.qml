import QtQuick
import QtQuick.Controls
import zt4App

// The shift page: the general shifts, the selected one's statistics and the personal shifts under it.
// The general shift itself is opened and closed by the shift actions, which reach the named items.
Rectangle {
    id: _shiftPage

    property string selectShiftUuid: ""
    readonly property string headerTitle: qsTr("Смены")
    readonly property var controller: appCore.shiftPage
    // Without the list of shifts the current general shift alone counts.
    readonly property int qtyShift: controller && controller.generalShiftsModel ? _lastShifts.qtyShift
                                    : (appCore.qmlEnv.generalShiftUuid ? 1 : 0)
    readonly property bool mayOpenPersonalShift: !!controller && !controller.isClosedShift
                                                 && !!controller.userAccessOpenPersonalShift

    signal shiftOpened
    signal generalShiftClosed
    signal backClicked

    function activate() {
        if (controller)
            controller.enabled()
        _lastShifts.enabled = true
        _shiftView.enabled = true
        _personalShifts.enabledOpenClosePersonalShift = mayOpenPersonalShift
        if (qtyShift === 0) {
            _shiftView.enabled = false
            _personalShifts.enabledOpenClosePersonalShift = false
        }
        if (selectShiftUuid === "")
            selectShiftUuid = appCore.qmlEnv.generalShiftUuid
        if (controller) {
            // The page's own enabled follows the stack, so the answer only reports a failure.
            controller.selectShift(selectShiftUuid, function (failure, description) {
                if (failure)
                    Utils.showErrorDialog(_shiftPage, failure, description)
            })
            // Another terminal holding the point's open shift shows it, its statistics and X report.
            if (!controller.isMasterTerminal && !appCore.qmlEnv.generalShiftIsOpened)
                _notMasterDialog.open()
        }
    }

    function chooseShift(uuid) {
        _lastShifts.enabled = false
        controller.selectShift(uuid, Utils.callback(_lastShifts))
        selectShiftUuid = uuid
        _personalShifts.enabledOpenClosePersonalShift = mayOpenPersonalShift
    }

    function printXReport() {
        _shiftView.enabled = false
        appCore.dispatch("print_x_report", { "shift_uuid": selectShiftUuid }, function (failure, description) {
            _shiftView.enabled = true
            if (failure)
                Utils.showErrorDialog(_shiftPage, failure, description)
            else
                Utils.showSuccessDialog(_shiftPage, qsTr("X отчёт напечатан"), "")
        })
    }

    // One right covers opening and closing a personal shift; a denied right never answers.
    function personalShift(open) {
        appCore.userAccessService.can("open_personal_shift", function (denied) {
            if (denied)
                return
            appCore.dispatch(open ? "open_personal_shift" : "close_personal_shift", {}, function (failure, seconds) {
                if (failure) {
                    Utils.showErrorDialog(_shiftPage, failure, seconds)
                    return
                }
                const moment = Utils.formatDateTime(new Date(Number(seconds) * 1000), "dd MMMM hh:mm")
                if (open)
                    Utils.showSuccessDialog(_shiftPage, qsTr("Личная смена открыта %1").arg(moment), "",
                                            function () { _shiftPage.shiftOpened() })
                else
                    Utils.showSuccessDialog(_shiftPage, qsTr("Личная смена закрыта %1").arg(moment), "")
            })
        })
    }

    objectName: "shiftpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: activate()
    StackView.onDeactivating: if (controller) controller.disabled()

    Row {
        id: _row

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(88)
        width: _shiftPage.width - DpiSettings.scaling(16)
        height: _shiftPage.height - DpiSettings.scaling(96)
        spacing: DpiSettings.scaling(16)

        LastShiftsWidget {
            id: _lastShifts

            objectName: "shiftpage.lastShiftsWidget"
            width: DpiSettings.sideBarScaling(356)
            height: _row.height
            model: _shiftPage.controller ? _shiftPage.controller.generalShiftsModel ?? null : null
            visibleOpenButton: !!_shiftPage.controller && !!_shiftPage.controller.userAccessOpenShift
                               && !!_shiftPage.controller.businessAccessOpenShift

            onShiftClicked: function (uuid) { _shiftPage.chooseShift(uuid) }
            onOpenShiftClicked: appCore.runAction("open_shift")
        }

        ShiftViewWidget {
            id: _shiftView

            objectName: "shiftpage.shiftViewWidget"
            width: _row.width - 2 * DpiSettings.sideBarScaling(356) - 2 * _row.spacing
            height: _row.height
            visible: _shiftPage.qtyShift !== 0
            statsDepartmentShiftModel: _shiftPage.controller ? _shiftPage.controller.statsDepartmentViewModel ?? null : null
            statsPaymentViewModel: _shiftPage.controller ? _shiftPage.controller.statsPaymentViewModel ?? null : null
            statsReturnViewModel: _shiftPage.controller ? _shiftPage.controller.statsReturnViewModel ?? null : null
            shiftStatistic: _shiftPage.controller ? _shiftPage.controller.shiftStatistic : null
            amountReceipt: _shiftPage.controller ? _shiftPage.controller.replenishReceiptAmount ?? 0 : 0
            countReceipt: _shiftPage.controller ? _shiftPage.controller.receiptCount ?? 0 : 0
            countOrder: _shiftPage.controller ? _shiftPage.controller.orderCount ?? 0 : 0
            expenseShift: _shiftPage.controller ? _shiftPage.controller.expense ?? 0 : 0
            replenishmentShift: _shiftPage.controller ? _shiftPage.controller.replenishment ?? 0 : 0
            qtyShift: _shiftPage.qtyShift
            isClosedShift: _shiftPage.controller ? !!_shiftPage.controller.isClosedShift : true
            isAccessTo: !!_shiftPage.controller && !!_shiftPage.controller.userAccessCloseShift
            currency: appCore.qmlEnv.currency

            onPrintClicked: _shiftPage.printXReport()
            onCloseShiftClicked: appCore.runAction("close_shift")
        }

        PersonalShiftsWidget {
            id: _personalShifts

            objectName: "shiftpage.personalShiftsWidget"
            width: DpiSettings.sideBarScaling(356)
            height: _row.height
            visible: _shiftPage.qtyShift !== 0
            currentPersonalShiftUuid: appCore.qmlEnv.personalShiftUuid ?? ""
            enabledOpenClosePersonalShift: _shiftPage.mayOpenPersonalShift
            isOpenPersonalShift: !!_shiftPage.controller && !!_shiftPage.controller.isOpenPersonalShift
            model: _shiftPage.controller ? _shiftPage.controller.personalShiftModel ?? null : null
            currency: appCore.qmlEnv.currency

            onOpenShiftClicked: _shiftPage.personalShift(true)
            onCloseShiftClicked: _shiftPage.personalShift(false)
        }
    }

    StatusDialog {
        id: _notMasterDialog

        objectName: "shiftpage.notMasterDialog"
        text: qsTr("Смена еще не открыта")
        body: qsTr("Откройте смену на главном терминале")
        isError: true
        visibleCancel: false
        acceptText: qsTr("Назад")
        onAccepted: {
            close()
            _shiftPage.backClicked()
        }
    }

    CashBalanceDialog {
        id: _cashBalanceDialog

        objectName: "shiftpage.cashBalanceDialog"
        model: _shiftPage.controller ? _shiftPage.controller.cashBalanceModel : []
        currency: appCore.qmlEnv.currency
        isOpenedShift: appCore.qmlEnv.generalShiftIsOpened
        isFiscal: appCore.qmlEnv.generalShiftIsFiscal
        onRejected: close()
    }
}
