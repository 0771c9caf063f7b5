import QtQuick
import QtQuick.Controls
import zt4App

// A caption tab; the current one is underlined in the brand colour.
TabButton {
    id: _tabButton

    required property bool isCurrent

    width: implicitWidth
    leftPadding: DpiSettings.scaling(12)
    rightPadding: DpiSettings.scaling(12)
    font.pixelSize: 14

    contentItem: Label {
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font: _tabButton.font
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _tabButton.text
    }

    background: Item {
        Rectangle {
            objectName: "zttabbutton.underline"
            y: parent.height - 2
            width: parent.width
            height: 2
            color: _tabButton.isCurrent ? Theme.colorBrand : Theme.colorStrokeLight
        }
    }
}
