import QtQuick
import zt4App

ImageButton {
    id: _statusConnect

    required property bool httpConnected
    required property bool mqttEnabled
    required property bool mqttConnected

    size: "xl"
    source: !mqttEnabled ? (httpConnected ? "qrc:/icons/connect/connect-cloud.svg"
                                          : "qrc:/icons/connect/disconnect-cloud.svg")
          : httpConnected ? (mqttConnected ? "qrc:/icons/connect/connect-cloud-connect-mqtt.svg"
                                           : "qrc:/icons/connect/connect-cloud-disconnect-mqtt.svg")
                          : (mqttConnected ? "qrc:/icons/connect/disconnect-cloud-connect-mqtt.svg"
                                           : "qrc:/icons/connect/disconnect-cloud-disconnect-mqtt.svg")
}
