import QtQuick
import QtQuick.Controls
import zt4App

// A marking code with its group separators made visible as green "{GS1}".
Label {
    id: _label

    property string markcode: ""

    wrapMode: Text.Wrap
    textFormat: Text.RichText
    font.pixelSize: 14
    color: Theme.colorTextPrimary
    // The code comes from a scanner: every character shows as itself, never as markup.
    text: markcode.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                  .replace(/\u001D/g, "<span style=\"color:" + Theme.colorGreen + "\">{GS1}</span>")
}
