import QtQuick
import QtQuick.Controls
import zt4App

// Where to send the electronic receipt, e-mail or phone, chosen by two radio buttons.
// The owner opens and closes it; every closing forgets what was typed.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property string phone: ""
    property string email: ""
    readonly property bool isPhoneChosen: _phoneRadio.checked
    // Only a complete number or an address of the form name@host.domain is sent.
    readonly property bool canSend: isPhoneChosen ? _phoneField.isValid() : isMailAddress(_mailField.text)

    signal sendClicked(string phone, string email)

    function isMailAddress(text) {
        return /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/.test(String(text).trim())
    }

    function choose(isPhone) {
        _phoneRadio.checked = isPhone
        _mailRadio.checked = !isPhone
    }

    function resetForm() {
        _phoneField.text = "+7"
        _mailField.text = ""
        choose(false)
    }

    function send() {
        if (!canSend)
            return
        sendClicked(isPhoneChosen ? _phoneField.text : "", isPhoneChosen ? "" : _mailField.text.trim())
    }

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: Math.min(DpiSettings.scaling(384), parent ? parent.width - DpiSettings.scaling(16) : DpiSettings.scaling(384))
    height: _layout.height
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    background: Item {}
    header: null
    footer: null

    onAboutToShow: {
        _mailField.text = email
        if (phone !== "")
            _phoneField.text = phone
    }
    onClosed: resetForm()

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    Column {
        id: _layout

        width: _dialog.width

        Rectangle {
            id: _card

            width: parent.width
            height: _inputs.height + DpiSettings.scaling(48)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Column {
                id: _inputs

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: _card.width - DpiSettings.scaling(32)
                spacing: DpiSettings.scaling(20)

                Column {
                    width: parent.width
                    spacing: DpiSettings.scaling(12)

                    ZTRadioButton {
                        id: _mailRadio

                        objectName: "ereceipt.mailRadio"
                        width: parent.width
                        mirror: true
                        checked: true
                        font.pixelSize: 18
                        text: qsTr("Отправить на электронную почту")
                        onClicked: _dialog.choose(false)
                    }

                    ZTTextInput {
                        id: _mailField

                        objectName: "ereceipt.mail"
                        width: parent.width
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundSecondary
                        textField.inputMethodHints: Qt.ImhEmailCharactersOnly
                    }
                }

                Column {
                    width: parent.width
                    spacing: DpiSettings.scaling(12)

                    ZTRadioButton {
                        id: _phoneRadio

                        objectName: "ereceipt.phoneRadio"
                        width: parent.width
                        mirror: true
                        checked: false
                        font.pixelSize: 18
                        text: qsTr("Отправить чек на телефон")
                        onClicked: _dialog.choose(true)
                    }

                    ZTPhoneInput {
                        id: _phoneField

                        objectName: "ereceipt.phone"
                        width: parent.width
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: ""
                        backgroundColor: Theme.colorBackgroundSecondary
                    }
                }
            }
        }

        DialogFooter {
            objectName: "ereceipt.footer"
            width: parent.width
            color: Theme.colorBackgroundPrimary
            acceptText: qsTr("Отправить")
            rejectText: qsTr("Назад")
            visibleAccept: _dialog.canSend
            onAccepted: _dialog.send()
            onRejected: _dialog.rejected()
        }
    }
}
