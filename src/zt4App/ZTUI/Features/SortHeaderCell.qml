import QtQuick
import zt4App

// One column title of a table header with its sort arrow. The arrow keeps the direction of its own
// column's last request, ascending first, whatever the other columns ask.
Item {
    id: _cell

    required property var entry
    property bool centred: false
    property bool isSort: false

    signal sortRequested(string key, bool ascending)

    Row {
        x: _cell.centred ? (_cell.width - width) / 2 : DpiSettings.scaling(4)
        anchors.verticalCenter: parent.verticalCenter
        spacing: DpiSettings.scaling(4)

        Text {
            objectName: "sortheadercell.title"
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: _cell.entry.text
        }

        Image {
            objectName: "sortheadercell.arrow"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(18)
            height: DpiSettings.scaling(18)
            visible: _cell.entry.sorting
            smooth: true
            source: "qrc:/icons/arrow-down-gray.svg"
            sourceSize: Qt.size(width, height)
            rotation: _cell.isSort ? 180 : 0

            Behavior on rotation {
                NumberAnimation { duration: 150 }
            }

            MouseArea {
                objectName: "sortheadercell.press"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    _cell.isSort = !_cell.isSort
                    _cell.sortRequested(_cell.entry.key, _cell.isSort)
                }
            }
        }
    }
}
