import QtQuick
import Qt5Compat.GraphicalEffects
import zt4App

// The dim layer of the kit's modal dialogs: translucent black over a blur of the window.
Item {
    id: _modalBackground

    property var backgroundItem: null

    FastBlur {
        id: _blur

        anchors.fill: parent
        source: _modalBackground.backgroundItem ? _modalBackground.backgroundItem : null
        radius: DpiSettings.scaling(48)
        enabled: UiSettings.isEnabledEffects
        visible: UiSettings.isEnabledEffects && _modalBackground.backgroundItem !== null
    }

    Rectangle {
        anchors.fill: parent
        color: "#AA000000"
    }
}
