import QtQuick
import zt4App

// The portrait shift page: under three chips, the recent general shifts, the selected one's
// statistics or the personal shifts, with the desktop's panels and the desktop's flows.
MBasePage {
    id: _page

    readonly property var controller: appCore.shiftPage
    // The uuid of the general shift the controller shows; the current one until another is tapped.
    property string selectedUuid: ""
    // A shift's closing time, 0 while it is open: the controller only says whether it is closed.
    readonly property var selectedShift: ({
        "uuid": selectedUuid,
        "closeDate": !controller || !controller.isClosedShift ? 0
                     : (controller.shiftStatistic && controller.shiftStatistic.closed_at ? controller.shiftStatistic.closed_at : 1)
    })
    readonly property var personalShift: ({
        "uuid": appCore.qmlEnv.personalShiftUuid ?? "",
        "isOpened": !!controller && !!controller.isOpenPersonalShift
    })
    // No panel opens or closes the general shift here: its two buttons stay hidden.
    property bool enabledOpenShift: true
    // Under a shift that exists and is open, for a user who holds the right.
    readonly property bool mayOpenPersonalShift: selectedUuid !== "" && Number(selectedShift.closeDate) === 0
                                                 && !!controller && !!controller.userAccessOpenPersonalShift
    readonly property var chipsModel: [
        { "id": 0, "text": qsTr("Смены за последние 7 дней"), "component": _lastShifts },
        { "id": 1, "text": qsTr("Общая смена"), "component": _shiftView },
        { "id": 2, "text": qsTr("Личные смены"), "component": _personalShifts }
    ]

    signal blockClicked
    signal categoryChanged(int n)

    function activate() {
        if (!controller)
            return
        controller.enabled()
        if (selectedUuid === "")
            selectedUuid = appCore.qmlEnv.generalShiftUuid ?? ""
        controller.selectShift(selectedUuid, function () {})
    }

    function deactivate() {
        if (controller)
            controller.disabled()
    }

    function chooseShift(widget, uuid) {
        widget.enabled = false
        selectedUuid = uuid
        controller.selectShift(uuid, Utils.callback(widget))
    }

    function printXReport(widget) {
        widget.enabled = false
        appCore.dispatch("print_x_report", { "shift_uuid": selectedUuid }, function (failure, description) {
            widget.enabled = true
            if (failure)
                Utils.showErrorDialog(_page, failure, description)
            else
                Utils.showSuccessDialog(_page, qsTr("X отчёт напечатан"), "")
        })
    }

    // One right covers opening and closing a personal shift; a denied right never answers.
    function personalShiftFlow(open) {
        appCore.userAccessService.can("open_personal_shift", function (denied) {
            if (denied)
                return
            appCore.dispatch(open ? "open_personal_shift" : "close_personal_shift", {}, function (failure, seconds) {
                if (failure) {
                    Utils.showErrorDialog(_page, failure, seconds)
                    return
                }
                const moment = Utils.formatDateTime(new Date(Number(seconds) * 1000), "dd MMMM hh:mm")
                Utils.showSuccessDialog(_page, open ? qsTr("Личная смена открыта %1").arg(moment)
                                                    : qsTr("Личная смена закрыта %1").arg(moment), "")
            })
        })
    }

    objectName: "mshiftpage"
    headerTitle: qsTr("Смены")

    onVisibleChanged: visible ? activate() : deactivate()
    Component.onCompleted: if (visible) activate()

    content: Item {
        id: _content

        width: _page.width
        height: Math.max(0, _page.height - DpiSettings.scaling(40) - DpiSettings.scaling(72))

        ZTChipsView {
            id: _chips

            objectName: "mshiftpage.chips"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: _content.width - DpiSettings.scaling(8)
            height: DpiSettings.scaling(40)
            clip: true
            model: _page.chipsModel

            delegate: ZTChip {
                required property int index
                required property var modelData

                objectName: "mshiftpage.chip." + modelData.id
                height: DpiSettings.scaling(40)
                statusName: modelData.text
                count: -1
                color: "transparent"
                isCurrentItem: _chips.currentIndex === index
                onClicked: {
                    _chips.currentIndex = index
                    _loader.sourceComponent = modelData.component
                }
            }
        }

        Loader {
            id: _loader

            objectName: "mshiftpage.loader"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(72)
            width: _content.width - DpiSettings.scaling(16)
            height: Math.max(0, _content.height - y)
            sourceComponent: _lastShifts
        }
    }

    Component {
        id: _lastShifts

        MLastShiftsWidget {
            id: _list

            objectName: "mshiftpage.lastshifts"
            visibleOpenButton: false
            model: _page.controller ? _page.controller.generalShiftsModel : null
            onShiftClicked: id => _page.chooseShift(_list, id)
        }
    }

    Component {
        id: _shiftView

        ShiftViewWidget {
            id: _view

            readonly property var controller: _page.controller

            objectName: "mshiftpage.shiftview"
            isVertical: true
            color: Theme.colorBackgroundPrimary
            currency: appCore.qmlEnv.currency
            statsDepartmentShiftModel: controller ? controller.statsDepartmentViewModel : null
            statsPaymentViewModel: controller ? controller.statsPaymentViewModel : null
            statsReturnViewModel: controller ? controller.statsReturnViewModel : null
            shiftStatistic: controller ? controller.shiftStatistic : null
            amountReceipt: controller ? controller.replenishReceiptAmount : 0
            countReceipt: controller ? controller.receiptCount : 0
            countOrder: controller ? controller.orderCount : 0
            expenseShift: controller ? controller.expense : 0
            replenishmentShift: controller ? controller.replenishment : 0
            qtyShift: controller && controller.generalShiftsModel ? controller.generalShiftsModel.count : 0
            isClosedShift: controller ? !!controller.isClosedShift : true
            isAccessTo: false
            onPrintClicked: _page.printXReport(_view)
        }
    }

    Component {
        id: _personalShifts

        PersonalShiftsWidget {
            objectName: "mshiftpage.personalshifts"
            isVertical: true
            color: Theme.colorBackgroundPrimary
            currentPersonalShiftUuid: _page.personalShift.uuid
            enabledOpenClosePersonalShift: _page.mayOpenPersonalShift
            isOpenPersonalShift: _page.personalShift.isOpened
            model: _page.controller ? _page.controller.personalShiftModel : null
            currency: appCore.qmlEnv.currency
            onOpenShiftClicked: _page.personalShiftFlow(true)
            onCloseShiftClicked: _page.personalShiftFlow(false)
        }
    }
}
