import QtQuick
import zt4App

// One customer display with its address and live connection state.
Item {
    id: _delegate

    required property string ipAddress
    required property bool isConnected
    required property string uuid
    required property string name
    readonly property int shortHeight: DpiSettings.scaling(44)

    signal removeClicked(var uuid, var name)

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(44)
    clip: true

    Row {
        x: DpiSettings.scaling(8)
        width: _delegate.width
        height: _delegate.shortHeight
        spacing: DpiSettings.scaling(8)

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            source: "qrc:/icons/person-gray.svg"
            sourceSize: Qt.size(width, height)
        }

        Text {
            objectName: "display.title"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: "%1 : %2".arg(_delegate.name).arg(_delegate.ipAddress)
        }

        Text {
            objectName: "display.state"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: _delegate.isConnected ? Theme.colorGreen : Theme.colorRed
            text: _delegate.isConnected ? qsTr("подключен") : qsTr("не подключен")
        }
    }

    Row {
        x: _delegate.width - width - DpiSettings.scaling(8)
        height: _delegate.shortHeight
        spacing: DpiSettings.scaling(8)

        Item {
            width: DpiSettings.scaling(16)
            height: 1
        }

        ImageButton {
            objectName: "display.remove"
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            type: "attention"
            source: "qrc:/icons/trash-white.svg"
            onClicked: _delegate.removeClicked(_delegate.uuid, _delegate.name)
        }
    }

    ZTDivider {
        y: _delegate.shortHeight - 1
        width: _delegate.width
    }
}
