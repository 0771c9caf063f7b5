import QtQuick
import QtQuick.Controls
import zt4App

// Where to send the electronic receipt: a phone number or an e-mail address, one at a time.
// The owner opens and closes it; every closing forgets what was typed.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property bool isPhone: false
    property string textInput: ""
    property string phone: ""
    property string mail: ""
    // The send button only takes a complete number or an address of the form name@host.domain,
    // so a receipt is never sent to nowhere.
    readonly property bool canSend: isPhone ? _phone.isValid() : isMailAddress(_mail.text)

    signal sendClicked

    function isMailAddress(text) {
        return /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/.test(String(text).trim())
    }

    function resetForm() {
        _phone.text = "+7"
        _mail.text = ""
        textInput = ""
    }

    function send() {
        textInput = isPhone ? _phone.text : _mail.text.trim()
        if (textInput === "" || textInput === "+7")
            return
        sendClicked()
    }

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: DpiSettings.scaling(384)
    height: DpiSettings.scaling(208)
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

    // A known phone or address of the client wins over an earlier entry.
    onAboutToShow: {
        if (isPhone && textInput !== "")
            _phone.text = textInput
        if (!isPhone && textInput !== "")
            _mail.text = textInput
        if (isPhone && phone !== "")
            _phone.text = phone
        if (!isPhone && mail !== "")
            _mail.text = mail
    }
    onClosed: resetForm()

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    Column {
        width: _dialog.width

        Rectangle {
            id: _card

            width: parent.width
            height: DpiSettings.scaling(120)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            ZTPhoneInput {
                id: _phone

                objectName: "textinputdialog.phone"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: _card.width - DpiSettings.scaling(48)
                visible: _dialog.isPhone
                fieldHeight: DpiSettings.scaling(48)
                headerText: qsTr("Номер телефона")
                backgroundColor: Theme.colorBackgroundSecondary
            }

            ZTTextInput {
                id: _mail

                objectName: "textinputdialog.mail"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: _card.width - DpiSettings.scaling(48)
                visible: !_phone.visible
                fieldHeight: DpiSettings.scaling(48)
                headerText: qsTr("E-mail")
                afterIcon: "qrc:/icons/exit-white.svg"
                backgroundColor: Theme.colorBackgroundSecondary
                textField.inputMethodHints: Qt.ImhEmailCharactersOnly
                onAfterIconClicked: reset()
            }
        }

        DialogFooter {
            objectName: "textinputdialog.footer"
            width: parent.width
            height: DpiSettings.scaling(88)
            color: Theme.colorBackgroundPrimary
            acceptText: qsTr("Отправить")
            rejectText: qsTr("Назад")
            enableAccept: _dialog.canSend
            onAccepted: _dialog.send()
            onRejected: _dialog.rejected()
        }
    }
}
