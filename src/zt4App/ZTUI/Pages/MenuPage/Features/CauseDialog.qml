import QtQuick
import QtQuick.Controls
import zt4App

// Why a line leaves the order; a cause is reported and the dialog stays open.
ZTDialog {
    id: _dialog

    property string label: qsTr("Причина удаления")
    property var model: [
        {"cause": "staff_error", "text": qsTr("Ошибка официанта")},
        {"cause": "client_cancel", "text": qsTr("Отказ клиента")},
        {"cause": "not_found", "text": qsTr("Нет в наличии")}
    ]

    signal causeClicked(string cause)

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(380)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: label

    contentItem: Column {
        spacing: DpiSettings.scaling(8)

        Repeater {
            model: _dialog.model

            TextButton {
                required property var modelData

                width: _dialog.availableWidth
                type: "secondary"
                text: modelData.text
                onClicked: _dialog.causeClicked(modelData.cause)
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Закрыть")
            onClicked: _dialog.reject()
        }
    }
}
