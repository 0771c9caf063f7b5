import QtQuick
import zt4App

// One entry of a sidebar menu; a click reports its action.
Rectangle {
    id: _entry

    property string image: ""
    property string text: ""
    property string description: ""
    property string action: ""
    property bool isLargeIcon: false
    property color backgroundImageColor: Theme.colorBrand
    property bool isSelected: false
    readonly property bool hasDescription: description !== ""

    signal clicked(string action)

    width: parent ? parent.width : 0
    height: hasDescription ? DpiSettings.scaling(62) : DpiSettings.scaling(56)
    radius: DpiSettings.scaling(8)
    color: _area.pressed || isSelected ? Theme.colorSelected : "transparent"

    Row {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(12)
        width: _entry.width - x
        height: _entry.height - DpiSettings.scaling(24)
        spacing: DpiSettings.scaling(16)

        Rectangle {
            objectName: "setting.tile"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
            radius: DpiSettings.scaling(6)
            color: _entry.backgroundImageColor
            visible: !_entry.isLargeIcon

            Image {
                anchors.centerIn: parent
                width: DpiSettings.scaling(18)
                height: DpiSettings.scaling(18)
                source: _entry.image
                sourceSize: Qt.size(width, height)
            }
        }

        Image {
            objectName: "setting.largeIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
            visible: _entry.isLargeIcon
            source: _entry.image
            sourceSize: Qt.size(width, height)
        }

        Text {
            objectName: "setting.title"
            width: parent.width - DpiSettings.scaling(32) - parent.spacing - DpiSettings.scaling(12)
            height: parent.height
            visible: !_entry.hasDescription
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            text: _entry.text
        }

        Column {
            objectName: "setting.twoLines"
            width: parent.width - DpiSettings.scaling(32) - parent.spacing - DpiSettings.scaling(12)
            anchors.verticalCenter: parent.verticalCenter
            visible: _entry.hasDescription

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: _entry.text
            }

            Text {
                objectName: "setting.description"
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.colorTextSecondary
                text: _entry.description
            }
        }
    }

    MouseArea {
        id: _area

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _entry.clicked(_entry.action)
    }
}
