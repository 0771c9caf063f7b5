import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root

    width: 1280
    height: 800
    visible: true
    title: qsTr("Zentor Terminal")

    Label {
        anchors.centerIn: parent
        text: qsTr("Zentor Terminal")
        font.pixelSize: 32
    }
}
