import QtQuick
import QtQuick.Controls
import zt4App

// One key of the on-screen keyboard. It acts on the press, so a key answers the moment it is touched.
Rectangle {
    id: _keyboardButton

    property string text: ""
    property string icon: ""
    property alias type: _type.state
    property color backgroundColor: Theme.colorBackgroundPrimary
    readonly property alias isPressed: _mouseArea.containsPress

    signal clicked
    signal doubleClicked
    signal pressAndHold
    signal released

    width: 25
    height: 55
    radius: 8
    color: _mouseArea.containsPress ? Theme.colorBrand : backgroundColor

    Label {
        anchors.fill: parent
        visible: _keyboardButton.text !== ""
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: 16
        color: Theme.colorTextPrimary
        text: _keyboardButton.text
    }

    Image {
        anchors.centerIn: parent
        width: 24
        height: 24
        visible: _keyboardButton.icon !== ""
        sourceSize: Qt.size(24, 24)
        source: _keyboardButton.icon
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: _keyboardButton.clicked()
        onDoubleClicked: _keyboardButton.doubleClicked()
        onPressAndHold: _keyboardButton.pressAndHold()
        onReleased: _keyboardButton.released()
        // A press taken over by a flick or a closing popup ends too: a held key stops repeating.
        onCanceled: _keyboardButton.released()
    }

    StateGroup {
        id: _type

        state: "primary"
        states: [
            State {
                name: "primary"
                PropertyChanges { target: _keyboardButton; backgroundColor: Theme.colorBackgroundPrimary }
            },
            State {
                name: "second"
                PropertyChanges { target: _keyboardButton; backgroundColor: Theme.colorBackgroundAdditive }
            }
        ]
    }
}
