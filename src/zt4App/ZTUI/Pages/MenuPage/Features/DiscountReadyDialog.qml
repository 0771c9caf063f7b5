import QtQuick
import QtQuick.Controls
import zt4App

// A ready discount for the order or a line; the action fills the list and waits for a choice.
ZTDialog {
    id: _dialog

    property var model: null
    property int discount: 0
    property int currentPrice: 0
    property string currency: ""

    signal applyDiscount(int discountId)

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(420)
    height: DpiSettings.scaling(520)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: qsTr("Скидки")

    contentItem: ListView {
        clip: true
        spacing: DpiSettings.scaling(8)
        model: _dialog.model

        delegate: TextButton {
            required property var model

            width: ListView.view.width
            type: "secondary"
            text: model.name !== undefined ? model.name : ""
            onClicked: _dialog.applyDiscount(model.id !== undefined ? model.id : 0)
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Отмена")
            onClicked: _dialog.reject()
        }
    }
}
