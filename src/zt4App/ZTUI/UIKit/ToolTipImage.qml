import QtQuick
import QtQuick.Controls
import zt4App

// An icon that shows its text in a tip when tapped.
ImageButton {
    id: _button

    required property string text

    size: "xxs"
    type: "stroke-blue"
    onClicked: _tip.open()

    ToolTip {
        id: _tip

        x: _button.width
        y: _button.height
        width: DpiSettings.scaling(280)
        timeout: 10000
        contentItem: Text {
            text: _button.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: DpiSettings.fontScaling(14)
            color: Theme.colorTextPrimary
        }
        background: Rectangle {
            radius: DpiSettings.scaling(8)
            color: Theme.colorBackgroundBasic
            border.color: Theme.colorBrand
        }
    }
}
