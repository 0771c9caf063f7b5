import QtQuick
import QtQuick.Controls
import zt4App

// Counted cash per legal entity and the non-fiscal money, for opening or closing the general shift.
Dialog {
    id: _dialog

    property alias comment: _comment.text
    property bool isFiscalSwitch: true
    property var model: null
    property string acceptText: ""
    property bool isFiscalReadOnly: false

    signal acceptClicked

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(480)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: _dialog.acceptText

    contentItem: Column {
        spacing: DpiSettings.scaling(12)

        Row {
            spacing: DpiSettings.scaling(8)

            ZTSwitch {
                objectName: "shiftpage.cashBalanceDialog.fiscal"
                checked: _dialog.isFiscalSwitch
                enabled: !_dialog.isFiscalReadOnly
                onToggled: _dialog.isFiscalSwitch = checked
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Фискализация")
                color: Theme.colorTextPrimary
            }
        }

        Repeater {
            model: _dialog.model

            CashBalanceDelegate {
                width: _dialog.availableWidth
                currency: appCore.qmlEnv.currency
                isFiscal: _dialog.isFiscalSwitch
                textFieldType: model.textFieldType
                legalEntityName: model.legalEntityName
                amount: model.amount
                onSetAmount: function (value) { model.amount = value }
            }
        }

        TextArea {
            id: _comment

            width: _dialog.availableWidth
            placeholderText: qsTr("Комментарий")
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Отмена")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: _dialog.rejected()
        }
        Button {
            objectName: "shiftpage.cashBalanceDialog.accept"
            text: _dialog.acceptText
            onClicked: _dialog.acceptClicked()
        }
    }
}
