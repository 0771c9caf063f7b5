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
    readonly property int qtyShift: controller && controller.generalShiftsModel
                                    ? (controller.generalShiftsModel.count ?? controller.generalShiftsModel.rowCount())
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
            if (!controller.isMasterTerminal)
                _notMasterDialog.open()
        }
    }

    function moment(seconds) {
        return Utils.formatDateTime(new Date(Number(seconds) * 1000), "dd MMM hh:mm")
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

        // The general shifts of the last days and the button for a new one.
        Rectangle {
            id: _lastShifts

            property bool visibleOpenButton: !!_shiftPage.controller && !!_shiftPage.controller.userAccessOpenShift
                                             && !!_shiftPage.controller.businessAccessOpenShift
            readonly property int qtyShift: _shiftPage.qtyShift

            signal shiftClicked(string uuid)
            signal openShiftClicked

            objectName: "shiftpage.lastShiftsWidget"
            width: DpiSettings.sideBarScaling(356)
            height: _row.height
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            onShiftClicked: function (uuid) { _shiftPage.chooseShift(uuid) }
            onOpenShiftClicked: appCore.runAction("open_shift")

            Text {
                x: DpiSettings.scaling(16)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(32)
                elide: Text.ElideRight
                font.pixelSize: DpiSettings.fontScaling(16)
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Смены за последние 7 дней")
            }

            // The general shifts the user may look at; a tap shows one's statistics.
            ListView {
                id: _generalList

                objectName: "shiftpage.lastShiftsWidget.list"
                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(64)
                width: parent.width - DpiSettings.scaling(16)
                height: (_lastShifts.visibleOpenButton ? _openButton.y : parent.height) - y - DpiSettings.scaling(8)
                clip: true
                spacing: DpiSettings.scaling(4)
                boundsBehavior: Flickable.StopAtBounds
                model: _shiftPage.controller ? _shiftPage.controller.generalShiftsModel ?? null : null

                delegate: Rectangle {
                    id: _generalRow

                    required property string uuidRole
                    required property int numberRole
                    required property var createdAtRole
                    required property var closedAtRole

                    objectName: "shiftpage.lastShiftsWidget.shift"
                    width: ListView.view.width
                    height: DpiSettings.scaling(64)
                    radius: DpiSettings.scaling(8)
                    color: uuidRole === _shiftPage.selectShiftUuid ? Theme.colorSelected : "transparent"

                    Column {
                        x: DpiSettings.scaling(8)
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - DpiSettings.scaling(16)
                        spacing: DpiSettings.scaling(4)

                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            font.pixelSize: DpiSettings.fontScaling(16)
                            font.weight: Font.Medium
                            color: Theme.colorTextPrimary
                            textFormat: Text.PlainText
                            text: qsTr("Общая смена №%1").arg(_generalRow.numberRole)
                        }

                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            font.pixelSize: DpiSettings.fontScaling(14)
                            color: Theme.colorTextSecondary
                            textFormat: Text.PlainText
                            text: Number(_generalRow.closedAtRole) > 0
                                  ? qsTr("%1 — %2").arg(_shiftPage.moment(_generalRow.createdAtRole))
                                                  .arg(_shiftPage.moment(_generalRow.closedAtRole))
                                  : qsTr("Открыта %1").arg(_shiftPage.moment(_generalRow.createdAtRole))
                        }
                    }

                    TapHandler {
                        onTapped: _lastShifts.shiftClicked(_generalRow.uuidRole)
                    }
                }
            }

            TextButton {
                id: _openButton

                objectName: "shiftpage.lastShiftsWidget.open"
                x: DpiSettings.scaling(8)
                y: parent.height - height - DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(16)
                visible: _lastShifts.visibleOpenButton
                text: qsTr("Новая смена")
                onClicked: _lastShifts.openShiftClicked()
            }
        }

        ShiftViewWidget {
            id: _shiftView

            objectName: "shiftpage.shiftViewWidget"
            width: _row.width - 2 * DpiSettings.sideBarScaling(356) - 2 * _row.spacing
            height: _row.height
            visible: _shiftPage.qtyShift !== 0
            statsDepartmentShiftModel: _shiftPage.controller ? _shiftPage.controller.statsDepartmentViewModel ?? null : null
            statsPaymentViewModel: _shiftPage.controller ? _shiftPage.controller.statsPaymentViewModel ?? null : null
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

        // The personal shifts of the selected general shift, with the open or close button.
        Rectangle {
            id: _personalShifts

            property bool enabledOpenClosePersonalShift: _shiftPage.mayOpenPersonalShift
            readonly property bool isOpenPersonalShift: !!_shiftPage.controller && !!_shiftPage.controller.isOpenPersonalShift

            signal openShiftClicked
            signal closeShiftClicked

            objectName: "shiftpage.personalShiftsWidget"
            width: DpiSettings.sideBarScaling(356)
            height: _row.height
            visible: _shiftPage.qtyShift !== 0
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            onOpenShiftClicked: _shiftPage.personalShift(true)
            onCloseShiftClicked: _shiftPage.personalShift(false)

            Text {
                x: DpiSettings.scaling(16)
                y: DpiSettings.scaling(24)
                font.pixelSize: DpiSettings.fontScaling(16)
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Личные смены")
            }

            // The personal shifts of the selected general shift.
            ListView {
                objectName: "shiftpage.personalShiftsWidget.list"
                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(64)
                width: parent.width - DpiSettings.scaling(16)
                height: (_personalShifts.enabledOpenClosePersonalShift ? _personalButton.y : parent.height) - y
                        - DpiSettings.scaling(8)
                clip: true
                spacing: DpiSettings.scaling(4)
                boundsBehavior: Flickable.StopAtBounds
                model: _shiftPage.controller ? _shiftPage.controller.personalShiftModel ?? null : null

                delegate: Item {
                    id: _personalRow

                    required property string firstnameRole
                    required property string lastnameRole
                    required property var createdAtRole
                    required property var closedAtRole

                    objectName: "shiftpage.personalShiftsWidget.shift"
                    width: ListView.view.width
                    height: DpiSettings.scaling(64)

                    Column {
                        x: DpiSettings.scaling(8)
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - DpiSettings.scaling(16)
                        spacing: DpiSettings.scaling(4)

                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            font.pixelSize: DpiSettings.fontScaling(16)
                            font.weight: Font.Medium
                            color: Theme.colorTextPrimary
                            textFormat: Text.PlainText
                            text: [_personalRow.firstnameRole, _personalRow.lastnameRole].join(" ").trim()
                        }

                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            font.pixelSize: DpiSettings.fontScaling(14)
                            color: Theme.colorTextSecondary
                            textFormat: Text.PlainText
                            text: Number(_personalRow.closedAtRole) > 0
                                  ? qsTr("%1 — %2").arg(_shiftPage.moment(_personalRow.createdAtRole))
                                                  .arg(_shiftPage.moment(_personalRow.closedAtRole))
                                  : qsTr("Открыта %1").arg(_shiftPage.moment(_personalRow.createdAtRole))
                        }
                    }

                    ZTDivider {
                        width: parent.width
                        anchors.bottom: parent.bottom
                    }
                }
            }

            TextButton {
                id: _personalButton

                objectName: "shiftpage.personalShiftsWidget.button"
                x: DpiSettings.scaling(8)
                y: parent.height - height - DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(16)
                visible: _personalShifts.enabledOpenClosePersonalShift
                type: _personalShifts.isOpenPersonalShift ? "stroke" : "primary"
                text: _personalShifts.isOpenPersonalShift ? qsTr("Закрыть личную смену") : qsTr("Открыть личную смену")
                onClicked: _personalShifts.isOpenPersonalShift ? _personalShifts.closeShiftClicked()
                                                               : _personalShifts.openShiftClicked()
            }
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
