import QtQuick
import QtQuick.Controls
import zt4App

// The shift page: the selected general shift's summary, opening and closing it.
Rectangle {
    id: _shiftPage

    property string selectShiftUuid: ""
    readonly property string headerTitle: qsTr("Смены")
    readonly property var controller: appCore.shiftPage

    signal shiftOpened
    signal generalShiftClosed
    signal backClicked

    objectName: "shiftpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        if (_shiftPage.selectShiftUuid === "")
            _shiftPage.selectShiftUuid = appCore.qmlEnv.generalShiftUuid
        if (controller) {
            controller.enabled()
            controller.selectShift(_shiftPage.selectShiftUuid)
        }
    }
    StackView.onDeactivating: if (controller) controller.disabled()

    Column {
        anchors.centerIn: parent
        width: DpiSettings.scaling(480)
        spacing: DpiSettings.scaling(16)

        Text {
            objectName: "shiftpage.title"
            text: appCore.qmlEnv.generalShiftIsOpened ? qsTr("Общая смена открыта") : qsTr("Общая смена закрыта")
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(24)
            font.weight: Font.Bold
        }

        TextButton {
            objectName: "shiftpage.lastShiftsWidget.open"
            width: parent.width
            text: qsTr("Новая смена")
            visible: !appCore.qmlEnv.generalShiftIsOpened && !!_shiftPage.controller
                     && _shiftPage.controller.userAccessOpenShift && _shiftPage.controller.businessAccessOpenShift
            onClicked: appCore.runAction("open_shift")
        }

        TextButton {
            objectName: "shiftpage.close"
            width: parent.width
            type: "secondary"
            text: qsTr("Закрыть общую смену")
            visible: appCore.qmlEnv.generalShiftIsOpened && !!_shiftPage.controller && _shiftPage.controller.userAccessCloseShift
            onClicked: appCore.runAction("close_shift")
        }

        TextButton {
            width: parent.width
            type: "clear"
            text: qsTr("Назад")
            onClicked: _shiftPage.backClicked()
        }
    }

    Item {
        id: _personalShifts

        property bool enabledOpenClosePersonalShift: false

        objectName: "shiftpage.personalShiftsWidget"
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
