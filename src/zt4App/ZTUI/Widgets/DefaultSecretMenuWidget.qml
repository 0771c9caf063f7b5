import QtQuick
import QtQuick.Controls
import zt4App

// The service menu's first page: the service settings as switches and a level list, collected
// key by key until "Применить", and the ping, send and delete commands. It writes nothing itself.
Column {
    id: _widget

    // Only what the user touched, each with its latest value.
    property var changedValue: ({})
    property bool useHttps: true
    property bool ignoreSslErros: false
    property int lvlPushLog: 3
    property bool isFullscreen: false
    property bool useVirtualKeyboard: false
    property bool useMockMode: false
    // Where the point's broker and remote-support relay are, as the back office set them: shown, never edited.
    property string brokerHost: ""
    property string relayHost: ""

    signal saveClicked(var values)
    signal pingClicked(var next)
    signal sendDbClicked
    signal removeDbClicked

    function change(key, value) {
        const values = Object.assign({}, _widget.changedValue)
        values[key] = value
        _widget.changedValue = values
    }

    QtObject {
        id: _private

        property string pingText: ""
        property color pingColor: Theme.colorGreen
    }

    component HostRow: Item {
        id: _hostRow

        required property string title
        required property string host
        property string name: ""

        width: _rows.width
        height: DpiSettings.scaling(32)

        Text {
            width: DpiSettings.scaling(150)
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: _hostRow.title
        }

        Text {
            objectName: "secretmenu.host." + _hostRow.name
            anchors.right: parent.right
            width: parent.width - DpiSettings.scaling(166)
            height: parent.height
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideMiddle
            font.pixelSize: 14
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: _hostRow.host.length > 0 ? _hostRow.host : qsTr("не задан")
        }
    }

    component SwitchRow: Item {
        id: _switchRow

        required property string title
        required property string key
        required property bool value

        objectName: "secretmenu." + key
        width: _rows.width
        height: DpiSettings.scaling(40)

        Text {
            width: DpiSettings.scaling(150)
            height: DpiSettings.scaling(40)
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: _switchRow.title
        }

        ZTSwitch {
            objectName: "secretmenu.switch." + _switchRow.key
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: _switchRow.value
            onClicked: _widget.change(_switchRow.key, checked)
        }
    }

    Rectangle {
        id: _card

        width: _widget.width
        height: _widget.height - DpiSettings.scaling(104)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Text {
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: qsTr("Основные настройки")
        }

        Column {
            id: _rows

            x: DpiSettings.scaling(20)
            y: DpiSettings.scaling(84)
            width: _card.width - DpiSettings.scaling(40)
            spacing: DpiSettings.scaling(20)

            SwitchRow {
                title: qsTr("Использовать https")
                key: "useHttps"
                value: _widget.useHttps
            }

            // The switch travels as "ignoreSslError", which the service menu's action reads.
            SwitchRow {
                title: qsTr("Игнорировать ошибки ssl")
                key: "ignoreSslError"
                value: _widget.ignoreSslErros
            }

            Item {
                width: _rows.width
                height: DpiSettings.scaling(40)

                Text {
                    width: DpiSettings.scaling(150)
                    height: DpiSettings.scaling(40)
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: qsTr("Отправляемые логи")
                }

                ZTComboBox {
                    objectName: "secretmenu.lvlPushLog"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(150)
                    height: DpiSettings.scaling(40)
                    backgroundColor: Theme.colorBackgroundPrimary
                    model: ["Debug", "Info", "Warning", "Critical", "Fatal"]
                    currentIndex: _widget.lvlPushLog
                    onActivated: function (index) { _widget.change("lvlPushLog", index) }
                }
            }

            SwitchRow {
                title: qsTr("Полноэкранный режим")
                key: "isFullscreen"
                value: _widget.isFullscreen
            }

            SwitchRow {
                title: qsTr("Использовать виртуальную клавиатуру")
                key: "useVirtualKeyboard"
                value: _widget.useVirtualKeyboard
            }

            SwitchRow {
                title: qsTr("Включить режим mock")
                key: "useMockMode"
                value: _widget.useMockMode
            }

            HostRow {
                title: qsTr("Брокер")
                name: "broker"
                host: _widget.brokerHost
            }

            HostRow {
                title: qsTr("Сервер поддержки")
                name: "relay"
                host: _widget.relayHost
            }

            Row {
                id: _pingRow

                width: _rows.width
                spacing: DpiSettings.scaling(16)

                TextButton {
                    id: _pingButton

                    objectName: "secretmenu.ping"
                    width: _pingRow.width / 4
                    size: "s"
                    type: "primary"
                    text: qsTr("Пинг")
                    // Each answer replaces the one before; above 500 ms is slow.
                    onClicked: _widget.pingClicked(function (ping) {
                        _private.pingText = qsTr("%1 мс").arg(ping)
                        _private.pingColor = Number(ping) > 500 ? Theme.colorRed : Theme.colorGreen
                    })
                }

                Text {
                    objectName: "secretmenu.pingResult"
                    width: _pingRow.width - _pingButton.width - _pingRow.spacing - DpiSettings.scaling(8)
                    height: DpiSettings.scaling(32)
                    anchors.verticalCenter: _pingButton.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    color: _private.pingColor
                    textFormat: Text.PlainText
                    text: _private.pingText
                }
            }
        }
    }

    Footer {
        width: _widget.width
        height: DpiSettings.scaling(104)
        color: Theme.colorBackgroundBasic

        Row {
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            spacing: DpiSettings.scaling(24)

            TextButton {
                objectName: "secretmenu.removeDb"
                size: "m"
                type: "attention-stroke"
                text: qsTr("Удалить БД")
                onClicked: _widget.removeDbClicked()
            }

            TextButton {
                objectName: "secretmenu.sendDb"
                size: "m"
                type: "primary"
                text: qsTr("Отправить БД")
                onClicked: _widget.sendDbClicked()
            }

            TextButton {
                objectName: "secretmenu.apply"
                size: "m"
                type: "secondary"
                text: qsTr("Применить")
                onClicked: _widget.saveClicked(_widget.changedValue)
            }
        }
    }
}
