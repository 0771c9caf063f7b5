import QtQuick
import zt4App

// The devices of the point heard over MQTT, with the age of each one's last heartbeat.
Rectangle {
    id: _widget

    required property var model

    // Green under 10 s, orange under 30 s, red from then on.
    function ageColor(seconds) {
        if (seconds < 10)
            return Theme.colorGreen
        if (seconds < 30)
            return Theme.colorOrange
        return Theme.colorRed
    }

    // The kind's name; an unknown kind shows its own name.
    function kindText(type) {
        switch (type) {
        case "terminal":
            return qsTr("Терминал")
        case "kitchen":
            return qsTr("Кухня")
        case "package":
            return qsTr("Сборка")
        case "queue":
            return qsTr("Очередь")
        }
        return type
    }

    anchors.fill: parent
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Text {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        font.pixelSize: 16
        font.weight: Font.Normal
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: qsTr("Устройства в сети")
    }

    ListView {
        id: _list

        objectName: "mqttdevices.list"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(64)
        width: _widget.width - DpiSettings.scaling(48)
        height: _widget.height - DpiSettings.scaling(64)
        spacing: DpiSettings.scaling(12)
        bottomMargin: DpiSettings.scaling(8)
        clip: true
        interactive: contentHeight > height
        model: _widget.model

        delegate: Item {
            id: _row

            required property string name
            required property string uuid
            required property string type
            required property bool isMaster
            required property double lastHeartbeat
            property int diff: 0
            readonly property color statusColor: _widget.ageColor(diff)

            objectName: "mqttdevices.row"
            width: _list.width
            height: DpiSettings.scaling(48)

            Timer {
                interval: 1000
                repeat: true
                running: _widget.visible
                onTriggered: _row.diff = Math.floor(Date.now() / 1000 - _row.lastHeartbeat)
            }

            Row {
                width: parent.width
                height: parent.height
                spacing: DpiSettings.scaling(8)

                Rectangle {
                    objectName: "mqttdevices.dot"
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(8)
                    height: DpiSettings.scaling(8)
                    radius: DpiSettings.scaling(4)
                    color: _row.statusColor
                    opacity: 0

                    SequentialAnimation on opacity {
                        loops: Animation.Infinite
                        running: true

                        OpacityAnimator { from: 0; to: 1; duration: 1000 }
                        OpacityAnimator { from: 1; to: 0; duration: 1000 }
                    }
                }

                Text {
                    id: _name

                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 20
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: _row.name
                }

                Item {
                    width: DpiSettings.scaling(8)
                    height: 1
                }

                ZTBadge {
                    id: _kind

                    objectName: "mqttdevices.kind"
                    anchors.verticalCenter: parent.verticalCenter
                    size: "m"
                    type: "system"
                    text: _widget.kindText(_row.type)
                }

                Item {
                    width: DpiSettings.scaling(8)
                    height: 1
                }

                ZTBadge {
                    id: _master

                    objectName: "mqttdevices.master"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: _row.isMaster
                    size: "m"
                    type: "secondary"
                    text: qsTr("Главный")
                }

                Text {
                    objectName: "mqttdevices.age"
                    // What the row's other items leave, the spacings between them included.
                    width: Math.max(0, parent.width - x)
                    height: parent.height
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    color: _row.statusColor
                    textFormat: Text.PlainText
                    text: qsTr(" -%1 c").arg(_row.diff)
                }
            }

            ZTDivider {
                y: _row.height - 1
                width: _row.width
            }
        }
    }
}
