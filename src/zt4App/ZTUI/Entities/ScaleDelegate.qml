import QtQuick
import zt4App

// One configured scale with its edit and remove buttons.
Item {
    id: _delegate

    required property string uuid
    required property string name
    required property int index

    signal editClicked
    signal removeClicked

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(44)

    Row {
        x: DpiSettings.scaling(8)
        width: _delegate.width
        height: _delegate.height
        spacing: DpiSettings.scaling(8)

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            source: "qrc:/icons/scale-gray.svg"
            sourceSize: Qt.size(width, height)
        }

        Text {
            objectName: "scale.name"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: _delegate.name
        }
    }

    Row {
        x: _delegate.width - width - DpiSettings.scaling(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: DpiSettings.scaling(8)

        ImageButton {
            objectName: "scale.edit"
            size: "xs"
            source: Theme.isDark ? "qrc:/icons/pen-white.svg" : "qrc:/icons/pen-gray.svg"
            onClicked: _delegate.editClicked()
        }

        ImageButton {
            objectName: "scale.remove"
            size: "xs"
            type: "attention"
            source: Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"
            onClicked: _delegate.removeClicked()
        }
    }

    ZTDivider {
        y: _delegate.height - 1
        width: _delegate.width
    }
}
