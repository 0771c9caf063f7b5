import QtQuick
import QtQuick.Layouts
import zt4App

// The terminal's data for the support staff, with the remote access, delete-all and exit buttons:
// the buttons only report, the embedding page decides.
Item {
    id: _view

    property string pointName: ""
    property string terminalName: ""
    property string domain: ""
    property string partner: ""
    property string email: ""
    property string versioName: ""
    property bool enableRemote: true
    property bool visibleRemoveButton: false
    property bool visibleExitButton: false
    property var networkInfo: []
    // One line per interface, each ending in a line break.
    readonly property string networkText: {
        let text = ""
        const entries = _view.networkInfo ? _view.networkInfo : []
        for (let i = 0; i < entries.length; ++i)
            text += entries[i].name + ": " + entries[i].ip + ", " + entries[i].mask + "\n"
        return text
    }

    signal sendLogsClicked
    signal removeAllClicked
    signal logoutClicked
    signal remoteClicked

    Flickable {
        id: _info

        objectName: "supportview.info"
        width: _view.width
        height: _view.height - _buttons.height - DpiSettings.scaling(12)
        clip: true
        contentHeight: _infoColumn.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        ColumnLayout {
            id: _infoColumn

            width: _info.width
            spacing: DpiSettings.scaling(12)

            ZTTitleValueText {
                title: qsTr("Домен")
                value: _view.domain
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: Math.max(_point.height, _terminal.height)

                ZTTitleValueText {
                    id: _point

                    width: parent.width / 2
                    title: qsTr("Имя точки")
                    value: _view.pointName
                }

                ZTTitleValueText {
                    id: _terminal

                    x: parent.width / 2
                    width: parent.width / 2
                    title: qsTr("Название терминала")
                    value: _view.terminalName
                }
            }

            ZTTitleValueText {
                objectName: "supportview.partner"
                visible: _view.partner !== ""
                title: qsTr("Партнёр")
                value: _view.partner
            }

            ZTTitleValueText {
                objectName: "supportview.email"
                visible: _view.email !== ""
                title: qsTr("E-mail")
                value: _view.email
            }

            ZTTitleValueText {
                objectName: "supportview.version"
                title: qsTr("Версия приложения")
                value: _view.versioName
            }

            ZTTitleValueText {
                objectName: "supportview.networks"
                Layout.fillWidth: true
                visible: _view.networkText !== ""
                clip: true
                title: qsTr("Сети")
                value: _view.networkText
            }
        }
    }

    Column {
        id: _buttons

        anchors.bottom: parent.bottom
        width: _view.width
        spacing: DpiSettings.scaling(12)

        TextButton {
            objectName: "supportview.remote_button"
            width: _buttons.width
            visible: _view.enableRemote
            size: "xs"
            type: "primary"
            beforeIcon: "qrc:/icons/world-white.svg"
            text: qsTr("Удаленный доступ")
            onClicked: _view.remoteClicked()
        }

        Row {
            id: _secondRow

            width: _buttons.width
            visible: _view.visibleRemoveButton || _view.visibleExitButton
            spacing: DpiSettings.scaling(12)

            TextButton {
                objectName: "supportdialog.remove_db_button"
                width: _view.visibleExitButton ? _secondRow.width / 2 - DpiSettings.scaling(6) : _secondRow.width
                visible: _view.visibleRemoveButton
                size: "xs"
                type: "attention"
                beforeIcon: "qrc:/icons/trash-white.svg"
                text: qsTr("Удалить все данные")
                onClicked: _view.removeAllClicked()
            }

            TextButton {
                objectName: "supportview.exit_button"
                width: _view.visibleRemoveButton ? _secondRow.width / 2 - DpiSettings.scaling(6) : _secondRow.width
                visible: _view.visibleExitButton
                size: "xs"
                type: "attention-stroke"
                beforeIcon: "qrc:/icons/logout-red.svg"
                text: qsTr("Выйти из приложения")
                onClicked: _view.logoutClicked()
            }
        }
    }
}
