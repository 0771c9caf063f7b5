import QtQuick
import zt4App

// The dim layer of the kit's modal dialogs: translucent black over a blur of the window.
Item {
    id: _modalBackground

    property var backgroundItem: null

    ShaderEffect {
        id: _blur

        readonly property var source: _snapshot
        readonly property size texel: Qt.size(1 / _snapshot.textureSize.width, 1 / _snapshot.textureSize.height)

        anchors.fill: parent
        visible: UiSettings.isEnabledEffects && _modalBackground.backgroundItem !== null
        fragmentShader: "qrc:/shaders/blur.frag.qsb"

        // The window drawn at an eighth of its size: a few taps of the blur then spread it wide.
        ShaderEffectSource {
            id: _snapshot

            anchors.fill: parent
            sourceItem: _blur.visible ? _modalBackground.backgroundItem : null
            textureSize: Qt.size(Math.max(1, Math.ceil(width * 6 / DpiSettings.scaling(48))),
                                 Math.max(1, Math.ceil(height * 6 / DpiSettings.scaling(48))))
            visible: false
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#AA000000"
    }
}
