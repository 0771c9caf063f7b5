import QtQuick
import QtQuick.Controls
import zt4App

// The short code an acquiring service asks for during a payment, typed or scanned.
// The payment page closes it once the service has taken the answer.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property string text: ""
    property string body: ""
    property string acceptText: qsTr("Продолжить")
    property bool visibleCancel: true
    property bool enableAccept: true
    property bool visibleFooter: true
    property bool isError: false
    property string inputText: ""

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: parent ? Math.min(DpiSettings.scaling(384), parent.width - DpiSettings.scaling(16)) : DpiSettings.scaling(384)
    height: _contentLoader.height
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

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    // Made while the dialog is shown, so every opening starts with an empty code; a closed dialog leaves
    // the script engine's collector nothing to walk.
    Loader {
        id: _contentLoader

        active: _dialog.visible
        sourceComponent: Column {
            id: _content

            width: _dialog.width

            Rectangle {
                id: _card

                width: parent.width
                height: _column.height + DpiSettings.scaling(48)
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundPrimary

                Column {
                    id: _column

                    x: DpiSettings.scaling(24)
                    y: DpiSettings.scaling(24)
                    width: _card.width - DpiSettings.scaling(48)
                    spacing: DpiSettings.scaling(10)

                    Image {
                        objectName: "codeinput.sign"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: DpiSettings.scaling(32)
                        height: DpiSettings.scaling(32)
                        sourceSize: Qt.size(width, height)
                        source: _dialog.isError ? "qrc:/icons/attention-red.svg" : "qrc:/icons/attention-green.svg"
                    }

                    Item {
                        width: 1
                        height: DpiSettings.scaling(1)
                    }

                    Text {
                        objectName: "codeinput.title"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        color: Theme.colorTextPrimary
                        text: _dialog.text
                    }

                    Text {
                        objectName: "codeinput.body"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        text: _dialog.body
                    }

                    ZTTextInput {
                        id: _code

                        objectName: "codeinput.code"
                        width: parent.width
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundSecondary
                        textField.inputMethodHints: Qt.ImhDigitsOnly
                        textField.horizontalAlignment: TextInput.AlignHCenter
                        textField.font.pixelSize: 24
                        textField.font.letterSpacing: 2
                        // A scanner or a paste may bring separators: only the first six digits are the code.
                        onTextChanged: {
                            const digits = text.replace(/[^0-9]/g, "").slice(0, 6)
                            if (digits !== text)
                                text = digits
                        }
                    }
                }
            }

            DialogFooter {
                visible: _dialog.visibleFooter
                acceptText: _dialog.acceptText
                enableAccept: _dialog.enableAccept
                visibleReject: _dialog.visibleCancel
                fullWidthAccept: !_dialog.visibleCancel
                onAccepted: {
                    _dialog.inputText = _code.text
                    _dialog.accepted()
                }
                onRejected: _dialog.rejected()
            }
        }
    }
}
