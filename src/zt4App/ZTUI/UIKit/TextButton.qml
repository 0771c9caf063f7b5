import QtQuick
import zt4App

Rectangle {
    id: _button

    property alias type: _type.state
    property alias size: _size.state
    property string text: "Button"
    property string beforeIcon: ""
    property string afterIcon: ""
    property string afterText: ""
    property string fontFamily: "Onest"
    property int fontWeight: 700
    property color enabledColor: Theme.colorBrand
    property color pressedColor: Theme.colorBrandDark
    property color disabledColor: Theme.colorBackgroundAdditive
    property color enabledBorderColor: Theme.colorBrand
    property color disabledBorderColor: "#717171"
    property color enabledTextColor: Theme.colorTextButton
    property color pressedTextColor: Theme.colorTextButton
    property color disabledTextColor: Theme.colorTextDisable
    property int iconSize: DpiSettings.scaling(24)
    property int pixelSize: 18
    property int spacing: DpiSettings.scaling(12)
    property int margin: DpiSettings.scaling(24)
    readonly property real contentWidth: 2 * margin + _itemsRow.width
    readonly property bool pressed: _mouseArea.containsPress
    readonly property color currentTextColor: !enabled ? disabledTextColor
                                                       : pressed ? pressedTextColor : enabledTextColor

    signal clicked

    width: contentWidth
    radius: DpiSettings.scaling(12)
    color: !enabled ? disabledColor : pressed ? pressedColor : enabledColor
    border.width: DpiSettings.scaling(0)
    border.color: enabled ? enabledBorderColor : disabledBorderColor
    activeFocusOnTab: true

    Row {
        id: _itemsRow

        x: _button.width / 2 - width / 2
        y: _button.height / 2 - height / 2
        spacing: _button.spacing

        Item {
            id: _leftImageItem

            width: _button.iconSize
            height: _button.iconSize
            anchors.verticalCenter: parent.verticalCenter
            visible: _button.beforeIcon !== ""

            // Most buttons have no icon: the picture and its tint are made only for one that shows.
            Loader {
                anchors.fill: parent
                active: _button.beforeIcon !== "" && _button.visible
                sourceComponent: _tintedIcon
                onLoaded: item.source = Qt.binding(function () { return _button.beforeIcon })
            }
        }

        Text {
            id: _buttonText

            anchors.verticalCenter: parent.verticalCenter
            font.family: _button.fontFamily
            font.pixelSize: _button.pixelSize
            font.weight: _button.fontWeight
            color: _button.currentTextColor
            textFormat: Text.PlainText
            text: _button.text
        }

        Item {
            id: _rightImageItem

            width: _button.iconSize
            height: _button.iconSize
            anchors.verticalCenter: parent.verticalCenter
            visible: _button.afterIcon !== ""

            // Most buttons have no icon: the picture and its tint are made only for one that shows.
            Loader {
                anchors.fill: parent
                active: _button.afterIcon !== "" && _button.visible
                sourceComponent: _tintedIcon
                onLoaded: item.source = Qt.binding(function () { return _button.afterIcon })
            }
        }
    }

    Text {
        id: _afterText

        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(16)
        height: _button.height
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 16
        font.weight: Font.Medium
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _button.afterText
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _button.forceActiveFocus()
            _button.clicked()
        }
    }

    Component {
        id: _tintedIcon

        Item {
            property alias source: _icon.source

            Image {
                id: _icon

                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                sourceSize: Qt.size(width, height)
            }
            ZTColorOverlay {
                anchors.fill: _icon
                source: _icon
                color: _button.currentTextColor
            }
        }
    }

    StateGroup {
        id: _type

        state: "primary"
        states: [
            State {
                name: "primary"
                PropertyChanges {
                    target: _button
                    enabledColor: Theme.colorBrand
                    pressedColor: Theme.colorBrandDark
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorIconButton
                    pressedTextColor: Theme.colorIconButton
                    disabledTextColor: Theme.colorIconButton
                }
            },
            State {
                name: "secondary"
                PropertyChanges {
                    target: _button
                    enabledColor: Theme.colorGreen
                    pressedColor: Theme.colorGreenDark
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextButton
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                name: "ghost"
                PropertyChanges {
                    target: _button
                    enabledColor: Theme.colorBackgroundSecondary
                    pressedColor: Theme.colorBrand
                    disabledColor: "#EBEDF4"
                    enabledTextColor: Theme.colorBrand
                    pressedTextColor: Theme.colorBrand
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                name: "stroke"
                PropertyChanges {
                    target: _button
                    enabledColor: "transparent"
                    pressedColor: Theme.colorBrand
                    disabledColor: "transparent"
                    enabledTextColor: Theme.colorBrand
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorBackgroundAdditive
                    border.width: DpiSettings.scaling(1)
                    enabledBorderColor: Theme.colorBrand
                    disabledBorderColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "clear-white"
                PropertyChanges {
                    target: _button
                    enabledColor: "transparent"
                    pressedColor: "transparent"
                    disabledColor: "transparent"
                    enabledTextColor: Theme.colorTextSecondary
                    pressedTextColor: Theme.colorTextSecondary
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                name: "clear"
                PropertyChanges {
                    target: _button
                    enabledColor: "transparent"
                    pressedColor: "transparent"
                    disabledColor: "transparent"
                    enabledTextColor: Theme.colorBrand
                    pressedTextColor: Theme.colorBrandDark
                    disabledTextColor: "#404040"
                }
            },
            State {
                name: "attention"
                PropertyChanges {
                    target: _button
                    enabledColor: Theme.colorRed
                    pressedColor: Theme.colorRedDark
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorIconButton
                    pressedTextColor: Theme.colorIconButton
                    disabledTextColor: Theme.colorIconButton
                    enabledBorderColor: "transparent"
                    disabledBorderColor: "transparent"
                }
            },
            State {
                name: "warning"
                PropertyChanges {
                    target: _button
                    enabledColor: Theme.colorOrange
                    pressedColor: Theme.colorOrangeDark
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextButton
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                    enabledBorderColor: "transparent"
                    disabledBorderColor: "transparent"
                }
            },
            State {
                name: "attention-stroke"
                PropertyChanges {
                    target: _button
                    enabledColor: "transparent"
                    pressedColor: Theme.colorRed
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorRed
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                    border.width: DpiSettings.scaling(1)
                    enabledBorderColor: Theme.colorRed
                    disabledBorderColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "system"
                PropertyChanges {
                    target: _button
                    enabledColor: Theme.colorBackgroundAdditive
                    pressedColor: Theme.colorBackgroundAdditive
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextButton
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                }
            }
        ]
    }

    StateGroup {
        id: _size

        state: "l"
        states: [
            State {
                name: "l"
                PropertyChanges {
                    target: _button
                    height: DpiSettings.scaling(56)
                    iconSize: DpiSettings.scaling(24)
                    pixelSize: 18
                    spacing: DpiSettings.scaling(12)
                    margin: DpiSettings.scaling(24)
                }
            },
            State {
                name: "m"
                PropertyChanges {
                    target: _button
                    height: DpiSettings.scaling(48)
                    iconSize: DpiSettings.scaling(20)
                    pixelSize: 16
                    spacing: DpiSettings.scaling(12)
                    margin: DpiSettings.scaling(20)
                }
            },
            State {
                name: "s"
                PropertyChanges {
                    target: _button
                    height: DpiSettings.scaling(40)
                    iconSize: DpiSettings.scaling(18)
                    pixelSize: 14
                    spacing: DpiSettings.scaling(8)
                    margin: DpiSettings.scaling(16)
                }
            },
            State {
                name: "xs"
                PropertyChanges {
                    target: _button
                    height: DpiSettings.scaling(32)
                    iconSize: DpiSettings.scaling(16)
                    pixelSize: 12
                    spacing: DpiSettings.scaling(8)
                    margin: DpiSettings.scaling(12)
                }
            }
        ]
    }
}
