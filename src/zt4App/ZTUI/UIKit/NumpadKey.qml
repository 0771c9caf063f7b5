import QtQuick
import zt4App

// A round key of the numpad: ring, fill while pressed and the key's text.
Item {
    id: _key

    property string text: ""
    property bool attention: false
    property bool acceptsTaps: true
    property bool showText: true

    signal tapped

    // An implicit size, not a set one: the numpad's grid takes a cell's size from it, and one it
    // squeezed once would otherwise keep the key at nothing, where no tap reaches it.
    implicitWidth: DpiSettings.scaling(64)
    implicitHeight: DpiSettings.scaling(64)

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        border.width: 1
        border.color: _key.attention ? Theme.colorRed : _mouseArea.pressed ? Theme.colorBrand : Theme.colorTextSecondary
        color: _mouseArea.pressed ? Theme.colorBrand : "transparent"

        Behavior on color {
            ColorAnimation { duration: 100 }
        }
    }

    Text {
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        visible: _key.showText
        font.pixelSize: 24
        color: _key.attention ? Theme.colorRed : _mouseArea.pressed ? Theme.colorTextButton : Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _key.text
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        enabled: _key.acceptsTaps
        cursorShape: Qt.PointingHandCursor
        onClicked: _key.tapped()
    }
}
