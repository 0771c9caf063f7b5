import QtQuick
import QtQuick.Layouts
import zt4App
import "../Shared/KktTaskLabels.js" as KktTaskLabels

// One task of the portrait register journal: time, task and state on one line, opening in place to
// the register, the command sent and the register's answer.
Item {
    id: _delegate

    required property int index
    required property string uuid
    required property string kktName
    required property var updatedAt
    required property string taskName
    required property bool isCompleted
    required property var jsonTask
    required property var jsonAnswer
    readonly property bool isCurrentItem: ListView.isCurrentItem
    readonly property bool hasAnswer: KktTaskLabels.hasAnswer(jsonAnswer)

    signal clicked
    signal repeatClicked(string uuid)
    signal removeClicked(string uuid)

    function jsonText(value) {
        return value === undefined || value === null ? "" : value
    }

    width: parent ? parent.width : 0
    height: isCurrentItem ? _full.implicitHeight + DpiSettings.scaling(28) : DpiSettings.scaling(80)
    clip: true

    Behavior on height {
        NumberAnimation { duration: 250 }
    }

    Column {
        id: _full

        width: _delegate.width

        RowLayout {
            id: _short

            x: DpiSettings.scaling(8)
            width: _delegate.width - DpiSettings.scaling(16)
            height: DpiSettings.scaling(80)
            spacing: DpiSettings.scaling(8)

            Text {
                objectName: "mtask.time"
                Layout.preferredWidth: _short.width / 4
                Layout.maximumWidth: _short.width / 4
                Layout.alignment: Qt.AlignVCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextPrimary
                text: Utils.formatDateTime(new Date(Number(_delegate.updatedAt) * 1000), "dd MMM hh:mm")
            }

            Text {
                objectName: "mtask.name"
                Layout.preferredWidth: _short.width / 4
                Layout.maximumWidth: _short.width / 4
                Layout.alignment: Qt.AlignVCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextPrimary
                text: KktTaskLabels.taskLabel(_delegate.taskName)
            }

            Item {
                Layout.preferredWidth: _short.width / 4
                Layout.fillHeight: true

                ZTBadge {
                    objectName: "mtask.badge"
                    anchors.verticalCenter: parent.verticalCenter
                    size: "m"
                    type: _delegate.isCompleted ? "secondary" : "attention"
                    text: _delegate.isCompleted ? qsTr("Выполнена") : qsTr("Не выполнена")
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ImageButton {
                    objectName: "mtask.expand"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: "xs"
                    source: "qrc:/icons/arrow-down-blue.svg"
                    rotation: _delegate.isCurrentItem ? 180 : 0
                    onClicked: _delegate.clicked()
                }
            }
        }

        Item {
            width: 1
            height: DpiSettings.scaling(16)
        }

        Column {
            x: DpiSettings.scaling(8)
            width: _delegate.width - DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(16)

            Row {
                objectName: "mtask.buttons"
                spacing: DpiSettings.scaling(16)
                visible: !_delegate.isCompleted

                TextButton {
                    objectName: "mtask.repeat"
                    size: "xs"
                    text: qsTr("Повторить")
                    onClicked: _delegate.repeatClicked(_delegate.uuid)
                }

                // No flow removes a journal entry: the button stays hidden.
                TextButton {
                    objectName: "mtask.remove"
                    size: "xs"
                    type: "attention"
                    visible: false
                    beforeIcon: "qrc:/icons/trash-white.svg"
                    text: qsTr("Удалить")
                    onClicked: _delegate.removeClicked(_delegate.uuid)
                }
            }

            Repeater {
                model: [
                    { "name": "mtask.kkt", "key": qsTr("Имя ККТ"), "value": _delegate.kktName, "rich": false, "shown": true },
                    { "name": "mtask.command", "key": qsTr("Команда"),
                      "value": Utils.syntaxHighlight(_delegate.jsonText(_delegate.jsonTask), Theme.isDark),
                      "rich": true, "shown": true },
                    { "name": "mtask.answer", "key": qsTr("Ответ"),
                      "value": Utils.syntaxHighlight(_delegate.jsonText(_delegate.jsonAnswer), Theme.isDark),
                      "rich": true, "shown": _delegate.hasAnswer }
                ]

                Row {
                    required property var modelData

                    objectName: modelData.name
                    width: parent.width
                    visible: modelData.shown

                    Text {
                        width: parent.width / 5
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.colorTextSecondary
                        text: modelData.key
                    }

                    Text {
                        objectName: "mtask.detailValue"
                        width: parent.width - parent.width / 5
                        visible: !modelData.rich
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.colorTextPrimary
                        text: modelData.rich ? "" : modelData.value
                    }

                    // Only the highlighter's output is markup: it escapes the JSON it is given.
                    TextEdit {
                        objectName: "mtask.jsonValue"
                        width: parent.width - parent.width / 5
                        visible: modelData.rich
                        readOnly: true
                        activeFocusOnPress: false
                        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                        textFormat: TextEdit.RichText
                        font.pixelSize: 12
                        color: Theme.colorTextPrimary
                        text: modelData.rich ? modelData.value : ""
                    }
                }
            }
        }
    }

    ZTDivider {
        y: DpiSettings.scaling(80) - 1
        width: _delegate.width
    }
}
