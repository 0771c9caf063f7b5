import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import zt4App

// The keypad of the portrait payment, sliding up from the bottom edge. With effects on it shows the
// row being edited as a live image of it, not as a second row.
Drawer {
    id: _drawer

    required property Item paymentElement
    required property bool enableSwitch
    property alias numpad: _numpad
    property alias numpadPresett: _presett

    signal switchClicked()
    signal popClicked()

    edge: Qt.BottomEdge
    width: Overlay.overlay ? Overlay.overlay.width : 0
    height: Overlay.overlay ? Math.max(0, Overlay.overlay.height - DpiSettings.scaling(176)) : 0
    padding: 0
    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    Item {
        id: _content

        anchors.fill: parent

        ShaderEffectSource {
            id: _image

            objectName: "mpaymenttypedrawer.image"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(8)
            width: _drawer.paymentElement ? _drawer.paymentElement.width : 0
            height: _drawer.paymentElement ? _drawer.paymentElement.height : 0
            visible: UiSettings.isEnabledEffects && _drawer.paymentElement !== null
            live: true
            sourceItem: visible ? _drawer.paymentElement : null

            MouseArea {
                objectName: "mpaymenttypedrawer.switchArea"
                x: DpiSettings.scaling(12)
                y: _image.height - DpiSettings.scaling(12) - height
                width: _image.width / 2
                height: DpiSettings.scaling(44)
                enabled: _drawer.enableSwitch
                onClicked: _drawer.switchClicked()
            }

            MouseArea {
                objectName: "mpaymenttypedrawer.popArea"
                x: _image.width - DpiSettings.scaling(16) - width
                y: DpiSettings.scaling(20)
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(15)
                onClicked: _drawer.popClicked()
            }
        }

        Numpad {
            id: _numpad

            objectName: "mpaymenttypedrawer.numpad"
            anchors.horizontalCenter: parent.horizontalCenter
            y: DpiSettings.scaling(136)
            enableDeleted: false

            Item {
                objectName: "mpaymenttypedrawer.enter"
                Layout.preferredWidth: DpiSettings.scaling(64)
                Layout.preferredHeight: DpiSettings.scaling(64)

                Image {
                    anchors.fill: parent
                    source: "qrc:/icons/arrow-enter-blue.svg"
                    sourceSize: Qt.size(width, height)
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _drawer.close()
                }
            }
        }

        NumpadPresett {
            id: _presett

            objectName: "mpaymenttypedrawer.presett"
            x: DpiSettings.scaling(46)
            y: parent.height - DpiSettings.scaling(42) - height
            width: parent.width - DpiSettings.scaling(92)
            model: [
                { "key": "+10", "value": 10 },
                { "key": "+100", "value": 100 },
                { "key": "+1000", "value": 1000 }
            ]
        }
    }
}
