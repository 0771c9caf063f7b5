import QtQuick
import QtQuick.Controls
import zt4App

ApplicationWindow {
    id: root

    width: 1280
    height: 800
    visible: true
    title: qsTr("Zentor Terminal")
    font.family: "Onest"

    ZTFonts {}

    Label {
        anchors.centerIn: parent
        text: qsTr("Zentor Terminal")
        font.pixelSize: 32
    }
}
