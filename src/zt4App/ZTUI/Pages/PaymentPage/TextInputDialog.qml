import QtQuick
import QtQuick.Controls
import zt4App

// Where to send the electronic receipt: a phone number or an e-mail address.
Dialog {
    id: _dialog

    property bool isPhone: true
    property string textInput: ""
    property string phone: ""
    property string mail: ""

    signal sendClicked

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(420)
    modal: true
    closePolicy: Popup.NoAutoClose

    onAboutToShow: _field.text = isPhone ? (phone !== "" ? phone : "+7") : mail
    onClosed: _field.text = ""

    contentItem: TextField {
        id: _field

        placeholderText: _dialog.isPhone ? qsTr("Телефон") : qsTr("Электронная почта")
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Назад")
            onClicked: _dialog.rejected()
        }
        Button {
            text: qsTr("Отправить")
            enabled: _field.text !== "" && _field.text !== "+7"
            onClicked: {
                _dialog.textInput = _field.text
                _dialog.sendClicked()
            }
        }
    }
}
