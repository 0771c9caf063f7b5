import QtQuick
import zt4App

// The frame of the login and PIN pages: the veiled background, the point's logo at the top
// and the product mark with the version at the bottom left.
Item {
    id: _backdrop

    // Only the login page counts taps on the product mark to open the service menu.
    property bool countTaps: false

    signal secretMenuCalled

    // Soft gradients only: a small picture, decoded at once and drawn scaled up smoothly. Its veil
    // (black at 2/3, and in the light theme a white haze over it) is baked into the picture, so
    // that a full frame blends one layer, not three.
    Image {
        objectName: "entry.background"
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: Theme.isDark ? "qrc:/icons/background-dark.png" : "qrc:/icons/background-light.png"
    }

    Image {
        objectName: "entry.logo"
        x: DpiSettings.scaling(40)
        y: DpiSettings.scaling(40)
        height: DpiSettings.scaling(88)
        fillMode: Image.PreserveAspectFit
        source: appCore.authPage ? appCore.authPage.logo : ""
    }

    Column {
        x: DpiSettings.scaling(40)
        y: _backdrop.height - height - DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(20)

        Image {
            width: DpiSettings.scaling(220)
            height: DpiSettings.scaling(28)
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
            source: DpiSettings.unscaled ? "qrc:/icons/drawn/zt-logo-terminal-220x28.png" : "qrc:/icons/logo/zt-logo-terminal.svg"
            sourceSize: Qt.size(width, height)

            ZTClickCounter {
                objectName: "entry.clickCounter"
                anchors.fill: parent
                enabled: _backdrop.countTaps
                onTriggered: _backdrop.secretMenuCalled()
            }
        }

        Text {
            objectName: "entry.version"
            font.pixelSize: 14
            color: Theme.isDark ? Theme.colorTextCaption : Theme.colorTextButton
            textFormat: Text.PlainText
            text: qsTr("Версия приложения %1").arg(appCore.authPage ? appCore.authPage.shortVersionString : "")
        }
    }
}
