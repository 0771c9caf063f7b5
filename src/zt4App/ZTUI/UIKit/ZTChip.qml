import QtQuick
import zt4App

Item {
    id: _chip

    property string statusName: ""
    property int count: 0
    property color color
    property bool isCurrentItem: ListView.isCurrentItem

    signal clicked

    width: _content.implicitWidth + DpiSettings.scaling(32)
    height: parent ? parent.height : DpiSettings.scaling(40)

    Rectangle {
        anchors.fill: parent
        radius: DpiSettings.scaling(12)
        color: Theme.colorSelected
        border.width: DpiSettings.scaling(2)
        border.color: _chip.isCurrentItem ? Theme.colorBrand : "transparent"
    }

    Row {
        id: _content

        x: DpiSettings.scaling(16)
        height: _chip.height
        spacing: DpiSettings.scaling(8)

        Rectangle {
            objectName: "chip.dot"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(8)
            height: DpiSettings.scaling(8)
            radius: width / 2
            color: _chip.color
            visible: !Qt.colorEqual(_chip.color, "transparent")
        }

        Text {
            objectName: "chip.label"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            text: qsTr("%1 %2").arg(_chip.statusName).arg(_chip.count > -1 ? _chip.count : "")
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _chip.clicked()
    }
}
