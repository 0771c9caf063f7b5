import QtQuick

// Paints its source (an image or another texture provider) in one colour: icons take the theme's
// tint. The shader is compiled with the build.
ShaderEffect {
    id: _overlay

    property var source: null
    property color color: "transparent"

    fragmentShader: "qrc:/shaders/coloroverlay.frag.qsb"
}
