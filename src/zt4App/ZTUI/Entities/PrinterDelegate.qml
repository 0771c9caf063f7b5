import QtQuick
import zt4App

// One configured printer; unfolds to its cash-drawer button.
Item {
    id: _delegate

    required property string uuid
    required property string name
    required property string type
    // The model hands the stored settings over as an object.
    required property var jsonData
    required property var info
    required property var actions
    readonly property bool isAvailableFull: _repeater.count > 0 || _actionRow.height > 0
    property bool isFullShow: false
    readonly property int shortHeight: DpiSettings.scaling(44)
    readonly property string actionKey: "cashdrawer"
    readonly property bool hasAction: actions !== undefined && actions !== null && actions[actionKey] === true

    signal editClicked()
    signal removeClicked()
    signal actionClicked(string type)

    function typeLabel(type) {
        switch (type) {
        case "kkt": return qsTr("ККТ")
        case "pos": return qsTr("ESC/POS")
        case "zpl": return qsTr("ZLP")
        case "system": return qsTr("Системный принтер")
        }
        return type
    }

    width: parent ? parent.width : 0
    height: isFullShow ? shortHeight + _body.height : shortHeight
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Row {
        x: DpiSettings.scaling(8)
        width: _delegate.width
        height: _delegate.shortHeight
        spacing: DpiSettings.scaling(8)

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            source: "qrc:/icons/printer-gray.svg"
            sourceSize: Qt.size(width, height)
        }

        Text {
            objectName: "device.name"
            // A long name stops short of the badge and the buttons on a narrow screen.
            width: Math.max(0, _controls.x - DpiSettings.scaling(8 + 20 + 8 + 8))
            height: parent.height
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: _delegate.name
        }
    }

    Row {
        id: _controls

        x: _delegate.width - width - DpiSettings.scaling(8)
        height: _delegate.shortHeight
        spacing: DpiSettings.scaling(8)

        ZTBadge {
            objectName: "device.typeBadge"
            anchors.verticalCenter: parent.verticalCenter
            size: "m"
            type: "info"
            text: _delegate.typeLabel(_delegate.type)
        }

        Item {
            width: DpiSettings.scaling(16)
            height: 1
        }

        ImageButton {
            objectName: "device.edit"
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            source: Theme.isDark ? "qrc:/icons/pen-white.svg" : "qrc:/icons/pen-gray.svg"
            onClicked: _delegate.editClicked()
        }

        ImageButton {
            objectName: "device.remove"
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            type: "attention"
            source: Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"
            onClicked: _delegate.removeClicked()
        }

        // The slot keeps its width while the button is hidden, so the row never moves.
        Item {
            width: DpiSettings.scaling(32)
            height: parent.height

            ImageButton {
                objectName: "device.expand"
                anchors.verticalCenter: parent.verticalCenter
                size: "xs"
                type: "attention"
                visible: _delegate.isAvailableFull
                source: "qrc:/icons/arrow-down-blue.svg"
                rotation: _delegate.isFullShow ? 180 : 0
                onClicked: _delegate.isFullShow = !_delegate.isFullShow

                Behavior on rotation {
                    NumberAnimation { duration: 150 }
                }
            }
        }
    }

    Column {
        id: _body

        x: DpiSettings.scaling(8)
        y: _delegate.shortHeight
        width: _delegate.width - DpiSettings.scaling(16)

        Item {
            width: 1
            height: DpiSettings.scaling(8)
        }

        Row {
            id: _actionRow

            width: parent.width
            spacing: DpiSettings.scaling(8)

            TextButton {
                objectName: "device.action"
                size: "xs"
                type: "secondary"
                visible: _delegate.hasAction
                text: qsTr("Открыть денежный ящик")
                onClicked: _delegate.actionClicked(_delegate.actionKey)
            }
        }

        Repeater {
            id: _repeater

            model: _delegate.info

            Item {
                required property var modelData

                objectName: "device.info"
                width: _body.width
                height: _infoRow.height

                Row {
                    id: _infoRow

                    width: parent.width
                    topPadding: DpiSettings.scaling(12)
                    bottomPadding: DpiSettings.scaling(12)

                    Text {
                        width: DpiSettings.scaling(400)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: modelData.key === undefined ? "" : String(modelData.key)
                    }

                    Text {
                        objectName: "device.infoValue"
                        width: parent.width - DpiSettings.scaling(400)
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: modelData.colorText === undefined ? Theme.colorTextPrimary : modelData.colorText
                        text: modelData.value === undefined ? "" : String(modelData.value)
                    }
                }

                ZTDivider {
                    y: parent.height - 1
                    width: parent.width
                }
            }
        }

        Item {
            width: 1
            height: DpiSettings.scaling(8)
        }
    }

    ZTDivider {
        y: _delegate.shortHeight - 1
        width: _delegate.width
    }
}
