import QtQuick

// A layer effect that keeps the layer inside a rounded rectangle of the item's size:
// layer.effect: ZTRoundMask { radius: ... }. The shader is compiled with the build.
ShaderEffect {
    id: _mask

    property var source: null
    property real radius: 0
    readonly property size itemSize: Qt.size(width, height)

    fragmentShader: "qrc:/shaders/roundmask.frag.qsb"
}
