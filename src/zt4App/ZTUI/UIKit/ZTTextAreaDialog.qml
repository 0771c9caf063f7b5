import QtQuick
import QtQuick.Controls
import zt4App

Dialog {
    id: _textAreaDialog

    property string placeholderText: ""
    property string text: ""
    property var backgroundItem: UiSettings.contentItem

    parent: Overlay.overlay
    x: DpiSettings.scaling(12)
    y: DpiSettings.scaling(12)
    width: parent ? parent.width - DpiSettings.scaling(24) : 0
    height: parent ? parent.height / 2 : 0
    padding: 0
    modal: true
    dim: true
    background: Item {}
    header: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _textAreaDialog.backgroundItem
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        anchors.fill: parent
        active: _textAreaDialog.visible
        sourceComponent: Column {
            anchors.fill: parent

            Rectangle {
                id: _card

                width: parent.width
                height: _textAreaDialog.availableHeight - DpiSettings.scaling(88)
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundPrimary

                Text {
                    x: DpiSettings.scaling(24)
                    y: DpiSettings.scaling(24)
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: _textAreaDialog.title
                }

                ZTTextArea {
                    id: _area

                    x: DpiSettings.scaling(24)
                    y: DpiSettings.scaling(64)
                    width: _card.width - DpiSettings.scaling(48)
                    height: _card.height - DpiSettings.scaling(64) - DpiSettings.scaling(20)
                    areaHeight: height
                    placeholderText: _textAreaDialog.placeholderText
                    text: _textAreaDialog.text
                    onTextChanged: _textAreaDialog.text = text
                }
            }

            DialogFooter {
                id: _footer

                acceptText: qsTr("Сохранить")
                color: Theme.colorBackgroundPrimary
                radius: 12
                // The buttons close nothing: the screen closes the dialog in its handlers.
                onAccepted: _textAreaDialog.accepted()
                onRejected: {
                    _area.clearArea()
                    _textAreaDialog.rejected()
                }
            }
        }
    }
}
