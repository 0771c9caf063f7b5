import QtQuick
import QtQuick.Controls
import zt4App

// An icon that shows its text in a tip below and right of itself for 10 s when tapped.
ImageButton {
    id: _button

    required property string text

    size: "xxs"
    type: "stroke-blue"
    points: 0
    onClicked: _tip.show(_button.text, 10000)

    ZTToolTip {
        id: _tip

        objectName: "tooltipimage.tip"
        x: _button.width
        y: _button.height
    }
}
