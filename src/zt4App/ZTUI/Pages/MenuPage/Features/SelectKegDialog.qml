import QtQuick
import QtQuick.Controls
import zt4App

// The keg to pour from and the volume; draught items are refused for now, so this stays plain.
ZTDialog {
    id: _dialog

    property var model: null
    property string menuName: ""
    property string menuDescription: ""
    property int price: 0
    property string currency: ""

    signal addClicked(string kegUuid, real quantity)

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(380)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: qsTr("Добавить в заказ, л")

    footer: DialogButtonBox {
        Button {
            text: qsTr("Отмена")
            onClicked: _dialog.reject()
        }
    }
}
