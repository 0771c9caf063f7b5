import QtQuick
import QtQuick.Controls
import zt4App

Popup {
    id: _popup

    property var model: []
    property color backgroundColor: Theme.colorBackgroundAdditive
    property color fieldColor: Theme.colorBackgroundPrimary
    property color iconColor: Theme.colorBackgroundBasic

    signal clicked(string type)

    x: parent ? parent.width / 2 - width / 2 : 0
    width: 336
    height: _columnLoader.height + 24
    padding: 0
    margins: 8
    modal: false
    dim: true
    closePolicy: Popup.CloseOnPressOutsideParent
    enter: null
    exit: null
    background: Rectangle {
        radius: 12
        color: _popup.backgroundColor
    }

    Overlay.modeless: Rectangle {
        color: "#80000000"
    }

    Item {
        anchors.fill: parent

        // Made while the popup is shown: a closed popup leaves the script engine's collector nothing to walk.
        Loader {
            id: _columnLoader

            active: _popup.visible
            sourceComponent: Column {
                id: _column

                x: 16
                y: 12

                Repeater {
                    objectName: "repeater"
                    model: _popup.model

                    Rectangle {
                        id: _row

                        required property var modelData

                        width: 312
                        height: 56
                        radius: 8
                        visible: _row.modelData.visible === undefined ? true : _row.modelData.visible
                        color: _rowArea.containsPress ? _popup.fieldColor : "transparent"

                        Row {
                            x: 12
                            y: 12
                            height: 32
                            spacing: 16

                            Rectangle {
                                width: 32
                                height: 32
                                radius: 6
                                color: _rowArea.containsPress ? Theme.colorBrand : _popup.iconColor

                                Image {
                                    id: _icon

                                    anchors.centerIn: parent
                                    source: _row.modelData.icon

                                    ZTNotifyDot {
                                        x: _icon.width - width / 2
                                        y: 2
                                        type: "dot"
                                        points: _row.modelData.points === undefined ? 0 : _row.modelData.points
                                    }
                                }
                            }

                            Label {
                                height: 32
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 16
                                font.weight: Font.Bold
                                color: Theme.colorTextPrimary
                                textFormat: Text.PlainText
                                text: _row.modelData.text
                            }
                        }

                        MouseArea {
                            id: _rowArea

                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: _popup.clicked(_row.modelData.type)
                        }
                    }
                }
            }
        }
    }
}
