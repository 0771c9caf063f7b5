import QtQuick
import QtQuick.Controls
import zt4App

// The kit's tip: a fixed-width box with wrapped text and a square top-left corner.
ToolTip {
    id: _toolTip

    width: DpiSettings.scaling(280)
    height: _label.height
    padding: 0
    clip: false

    background: RoundedRectangle {
        topLeftRadius: 0
        topRightRadius: DpiSettings.scaling(12)
        bottomLeftRadius: DpiSettings.scaling(12)
        bottomRightRadius: DpiSettings.scaling(12)
        borderWidth: 1
        borderColor: Theme.colorBrand
        color: Theme.colorBackgroundFieldComment
    }

    contentItem: Item {
        Label {
            id: _label

            objectName: "zttooltip.label"
            width: DpiSettings.scaling(280)
            padding: DpiSettings.scaling(12)
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: Theme.colorTextPrimary
            // Tips carry comments and names typed by people.
            textFormat: Text.PlainText
            text: _toolTip.text
        }
    }
}
