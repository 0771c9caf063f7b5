import QtQuick
import QtQuick.Controls
import zt4App

Loader {
    id: _notifyDot

    property string type: "label"
    property int points: 0
    property color color: Theme.colorRed

    visible: points > 0
    // Most buttons carry no count: the label is made only for one.
    active: points > 0
    sourceComponent: type === "dot" ? _dotComponent : _labelComponent

    Component {
        id: _dotComponent

        Item {
            width: 7
            height: 8

            Rectangle {
                x: 1
                y: 2
                width: 6
                height: 6
                radius: height / 2
                color: _notifyDot.color
            }
        }
    }

    Component {
        id: _labelComponent

        Label {
            leftPadding: 5
            topPadding: 1
            bottomPadding: 5
            rightPadding: 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: DpiSettings.fontScaling(10)
            font.weight: Font.DemiBold
            color: Theme.colorTextButton
            textFormat: Text.PlainText
            text: _notifyDot.points > 99 ? "99+" : String(_notifyDot.points)
            background: Rectangle {
                width: parent.contentWidth + 10
                height: parent.contentHeight + 2
                radius: height / 2
                color: _notifyDot.color
                border.width: 1
                border.color: Theme.colorTextButton
            }
        }
    }
}
