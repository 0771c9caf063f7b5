import QtQuick

// A layer effect that lays a soft shadow of the item's shape under it, as far out as the layer's
// source rectangle reaches: layer.effect: ZTDropShadow {}. The shader is compiled with the build.
ShaderEffect {
    id: _shadow

    property var source: null
    property color color: "#90000000"
    // How far the shadow reaches beyond the item's shape, in pixels.
    property real radius: 12
    readonly property size spread: Qt.size(width > 0 ? _shadow.radius / 2 / width : 0,
                                           height > 0 ? _shadow.radius / 2 / height : 0)

    fragmentShader: "qrc:/shaders/dropshadow.frag.qsb"
}
