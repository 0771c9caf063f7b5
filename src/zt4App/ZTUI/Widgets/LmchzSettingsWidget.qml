import QtQuick
import zt4App

// The settings page's panel of the local marking modules: a frame around their list.
Rectangle {
    id: _widget

    property var model: []

    signal initClicked(int legalEntityId)

    anchors.fill: parent
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    LmchzView {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        width: _widget.width - DpiSettings.scaling(48)
        height: _widget.height - DpiSettings.scaling(24)
        model: _widget.model
        onInitClicked: legalEntityId => _widget.initClicked(legalEntityId)
    }
}
