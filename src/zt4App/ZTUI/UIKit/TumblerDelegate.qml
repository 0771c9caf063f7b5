import QtQuick
import QtQuick.Controls
import zt4App

// One two-digit value of a tumbler column.
Label {
    id: _tumblerDelegate

    required property int currentIndex
    required property int index

    signal clicked
    signal pressed

    width: DpiSettings.scaling(36)
    height: DpiSettings.scaling(36)
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.PlainText
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: 24
    color: index === currentIndex ? Theme.colorTextPrimary : Theme.colorTextDisable
    text: index < 10 ? "0%1".arg(index) : String(index)

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _tumblerDelegate.clicked()
        onPressed: _tumblerDelegate.pressed()
    }
}
