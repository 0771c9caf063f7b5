import QtQuick
import zt4App

// One sub-category tile: the category's own colours, or the house orange when it has none.
Rectangle {
    id: _tile

    property string name: ""
    property string icon: ""
    property string iconColor: ""
    property string backgroundColor: ""
    property bool isCurrent: false
    readonly property color textColor: iconColor !== "" ? iconColor : "#F36E0E"

    signal clicked

    width: _content.width + DpiSettings.scaling(48)
    height: DpiSettings.scaling(56)
    radius: DpiSettings.scaling(12)
    color: backgroundColor !== "" ? backgroundColor : "#FAE3D2"
    border.width: isCurrent ? 2 : 0
    border.color: textColor

    Row {
        id: _content

        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(12)
        height: DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Item {
            width: DpiSettings.scaling(32)
            height: width
            visible: _tile.icon !== ""

            Image {
                id: _icon

                anchors.fill: parent
                source: _tile.icon
                sourceSize: Qt.size(width, height)
            }
            Loader {
                anchors.fill: parent
                active: UiSettings.isEnabledEffects && _tile.icon !== ""
                sourceComponent: ZTColorOverlay {
                    source: _icon
                    color: _tile.textColor
                }
            }
        }
        Text {
            objectName: "categorydelegate.name"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: _tile.name
            color: _tile.textColor
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _tile.clicked()
    }
}
