import QtQuick
import zt4App

Rectangle {
    id: _presett

    required property var model

    signal clicked(var num)

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(46)
    radius: DpiSettings.scaling(12)
    border.width: 1
    border.color: Theme.colorStrokeLight
    color: "transparent"

    Row {
        id: _row

        anchors.fill: parent

        Repeater {
            id: _cells

            model: _presett.model

            Item {
                id: _cell

                required property var modelData
                required property int index

                objectName: "presett.cell" + index
                width: _row.width / _cells.count - 1
                height: _row.height

                Text {
                    anchors.centerIn: parent
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: _mouseArea.pressed ? Theme.colorBrand : Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: _cell.modelData.key
                }

                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    visible: _cell.index < _cells.count - 1
                    color: Theme.colorStrokeLight
                }

                MouseArea {
                    id: _mouseArea

                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _presett.clicked(_cell.modelData.value)
                }
            }
        }
    }
}
