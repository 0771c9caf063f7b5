import QtQuick
import zt4App

// One device found by the equipment search; it only shows.
Rectangle {
    id: _delegate

    required property string type
    required property string connectionType
    required property string ip
    required property int port
    required property string mac

    function deviceIcon(type) {
        switch (type) {
        case "Принтер": return "qrc:/icons/printer-gray.svg"
        case "Ккт": return "qrc:/icons/terminal-gray.svg"
        case "Эквайринг": return "qrc:/icons/acquiring-gray.svg"
        case "Весы": return "qrc:/icons/scale-gray.svg"
        }
        return "qrc:/icons/warning-gray.svg"
    }

    function connectionIcon(connectionType) {
        switch (connectionType) {
        case "ip": return "qrc:/icons/world-white.svg"
        case "bluetooth": return "qrc:/icons/bluetooth-white.svg"
        }
        return ""
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(64)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundMain

    Row {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(12)
        height: DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(8)

        Image {
            objectName: "found.icon"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
            mipmap: true
            antialiasing: true
            source: _delegate.deviceIcon(_delegate.type)
            sourceSize: Qt.size(width, height)
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter

            Text {
                objectName: "found.title"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: _delegate.type
            }

            Text {
                objectName: "found.address"
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: _delegate.connectionType === "ip" ? "IP: %1:%2".arg(_delegate.ip).arg(_delegate.port)
                                                        : "%1 %2".arg(_delegate.connectionType).arg(_delegate.mac)
            }
        }
    }

    Row {
        x: _delegate.width - width - DpiSettings.scaling(12)
        y: DpiSettings.scaling(22)
        height: DpiSettings.scaling(20)

        Image {
            objectName: "found.connection"
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            source: _delegate.connectionIcon(_delegate.connectionType)
            sourceSize: Qt.size(width, height)
        }
    }
}
