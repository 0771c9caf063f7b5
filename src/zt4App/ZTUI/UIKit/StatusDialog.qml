import QtQuick
import QtQuick.Controls
import zt4App

Dialog {
    id: _statusDialog

    property var backgroundItem: UiSettings.contentItem
    property string text: ""
    property string body: ""
    property string acceptText: qsTr("Продолжить")
    property string acceptType: "secondary"
    property string cancelText: qsTr("Отмена")
    property bool enableAccept: true
    property bool visibleCancel: true
    property bool visibleAccept: true
    property bool visibleFooter: true
    property bool isError: false

    function show(title, body, isError) {
        _statusDialog.text = title
        _statusDialog.body = body
        _statusDialog.isError = isError === undefined ? true : isError
        open()
    }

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
        backgroundItem: _statusDialog.backgroundItem
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        id: _contentLoader

        active: _statusDialog.visible
        sourceComponent: Column {
            id: _content

            width: _statusDialog.width

            Rectangle {
                id: _card

                width: parent.width
                height: _cardColumn.height + DpiSettings.scaling(48)
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundPrimary

                Column {
                    id: _cardColumn

                    x: DpiSettings.scaling(24)
                    y: DpiSettings.scaling(24)
                    width: _card.width - DpiSettings.scaling(48)
                    spacing: DpiSettings.scaling(10)

                    Image {
                        id: _sign

                        objectName: "statusdialog.sign"
                        width: DpiSettings.scaling(32)
                        height: DpiSettings.scaling(32)
                        anchors.horizontalCenter: parent.horizontalCenter
                        sourceSize: Qt.size(width, height)
                        source: _statusDialog.isError ? "qrc:/icons/attention-red.svg" : "qrc:/icons/attention-green.svg"
                    }

                    Item {
                        width: 1
                        height: DpiSettings.scaling(1)
                    }

                    // Titles and bodies carry messages from outside: never rendered as markup.
                    Text {
                        id: _title

                        objectName: "statusdialog.title"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        color: Theme.colorTextPrimary
                        text: _statusDialog.text
                    }

                    Text {
                        id: _body

                        objectName: "statusdialog.body"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        text: _statusDialog.body
                    }
                }
            }

            DialogFooter {
                id: _footer

                visible: _statusDialog.visibleFooter
                acceptText: _statusDialog.acceptText
                enableAccept: _statusDialog.enableAccept
                visibleAccept: _statusDialog.visibleAccept
                acceptType: _statusDialog.acceptType
                visibleReject: _statusDialog.visibleCancel
                rejectText: _statusDialog.cancelText
                fullWidthAccept: !_statusDialog.visibleCancel
                onAccepted: _statusDialog.accept()
                onRejected: _statusDialog.reject()
            }
        }
    }
}
