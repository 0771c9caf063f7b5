import QtQuick
import zt4App

// The online marking check per legal entity, and the operator's CDN hosts with their latencies.
Rectangle {
    id: _widget

    required property bool isTestMode
    required property var legalEntityModel
    required property var cdnModel

    // Green up to 500 ms, orange up to 1000 ms, red beyond.
    function pingColor(ping) {
        if (ping < 501)
            return Theme.colorGreen
        if (ping < 1001)
            return Theme.colorOrange
        return Theme.colorRed
    }

    anchors.fill: parent
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Text {
        objectName: "rrsettings.title"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        font.pixelSize: 16
        font.weight: Font.Normal
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: qsTr("Разрешительный режим Честного знака %1").arg(_widget.isTestMode ? qsTr("(тестовый режим)") : "")
    }

    Flickable {
        id: _flick

        objectName: "rrsettings.flick"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(64)
        width: _widget.width - DpiSettings.scaling(48)
        height: _widget.height - DpiSettings.scaling(64)
        bottomMargin: DpiSettings.scaling(8)
        clip: true
        contentHeight: _content.height
        interactive: contentHeight > height

        Column {
            id: _content

            width: _flick.width

            Column {
                width: parent.width
                spacing: DpiSettings.scaling(8)

                Repeater {
                    model: _widget.legalEntityModel

                    Item {
                        id: _entity

                        required property string name
                        required property bool rrEnabled

                        objectName: "rrsettings.entity"
                        width: parent.width
                        height: DpiSettings.scaling(36)

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - _badge.width - DpiSettings.scaling(8)
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: Theme.colorTextSecondary
                            textFormat: Text.PlainText
                            text: _entity.name
                        }

                        ZTBadge {
                            id: _badge

                            objectName: "rrsettings.badge"
                            anchors.right: parent.right
                            anchors.top: parent.top
                            size: "m"
                            type: _entity.rrEnabled ? "secondary" : "info"
                            text: _entity.rrEnabled ? qsTr("Подключен") : qsTr("Не подключен")
                        }

                        ZTDivider {
                            anchors.bottom: parent.bottom
                            width: parent.width
                        }
                    }
                }
            }

            Item {
                width: 1
                height: 24
            }

            Text {
                objectName: "rrsettings.cdnTitle"
                font.pixelSize: 16
                font.weight: Font.Normal
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Доступные CDN")
            }

            Item {
                width: 1
                height: 8
            }

            Column {
                width: parent.width
                spacing: DpiSettings.scaling(8)

                Repeater {
                    model: _widget.cdnModel

                    Item {
                        id: _host

                        required property string name
                        required property int ping
                        required property bool use

                        objectName: "rrsettings.cdn"
                        width: parent.width
                        height: DpiSettings.scaling(48)

                        Row {
                            width: parent.width
                            height: parent.height
                            spacing: DpiSettings.scaling(8)

                            Rectangle {
                                objectName: "rrsettings.dot"
                                anchors.verticalCenter: parent.verticalCenter
                                width: DpiSettings.scaling(8)
                                height: DpiSettings.scaling(8)
                                radius: DpiSettings.scaling(4)
                                color: _host.use ? Theme.colorGreen : Theme.colorRed
                                opacity: 0

                                SequentialAnimation on opacity {
                                    loops: Animation.Infinite
                                    running: true

                                    OpacityAnimator { from: 0; to: 1; duration: 1000 }
                                    OpacityAnimator { from: 1; to: 0; duration: 1000 }
                                }
                            }

                            Text {
                                id: _hostName

                                height: parent.height
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 14
                                color: Theme.colorTextSecondary
                                textFormat: Text.PlainText
                                text: _host.name
                            }

                            Text {
                                objectName: "rrsettings.ping"
                                width: parent.width - _hostName.width - DpiSettings.scaling(8) * 3
                                height: parent.height
                                horizontalAlignment: Text.AlignRight
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 14
                                color: _widget.pingColor(_host.ping)
                                textFormat: Text.PlainText
                                text: qsTr("%1 мс").arg(_host.ping)
                            }
                        }

                        ZTDivider {
                            anchors.bottom: parent.bottom
                            width: parent.width
                        }
                    }
                }
            }
        }
    }
}
