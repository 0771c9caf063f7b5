import QtQuick
import zt4App

Column {
    id: _titleValueText

    required property string title
    required property string value
    property int valuePixelSize: 16
    property int titlePixelSize: 14
    property int valueWeight: Font.Medium
    property int titleWeight: Font.Normal

    spacing: DpiSettings.scaling(4)

    Text {
        font.pixelSize: _titleValueText.titlePixelSize
        font.weight: _titleValueText.titleWeight
        color: Theme.colorTextSecondary
        textFormat: Text.PlainText
        text: qsTr("%1:").arg(_titleValueText.title)
    }

    Text {
        font.pixelSize: _titleValueText.valuePixelSize
        font.weight: _titleValueText.valueWeight
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _titleValueText.value
    }
}
