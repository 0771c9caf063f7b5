import QtQuick
import zt4App

Rectangle {
    id: _imageButton

    property alias size: _size.state
    property alias type: _type.state
    property color enabledColor: Theme.colorBackgroundBasic
    property color pressedColor: Theme.colorBackgroundMain
    property color disabledColor: Theme.colorBackgroundBasic
    property double imageWidth: 0
    property double imageHeight: 0
    property bool coloredImage: false
    property color colorImage: Theme.colorBrand
    property bool isEffect: false
    required property string source
    property int points: 0
    property string pointsType: "dot"
    property color pointsColor: Theme.colorRed
    readonly property alias isPressed: _mouseArea.pressed

    signal clicked(var mouse)

    width: 48
    height: 48
    radius: 8
    color: !enabled ? disabledColor : _mouseArea.containsPress ? pressedColor : enabledColor
    layer.enabled: isEffect && UiSettings.isEnabledEffects
    // Room around the button for its shadow.
    layer.sourceRect: Qt.rect(-12, -12, width + 24, height + 24)
    layer.effect: ZTDropShadow {
        radius: 12
        color: "#90000000"
    }

    Item {
        id: _iconBox

        x: _imageButton.width / 2 - width / 2
        y: _imageButton.height / 2 - height / 2
        width: _imageButton.imageWidth
        height: _imageButton.imageHeight

        Image {
            id: _icon

            anchors.fill: parent
            source: _imageButton.source
            mipmap: true
            antialiasing: true
            autoTransform: true
            sourceSize: Qt.size(width, height)

            // The tints are made only while they show: many buttons never show them.
            Loader {
                anchors.fill: parent
                active: _imageButton.coloredImage && _mouseArea.containsPress
                sourceComponent: ZTColorOverlay {
                    source: _icon
                    color: _imageButton.colorImage
                }
            }

            ZTNotifyDot {
                x: _icon.width - 7
                y: -2
                z: 50
                type: _imageButton.pointsType
                points: _imageButton.points
                color: _imageButton.pointsColor
            }
        }

        Loader {
            anchors.fill: parent
            active: !Theme.isDark && _imageButton.coloredImage
            sourceComponent: ZTColorOverlay {
                source: _icon
                color: Theme.colorIconPrimary
            }
        }
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        onClicked: mouse => _imageButton.clicked(mouse)
    }

    StateGroup {
        id: _type

        states: [
            State {
                name: "primary"
                PropertyChanges {
                    target: _imageButton
                    enabledColor: Theme.colorBackgroundPrimary
                    pressedColor: Theme.colorBackgroundSecondary
                    disabledColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "primary-blue"
                PropertyChanges {
                    target: _imageButton
                    enabledColor: Theme.colorBrand
                    pressedColor: Theme.colorBrandDark
                    disabledColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "clear"
                PropertyChanges {
                    target: _imageButton
                    enabledColor: "transparent"
                    pressedColor: "transparent"
                    disabledColor: "transparent"
                }
            },
            State {
                name: "stroke-blue"
                PropertyChanges {
                    target: _imageButton
                    enabledColor: "transparent"
                    pressedColor: "transparent"
                    disabledColor: "transparent"
                    coloredImage: true
                    colorImage: Theme.colorBrand
                }
            },
            State {
                name: "system"
                PropertyChanges {
                    target: _imageButton
                    enabledColor: Theme.colorBackgroundMain
                    pressedColor: Theme.colorBackgroundMain
                    disabledColor: Theme.colorBackgroundBasic
                    coloredImage: true
                    colorImage: Theme.colorBrand
                }
            }
        ]
    }

    StateGroup {
        id: _size

        state: "m"
        states: [
            State {
                name: "xl"
                PropertyChanges { target: _imageButton; width: 64; height: 64; imageWidth: 24; imageHeight: 24 }
            },
            State {
                name: "l"
                PropertyChanges { target: _imageButton; width: 56; height: 56; imageWidth: 24; imageHeight: 24 }
            },
            State {
                name: "m"
                PropertyChanges { target: _imageButton; width: 48; height: 48 }
            },
            State {
                name: "s"
                PropertyChanges { target: _imageButton; width: 40; height: 40; imageWidth: 20; imageHeight: 20 }
            },
            State {
                name: "xs"
                PropertyChanges { target: _imageButton; width: 32; height: 32; imageWidth: 20; imageHeight: 20 }
            },
            State {
                name: "xxs"
                PropertyChanges { target: _imageButton; width: 20; height: 20; imageWidth: 20; imageHeight: 20 }
            },
            State {
                name: "xxxs"
                PropertyChanges { target: _imageButton; width: 16; height: 16; imageWidth: 16; imageHeight: 16 }
            }
        ]
    }
}
