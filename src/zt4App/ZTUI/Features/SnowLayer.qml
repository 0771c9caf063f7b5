import QtQuick
import zt4App

// The winter snow over the window: flakes fade in and out with the winter design, and their one
// movement timer stops a while after the design is switched off, so a summer terminal moves nothing.
// Every step redraws the whole window, so the one timer also does the fades (no animation drives
// frames at the display's rate), and it rests while the window is not shown.
Item {
    id: _snow

    property bool active: false
    property int flakeCount: 40
    // How long the flakes keep moving (while they fade out) once the design is off.
    property int stopDelay: 30000
    // One step of the flakes; their speed a second does not depend on it.
    property int tick: 200
    readonly property bool moving: _move.running
    readonly property int flakes: _flakes.count
    // Moving, as far as the design goes; the timer runs only while the window is also shown.
    property bool _stepping: false
    readonly property bool _windowShown: Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized
    property var _flakeItems: []

    function restartFlake(flake) {
        flake.x = Math.random() * _snow.width
        flake.y = -16
        flake.dx = (Math.random() - 0.5) * 3
        flake.dy = _snow.height / 10 / 60
    }

    function step() {
        const scale = _snow.tick / 50
        // The flakes kept as the repeater made them: asking it for each flake made a method object
        // for the collector every time, five times a second.
        const flakes = _snow._flakeItems
        for (let i = 0; i < flakes.length; ++i) {
            const flake = flakes[i]
            // Fading out ends within the stop delay, so no flake is left half shown when the timer stops.
            if (_snow.active)
                flake.opacity = Math.min(1, flake.opacity + _snow.tick / flake.fade)
            else
                flake.opacity = Math.max(0, flake.opacity - _snow.tick / Math.min(flake.fade, _snow.stopDelay))
            if (flake.opacity <= 0)
                continue
            flake.x += flake.dx * scale
            flake.y += flake.dy * scale
            if (flake.y > _snow.height)
                _snow.restartFlake(flake)
        }
    }

    Component.onCompleted: {
        if (_snow.active)
            _snow._stepping = true
    }
    onActiveChanged: {
        if (_snow.active) {
            _stop.stop()
            _snow._stepping = true
        } else {
            _stop.restart()
        }
    }

    Repeater {
        id: _flakes

        model: _snow.flakeCount
        onItemAdded: (index, item) => _snow._flakeItems.push(item)
        onItemRemoved: (index, item) => {
            const at = _snow._flakeItems.indexOf(item)
            if (at >= 0)
                _snow._flakeItems.splice(at, 1)
        }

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
            opacity: 0
            visible: opacity > 0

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

        interval: _snow.tick
        repeat: true
        running: _snow._stepping && _snow._windowShown
        onTriggered: _snow.step()
    }

    Timer {
        id: _stop

        interval: _snow.stopDelay
        onTriggered: _snow._stepping = false
    }
}
