import QtQuick
import QtQuick.Controls
import zt4App

// A title followed by its values, comma-separated, wrapping whole values onto new lines.
Flow {
    id: _flow

    property string title: ""
    property alias model: _values.model
    readonly property alias count: _values.count

    width: parent ? parent.width : 0
    spacing: DpiSettings.scaling(2)

    Label {
        font.pixelSize: 16
        font.weight: Font.Medium
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _flow.title
    }

    Repeater {
        id: _values

        delegate: Label {
            required property var modelData
            required property int index

            // A value longer than the row wraps inside it instead of running past its edge.
            width: Math.min(implicitWidth, _flow.width)
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.Medium
            color: Theme.colorTextSecondary
            // Composition and allergens come from the back office.
            textFormat: Text.PlainText
            text: String(modelData) + (index < _values.count - 1 ? "," : "")
        }
    }
}
