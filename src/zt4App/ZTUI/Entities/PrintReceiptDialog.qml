import QtQuick
import QtQuick.Controls
import zt4App

Dialog {
    id: _printDialog

    property var backgroundItem: UiSettings.contentItem

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: parent ? Math.min(DpiSettings.scaling(384), parent.width - DpiSettings.scaling(16)) : DpiSettings.scaling(384)
    height: _content.height
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _printDialog.backgroundItem
    }

    Column {
        id: _content

        width: _printDialog.width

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
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: DpiSettings.scaling(24)
                    height: DpiSettings.scaling(24)
                    source: "qrc:/icons/receipt-white.svg"
                    sourceSize: Qt.size(width, height)
                }

                Item {
                    width: 1
                    height: DpiSettings.scaling(1)
                }

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 18
                    font.bold: true
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: qsTr("Распечатать чек?")
                }
            }
        }

        Footer {
            width: parent.width
            height: DpiSettings.scaling(72)
            color: Theme.colorBackgroundSecondary

            // The answers close nothing: the owner closes the dialog.
            TextButton {
                objectName: "print.no"
                x: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(158)
                size: "s"
                type: "stroke"
                text: qsTr("Нет")
                onClicked: _printDialog.rejected()
            }

            TextButton {
                objectName: "print.yes"
                x: parent.width - width - DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(158)
                size: "s"
                type: "secondary"
                text: qsTr("Да")
                onClicked: _printDialog.accepted()
            }
        }
    }
}
