import QtQuick
import zt4App

// The card of a device list: "Доступные устройства" over the rows and a footer with the add
// button. The device views give the row delegate and, before "Добавить", buttons of their own.
Item {
    id: _view

    required property var model
    property alias delegate: _list.delegate
    property alias listObjectName: _list.objectName
    property int listInset: DpiSettings.scaling(24)
    default property alias footerButtons: _extraButtons.data

    signal addClicked

    Rectangle {
        id: _card

        width: parent.width
        height: parent.height - DpiSettings.scaling(104)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Text {
            textFormat: Text.PlainText
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            text: qsTr("Доступные устройства")
        }

        ListView {
            id: _list

            objectName: "devicelistview.list"
            x: _view.listInset
            y: DpiSettings.scaling(64)
            width: _card.width - 2 * _view.listInset
            height: _card.height - y - DpiSettings.scaling(8)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            currentIndex: -1
            highlight: null
            model: _view.model
        }
    }

    Footer {
        anchors.bottom: parent.bottom
        width: parent.width
        height: DpiSettings.scaling(104)
        color: Theme.colorBackgroundBasic

        Row {
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            spacing: DpiSettings.scaling(24)

            Row {
                id: _extraButtons

                spacing: DpiSettings.scaling(24)
            }

            TextButton {
                objectName: "settingspage.button_add"
                size: "l"
                type: "secondary"
                text: qsTr("Добавить")
                onClicked: _view.addClicked()
            }
        }
    }
}
