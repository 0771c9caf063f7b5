import QtQuick
import zt4App

// Of Qt Quick's items only: the login page's buttons carry it, and its first frame needs none of
// Qt's controls.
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

        // The count on its pill, the pill a little wider than the room the count takes.
        Item {
            readonly property string text: _count.text

            implicitWidth: _count.contentWidth + 5
            implicitHeight: _count.contentHeight + 6

            Rectangle {
                width: _count.contentWidth + 10
                height: _count.contentHeight + 2
                radius: height / 2
                color: _notifyDot.color
                border.width: 1
                border.color: Theme.colorTextButton
            }
            Text {
                id: _count

                x: 5
                y: 1
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: Theme.colorTextButton
                textFormat: Text.PlainText
                text: _notifyDot.points > 99 ? "99+" : String(_notifyDot.points)
            }
        }
    }
}
