import QtQuick
import zt4App

// A thin bar along the right or bottom edge of its parent that shows which part of a flickable is in view.
Rectangle {
    id: _indicator

    property int orientation: Qt.Vertical
    property real position: 0
    property real size: 0
    property alias active: _indicator.visible

    x: orientation === Qt.Vertical ? (parent ? parent.width : 0) - width : position
    y: orientation === Qt.Vertical ? position : (parent ? parent.height : 0) - height
    width: orientation === Qt.Vertical ? 2 : size
    height: orientation === Qt.Vertical ? size : 2
    radius: 1
    color: "#C4C4C4"

    // Showing fades the bar in; hiding is at once.
    onVisibleChanged: {
        _fade.stop()
        _fade.from = visible ? 0 : 1
        _fade.to = visible ? 1 : 0
        _fade.start()
    }

    OpacityAnimator {
        id: _fade

        target: _indicator
        duration: 250
    }
}
