import QtQuick
import zt4App

Rectangle {
    id: _cursor

    property bool isError: false
    readonly property bool hostShowsCursor: parent ? parent.cursorVisible === true : false

    width: 1
    height: 12
    color: isError ? Theme.colorRed : Theme.colorBrand
    visible: false

    SequentialAnimation {
        running: _cursor.hostShowsCursor
        loops: Animation.Infinite
        onStopped: _cursor.visible = false

        PropertyAction { target: _cursor; property: "visible"; value: true }
        PauseAnimation { duration: 600 }
        PropertyAction { target: _cursor; property: "visible"; value: false }
        PauseAnimation { duration: 600 }
    }
}
