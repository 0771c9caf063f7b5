import QtQuick
import zt4App

// One line of the benchmark's result table, or its header line.
Item {
    id: _line

    property bool isHeader: false
    property string name: ""
    property string dbScore: ""
    property string calcScore: ""
    property string listScore: ""
    property string fullScore: ""

    function reset() {
        dbScore = "0"
        calcScore = "0"
        listScore = "0"
        fullScore = "0"
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(32)

    Row {
        width: _line.width
        height: _line.height
        spacing: DpiSettings.scaling(43)

        Item {
            width: DpiSettings.scaling(120)
            height: DpiSettings.scaling(32)

            Text {
                objectName: "test.name"
                anchors.fill: parent
                visible: !_line.isHeader
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                text: _line.name
            }
        }

        Repeater {
            model: [_line.dbScore, _line.calcScore, _line.listScore, _line.fullScore]

            Text {
                required property var modelData
                required property int index

                objectName: "test.score" + index
                width: DpiSettings.scaling(70)
                height: DpiSettings.scaling(32)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                text: modelData
            }
        }
    }
}
