import QtQuick
import QtQuick.Controls
import zt4App

// While a support engineer drives the screen: a red frame round the window, a tab with the
// access code and a cross that ends remote control, and a dot where the engineer's pointer is.
// Its lengths are plain pixels; it takes no presses but the cross's.
Item {
    id: _border

    property bool cursorVisible: false
    property int cursorX: 0
    property int cursorY: 0
    property string code: ""

    signal closeClicked

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Rectangle {
        width: _border.width
        height: 1
        color: Theme.colorRed
    }

    Rectangle {
        width: 1
        height: _border.height
        color: Theme.colorRed
    }

    Rectangle {
        y: _border.height - 1
        width: _border.width
        height: 1
        color: Theme.colorRed
    }

    Rectangle {
        x: _border.width - 1
        width: 1
        height: _border.height
        color: Theme.colorRed
    }

    RoundedRectangle {
        objectName: "remoteborder.tab"
        x: (_border.width - width) / 2
        width: 80
        height: 20
        bottomLeftRadius: 6
        bottomRightRadius: 6
        color: Theme.colorRed

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            height: parent.height

            Label {
                objectName: "remoteborder.code"
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: _border.code
            }

            ImageButton {
                objectName: "remoteborder.close"
                anchors.verticalCenter: parent.verticalCenter
                type: "clear"
                size: "xxs"
                source: "qrc:/icons/exit-white.svg"
                onClicked: _border.closeClicked()
            }
        }
    }

    Rectangle {
        objectName: "remoteborder.cursor"
        x: _border.cursorX - 5
        y: _border.cursorY - 5
        width: 10
        height: 10
        radius: 5
        color: Theme.colorRed
        opacity: 0.5
        visible: _border.cursorVisible
    }
}
