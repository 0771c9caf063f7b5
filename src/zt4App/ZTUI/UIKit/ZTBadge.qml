import QtQuick
import zt4App

Rectangle {
    id: _badge

    property alias type: _type.state
    property alias size: _size.state
    property alias view: _size.state
    property string beforeIcon: ""
    property string afterIcon: ""
    property string text: "Badges"
    property int iconSize: DpiSettings.scaling(24)
    property int pixelSize: DpiSettings.fontScaling(18)
    property int spacing: DpiSettings.scaling(12)
    property int margin: DpiSettings.scaling(24)
    property color textColor: Theme.colorTextButton
    readonly property real contentWidth: 2 * margin + _row.width

    width: contentWidth
    radius: height / 2
    color: Theme.colorBrand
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

    StateGroup {
        id: _type

        state: "secondary"
        states: [
            State {
                name: "primary"
                PropertyChanges { target: _badge; color: Theme.colorBrand; textColor: Theme.colorTextButton }
            },
            State {
                name: "secondary"
                PropertyChanges { target: _badge; color: Theme.colorGreen; textColor: Theme.colorTextButton }
            },
            State {
                name: "attention"
                PropertyChanges { target: _badge; color: Theme.colorRed; textColor: Theme.colorTextButton }
            },
            State {
                name: "warning"
                PropertyChanges { target: _badge; color: Theme.colorOrange; textColor: Theme.colorTextButton }
            },
            State {
                name: "system"
                PropertyChanges { target: _badge; color: Theme.colorBackgroundMain; textColor: Theme.colorTextPrimary }
            },
            State {
                name: "selected"
                PropertyChanges { target: _badge; color: Theme.colorSelected; textColor: Theme.colorTextButton }
            },
            State {
                name: "info"
                PropertyChanges { target: _badge; color: Theme.colorBackgroundAdditive; textColor: Theme.colorTextPrimary }
            },
            State {
                name: "default"
                PropertyChanges { target: _badge; color: Theme.colorBackgroundLight; textColor: Theme.colorTextButton }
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
                    target: _badge
                    height: DpiSettings.scaling(32)
                    iconSize: DpiSettings.scaling(16)
                    pixelSize: DpiSettings.fontScaling(14)
                    spacing: DpiSettings.scaling(6)
                    margin: DpiSettings.scaling(12)
                }
            },
            State {
                name: "m"
                PropertyChanges {
                    target: _badge
                    height: DpiSettings.scaling(24)
                    iconSize: DpiSettings.scaling(12)
                    pixelSize: DpiSettings.fontScaling(12)
                    spacing: DpiSettings.scaling(4)
                    margin: DpiSettings.scaling(12)
                }
            },
            State {
                name: "s"
                PropertyChanges {
                    target: _badge
                    height: DpiSettings.scaling(16)
                    iconSize: DpiSettings.scaling(12)
                    pixelSize: DpiSettings.fontScaling(10)
                    spacing: DpiSettings.scaling(4)
                    margin: DpiSettings.scaling(8)
                }
            },
            State {
                name: "xs"
                PropertyChanges {
                    target: _badge
                    height: DpiSettings.scaling(12)
                    iconSize: DpiSettings.scaling(12)
                    pixelSize: DpiSettings.fontScaling(10)
                    spacing: DpiSettings.scaling(4)
                    margin: DpiSettings.scaling(8)
                }
            }
        ]
    }
}
