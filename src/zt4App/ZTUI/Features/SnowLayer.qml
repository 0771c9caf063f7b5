import QtQuick
import zt4App

// The winter snow over the window: flakes fade in and out with the winter design, and their one
// movement timer stops a while after the design is switched off, so a summer terminal moves nothing.
Item {
    id: _snow

    property bool active: false
    property int flakeCount: 40
    // How long the flakes keep moving (while they fade out) once the design is off.
    property int stopDelay: 30000
    readonly property bool moving: _move.running
    readonly property int flakes: _flakes.count

    function restartFlake(flake) {
        flake.x = Math.random() * _snow.width
        flake.y = -16
        flake.dx = (Math.random() - 0.5) * 3
        flake.dy = _snow.height / 10 / 60
    }

    Component.onCompleted: {
        if (_snow.active)
            _move.start()
    }
    onActiveChanged: {
        if (_snow.active) {
            _stop.stop()
            _move.start()
        } else {
            _stop.restart()
        }
    }

    Repeater {
        id: _flakes

        model: _snow.flakeCount

        delegate: Rectangle {
            id: _flake

            required property int index
            property real dx: (Math.random() - 0.5) * 3
            property real dy: _snow.height / 10 / 60
            readonly property int fade: 5000 + Math.random() * 30000

            objectName: "snow.flake"
            x: Math.random() * _snow.width
            y: Math.random() * _snow.height
            width: 5 + Math.random() * 15
            height: width
            color: "transparent"
            opacity: _snow.active ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: _flake.fade
                }
            }

            Image {
                anchors.fill: parent
                opacity: 0.5
                sourceSize: Qt.size(16, 16)
                source: "qrc:/icons/snowflake-white.svg"
            }
        }
    }

    Timer {
        id: _move

        interval: 50
        repeat: true
        onTriggered: {
            for (let i = 0; i < _flakes.count; ++i) {
                const flake = _flakes.itemAt(i)
                if (!flake)
                    continue
                flake.x += flake.dx
                flake.y += flake.dy
                if (flake.y > _snow.height)
                    _snow.restartFlake(flake)
            }
        }
    }

    Timer {
        id: _stop

        interval: _snow.stopDelay
        onTriggered: _move.stop()
    }
}
