import QtQuick
import zt4App

// A marking code with each group separator (code 29) shown as a green "{GS1}", as plain texts.
Flow {
    id: _flow

    property string markcode: ""
    property int pixelSize: DpiSettings.fontScaling(14)
    readonly property var parts: markcode.split("\u001d")
    readonly property string shownText: parts.join("{GS1}")

    width: parent ? parent.width : 0

    Repeater {
        model: _flow.parts.length * 2 - 1

        Text {
            required property int index
            readonly property bool separator: index % 2 === 1

            width: Math.min(implicitWidth, _flow.width)
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            text: separator ? "{GS1}" : _flow.parts[index / 2]
            color: separator ? Theme.colorGreen : Theme.colorTextPrimary
            font.pixelSize: _flow.pixelSize
        }
    }
}
