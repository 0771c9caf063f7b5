import QtQuick
import QtQuick.Layouts
import zt4App
import "../Shared/KktTaskLabels.js" as KktTaskLabels

// One command of the register task journal; unfolds to its error, command and answer while current.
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
    required property int errorCode
    required property string errorMessage
    readonly property bool isCurrentItem: ListView.isCurrentItem

    signal clicked
    signal repeatClicked(string uuid)

    function taskLabel(taskName) {
        return KktTaskLabels.taskLabel(taskName)
    }

    function hasAnswer(answer) {
        return KktTaskLabels.hasAnswer(answer)
    }

    function jsonText(value) {
        return value === undefined || value === null ? "" : value
    }

    width: parent ? parent.width : 0
    height: isCurrentItem ? _full.implicitHeight + DpiSettings.scaling(28) : DpiSettings.scaling(64)
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Column {
        id: _full

        width: _delegate.width

        RowLayout {
            id: _short

            x: DpiSettings.scaling(8)
            width: _delegate.width - DpiSettings.scaling(16)
            height: DpiSettings.scaling(64)
            spacing: 0

            Text {
                objectName: "task.time"
                Layout.preferredWidth: _short.width / 5
                Layout.alignment: Qt.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextPrimary
                text: Utils.formatDateTime(new Date(Number(_delegate.updatedAt) * 1000), "dd MMM hh:mm:ss")
            }

            Text {
                objectName: "task.kkt"
                Layout.preferredWidth: _short.width / 5
                Layout.alignment: Qt.AlignVCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextPrimary
                text: _delegate.kktName
            }

            Text {
                objectName: "task.name"
                Layout.preferredWidth: _short.width / 5
                Layout.maximumWidth: _short.width / 5
                Layout.alignment: Qt.AlignVCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextPrimary
                text: _delegate.taskLabel(_delegate.taskName)
            }

            Item {
                Layout.preferredWidth: _short.width / 5
                Layout.fillHeight: true

                ZTBadge {
                    objectName: "task.badge"
                    anchors.verticalCenter: parent.verticalCenter
                    size: "m"
                    type: _delegate.isCompleted ? "secondary" : "attention"
                    text: _delegate.isCompleted ? qsTr("Выполнена") : qsTr("Не выполнена")
                }
            }

            RowLayout {
                Layout.preferredWidth: _short.width / 5
                Layout.alignment: Qt.AlignVCenter
                spacing: 0

                TextButton {
                    objectName: "task.repeat"
                    size: "xs"
                    visible: !_delegate.isCompleted
                    text: qsTr("Повторить")
                    onClicked: _delegate.repeatClicked(_delegate.uuid)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: DpiSettings.scaling(32)

                    ImageButton {
                        objectName: "task.expand"
                        anchors.right: parent.right
                        size: "xs"
                        source: "qrc:/icons/arrow-down-blue.svg"
                        rotation: _delegate.isCurrentItem ? 180 : 0
                        onClicked: _delegate.clicked()
                    }
                }
            }
        }

        Item {
            width: 1
            height: DpiSettings.scaling(16)
        }

        Column {
            width: _delegate.width
            spacing: DpiSettings.scaling(16)

            Repeater {
                model: [
                    { "name": "task.errorCode", "key": qsTr("Код ошибки"), "value": String(_delegate.errorCode),
                      "rich": false, "shown": _delegate.errorCode !== 0 },
                    // The register's own words: shown as they come, never as markup.
                    { "name": "task.errorMessage", "key": qsTr("Ошибка"), "value": _delegate.errorMessage,
                      "rich": false, "shown": _delegate.errorMessage.length > 4 },
                    { "name": "task.command", "key": qsTr("Команда"),
                      "value": Utils.syntaxHighlight(_delegate.jsonText(_delegate.jsonTask), Theme.isDark),
                      "rich": true, "shown": true },
                    { "name": "task.answer", "key": qsTr("Ответ"),
                      "value": Utils.syntaxHighlight(_delegate.jsonText(_delegate.jsonAnswer), Theme.isDark),
                      "rich": true, "shown": _delegate.hasAnswer(_delegate.jsonAnswer) }
                ]

                Row {
                    required property var modelData

                    objectName: modelData.name
                    width: parent.width
                    visible: modelData.shown

                    Text {
                        width: parent.width / 5
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: modelData.key
                    }

                    Text {
                        objectName: "task.detailValue"
                        width: parent.width - parent.width / 5
                        visible: !modelData.rich
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        text: modelData.rich ? "" : modelData.value
                    }

                    // Only the highlighter's output is markup: it escapes the JSON it is given.
                    TextEdit {
                        objectName: "task.jsonValue"
                        width: parent.width - parent.width / 5
                        visible: modelData.rich
                        readOnly: true
                        activeFocusOnPress: false
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.RichText
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        text: modelData.rich ? modelData.value : ""
                    }
                }
            }
        }
    }

    ZTDivider {
        y: DpiSettings.scaling(63)
        width: _delegate.width
    }
}
