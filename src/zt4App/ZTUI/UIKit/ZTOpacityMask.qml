import QtQuick

// A layer effect that keeps the layer where its mask item is opaque:
// layer.effect: ZTOpacityMask { maskSource: someShape }. The mask is drawn at the item's size.
// The shader is compiled with the build.
ShaderEffect {
    id: _mask

    property var source: null
    property Item maskItem: null
    readonly property var maskSource: ShaderEffectSource {
        sourceItem: _mask.maskItem
        hideSource: true
    }

    // The mask must sit in the scene to be drawn into its texture.
    onMaskItemChanged: if (maskItem) maskItem.parent = _mask

    fragmentShader: "qrc:/shaders/opacitymask.frag.qsb"
}
