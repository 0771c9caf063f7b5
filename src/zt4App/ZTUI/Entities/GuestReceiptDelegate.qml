import QtQuick
import zt4App

// A small selectable tab of a guest's receipt.
Rectangle {
    id: _tab

    property bool isCurrent: ListView.isCurrentItem
    property string name: ""

    signal clicked

    width: DpiSettings.scaling(106)
    height: DpiSettings.scaling(32)
    radius: DpiSettings.scaling(12)
    color: isCurrent ? Theme.colorSelected : Theme.colorBackgroundBasic

    Text {
        objectName: "guest.name"
        x: DpiSettings.scaling(12)
        height: _tab.height
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.colorTextPrimary
        text: _tab.name
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _tab.clicked()
    }
}
