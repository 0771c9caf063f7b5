import QtQuick
import zt4App

// A printed receipt waits for the guest's payment: confirm it, or cancel the receipt and pay another way.
Item {
    id: _panel

    signal payClicked
    signal cancelClicked

    width: DpiSettings.scaling(496)
    height: DpiSettings.scaling(232)

    Rectangle {
        id: _card

        width: _panel.width
        height: DpiSettings.scaling(144)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Column {
            anchors.centerIn: parent
            width: parent.width
            topPadding: DpiSettings.scaling(24)
            bottomPadding: DpiSettings.scaling(24)
            spacing: DpiSettings.scaling(24)

            ZTWaiter {
                objectName: "payOrCancel.waiter"
                anchors.horizontalCenter: parent.horizontalCenter
                width: DpiSettings.scaling(60)
                height: DpiSettings.scaling(60)
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: qsTr("Ожидание оплаты от клиента")
            }
        }
    }

    DialogFooter {
        objectName: "payOrCancel.footer"
        width: _panel.width
        height: DpiSettings.scaling(88)
        color: Theme.colorBackgroundBasic
        rejectText: qsTr("Изменить способ оплаты")
        rejectType: "primary"
        acceptText: qsTr("  Подтвердить оплату  ")
        acceptType: "secondary"
        onAccepted: _panel.payClicked()
        onRejected: _panel.cancelClicked()
    }
}
