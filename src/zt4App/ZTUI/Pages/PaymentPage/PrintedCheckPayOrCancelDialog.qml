import QtQuick
import QtQuick.Controls
import zt4App

// Shown while a printed receipt waits for the guest's payment.
Rectangle {
    id: _panel

    signal payClicked
    signal cancelClicked

    visible: false
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundPrimary
    implicitHeight: _column.height + DpiSettings.scaling(32)

    Column {
        id: _column

        anchors.centerIn: parent
        width: parent.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Text {
            text: qsTr("Ожидание оплаты от клиента")
            color: Theme.colorTextPrimary
            font.weight: Font.Bold
        }
        TextButton {
            width: parent.width
            text: qsTr("  Подтвердить оплату  ")
            onClicked: _panel.payClicked()
        }
        TextButton {
            width: parent.width
            type: "secondary"
            text: qsTr("Изменить способ оплаты")
            onClicked: _panel.cancelClicked()
        }
    }
}
