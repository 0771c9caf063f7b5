import QtQuick
import zt4App

Rectangle {
    id: _badge

    // Looks by kind and size as plain bindings rather than state groups: a badge's dozen states and
    // their changes were objects made with every order card as the list scrolls.
    property string type: "secondary"
    property string size: "l"
    property alias view: _badge.size
    property string beforeIcon: ""
    property string afterIcon: ""
    property string text: "Badges"
    property int iconSize: size === "l" ? DpiSettings.scaling(16)
                         : size === "m" || size === "s" || size === "xs" ? DpiSettings.scaling(12) : DpiSettings.scaling(24)
    property int pixelSize: size === "l" ? 14
                          : size === "m" ? 12
                          : size === "s" || size === "xs" ? 10 : 18
    property int spacing: size === "l" ? DpiSettings.scaling(6)
                        : size === "m" || size === "s" || size === "xs" ? DpiSettings.scaling(4) : DpiSettings.scaling(12)
    property int margin: size === "l" || size === "m" ? DpiSettings.scaling(12)
                       : size === "s" || size === "xs" ? DpiSettings.scaling(8) : DpiSettings.scaling(24)
    property color textColor: type === "system" || type === "info" ? Theme.colorTextPrimary : Theme.colorTextButton
    readonly property real contentWidth: 2 * margin + _row.width

    width: contentWidth
    height: size === "l" ? DpiSettings.scaling(32)
          : size === "m" ? DpiSettings.scaling(24)
          : size === "s" ? DpiSettings.scaling(16)
          : size === "xs" ? DpiSettings.scaling(12) : 0
    radius: height / 2
    color: type === "primary" ? Theme.colorBrand
         : type === "secondary" ? Theme.colorGreen
         : type === "attention" ? Theme.colorRed
         : type === "warning" ? Theme.colorOrange
         : type === "system" ? Theme.colorBackgroundMain
         : type === "selected" ? Theme.colorSelected
         : type === "info" ? Theme.colorBackgroundAdditive
         : type === "default" ? Theme.colorBackgroundLight : Theme.colorBrand
    border.width: DpiSettings.scaling(0)
    border.color: Theme.colorBrand

    Row {
        id: _row

        x: _badge.width / 2 - width / 2
        y: _badge.height / 2 - height / 2
        spacing: _badge.spacing

        Item {
            width: _badge.iconSize
            height: _badge.iconSize
            anchors.verticalCenter: parent.verticalCenter
            visible: _badge.beforeIcon !== ""

            // Most badges have no icon: the picture and its tint are made only for one that shows.
            Loader {
                anchors.fill: parent
                active: _badge.beforeIcon !== "" && _badge.visible
                sourceComponent: Item {
                    Image {
                        id: _beforeImage

                        anchors.fill: parent
                        source: _badge.beforeIcon
                        fillMode: Image.PreserveAspectFit
                        sourceSize: Qt.size(width, height)
                    }
                    ZTColorOverlay {
                        anchors.fill: _beforeImage
                        source: _beforeImage
                        color: Theme.colorTextButton
                    }
                }
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: _badge.pixelSize
            color: _badge.textColor
            textFormat: Text.PlainText
            text: _badge.text
        }

        Item {
            width: _badge.iconSize
            height: _badge.iconSize
            anchors.verticalCenter: parent.verticalCenter
            visible: _badge.afterIcon !== ""

            // Most badges have no icon: the picture and its tint are made only for one that shows.
            Loader {
                anchors.fill: parent
                active: _badge.afterIcon !== "" && _badge.visible
                sourceComponent: Item {
                    Image {
                        id: _afterImage

                        anchors.fill: parent
                        source: _badge.afterIcon
                        fillMode: Image.PreserveAspectFit
                        sourceSize: Qt.size(width, height)
                    }
                    ZTColorOverlay {
                        anchors.fill: _afterImage
                        source: _afterImage
                        color: Theme.colorTextButton
                    }
                }
            }
        }
    }
}
