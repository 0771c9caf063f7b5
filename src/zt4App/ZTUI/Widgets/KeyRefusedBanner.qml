import QtQuick
import zt4App

// Along the window's foot while the back office hands on another key as this terminal's: until the
// owner retires that key, nothing this terminal says reaches the point's other terminals.
Rectangle {
    id: _banner

    required property string text

    implicitHeight: _text.implicitHeight + DpiSettings.scaling(24)
    color: Theme.isDark ? Theme.colorRedDark : Theme.colorRedLightest

    Image {
        id: _icon

        x: DpiSettings.scaling(16)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(24)
        height: width
        sourceSize: Qt.size(width, height)
        source: _banner.visible ? "qrc:/icons/attention-orange.svg" : ""
    }

    Text {
        id: _text

        objectName: "main.key_refused_banner.text"
        anchors.left: _icon.right
        anchors.leftMargin: DpiSettings.scaling(12)
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(16)
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.isDark ? Theme.colorTextButton : Theme.colorRedDark
        // Laid out only while shown: hidden, the long text would be shaped and wrapped at start for
        // nothing, and again when the window takes its size.
        text: _banner.visible ? _banner.text : ""
    }
}
