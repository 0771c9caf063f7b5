import QtQuick
import QtQuick.Controls
import zt4App

// A radio button whose tap only reports the click: the screen decides what is checked.
RadioButton {
    id: _radio

    property color textColor: Theme.colorTextPrimary
    property color checkedColor: Theme.colorGreen
    property color uncheckedColor: Theme.colorStrokeLight
    property bool mirror: false
    property alias type: _type.state

    checkable: false
    spacing: 0

    indicator: Rectangle {
        id: _ring

        x: _radio.mirror ? 0 : _radio.width - width
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(24)
        height: DpiSettings.scaling(24)
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: _radio.checked ? _radio.checkedColor : _radio.uncheckedColor

        Rectangle {
            anchors.centerIn: parent
            width: DpiSettings.scaling(12)
            height: DpiSettings.scaling(12)
            radius: width / 2
            color: _radio.checkedColor
            visible: _radio.checked
        }
    }

    contentItem: Label {
        leftPadding: _radio.mirror ? _ring.width + _radio.spacing : 0
        rightPadding: _radio.mirror ? 0 : _ring.width + _radio.spacing
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: _radio.textColor
        font: _radio.font
        textFormat: Text.PlainText
        text: _radio.text
    }

    // Every tap only reports the click; the screen sets `checked` itself.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _radio.clicked()
    }

    StateGroup {
        id: _type

        state: "secondary"
        states: [
            State {
                name: "primary"
                PropertyChanges { target: _radio; checkedColor: Theme.colorBrand; uncheckedColor: Theme.colorStrokeLight }
            },
            State {
                name: "secondary"
                PropertyChanges { target: _radio; checkedColor: Theme.colorGreen; uncheckedColor: Theme.colorStrokeLight }
            }
        ]
    }
}
