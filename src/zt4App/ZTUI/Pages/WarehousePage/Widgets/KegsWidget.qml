import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import zt4App

// The kegs panel of the warehouse page: search and connection filter over the kegs, each keg with
// its actions, the add button, and the dialogs the keg actions drive by their object names.
Item {
    id: _widget

    required property var kegModel
    required property var kegMenuModel
    required property var tapModel
    required property bool allowEditKeg
    required property bool isMarkingEnabled

    signal searchTextChanged(string text)
    signal sortClicked(string key, bool ascending)
    signal statusFilterClicked(int statusId)
    signal spillClicked(string uuid, real quantity)
    signal attachClicked(string uuid)
    signal detachClicked(string uuid)
    signal editClicked(string uuid)
    signal createKegClicked

    function formatVolume(litres) {
        return Number(litres).toLocaleString(Qt.locale("ru_RU"), "f", 2)
    }

    function formatDate(seconds) {
        return seconds > 0 ? Utils.formatDateFromTimestamp(seconds * 1000) : "—"
    }

    anchors.fill: parent

    Column {
        width: _widget.width
        height: _widget.height

        Rectangle {
            width: _widget.width
            height: _widget.height - DpiSettings.scaling(104)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                x: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                height: parent.height

                Item {
                    width: 1
                    height: DpiSettings.scaling(20)
                }

                RowLayout {
                    id: _filters

                    width: parent.width
                    spacing: DpiSettings.scaling(2)

                    ZTTextInput {
                        id: _search

                        objectName: "kegswidget.search"
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(600)
                        Layout.minimumWidth: DpiSettings.scaling(400)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        beforeIcon: "qrc:/icons/search-white.svg"
                        afterIcon: text !== "" ? "qrc:/icons/closes-gray.svg" : ""
                        placeholderText: qsTr("Поиск по наименованию")
                        onTextChanged: _widget.searchTextChanged(text)
                        onAfterIconClicked: text = ""
                    }
                    ComboBox {
                        id: _status

                        objectName: "kegswidget.status"
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(242)
                        Layout.minimumWidth: DpiSettings.scaling(242)
                        Layout.preferredHeight: DpiSettings.scaling(48)
                        textRole: "nameRole"
                        valueRole: "idRole"
                        model: [
                            {"nameRole": qsTr("Все статусы"), "idRole": 2},
                            {"nameRole": qsTr("Подключен"), "idRole": 1},
                            {"nameRole": qsTr("Не подключен"), "idRole": 0}
                        ]
                        palette.button: Theme.colorBackgroundMain
                        palette.buttonText: Theme.colorTextPrimary
                        palette.window: Theme.colorBackgroundPrimary
                        palette.text: Theme.colorTextPrimary
                        palette.windowText: Theme.colorTextPrimary
                        palette.base: Theme.colorBackgroundMain
                        palette.highlight: Theme.colorBrand
                        palette.highlightedText: Theme.colorTextButton
                        onActivated: index => _widget.statusFilterClicked(model[index].idRole)
                    }
                }

                Item {
                    width: 1
                    height: DpiSettings.scaling(12)
                }

                ListView {
                    id: _list

                    objectName: "kegswidget.list"
                    width: parent.width
                    height: parent.height - _filters.height - DpiSettings.scaling(32)
                    clip: true
                    spacing: DpiSettings.scaling(8)
                    model: _widget.kegModel

                    delegate: Rectangle {
                        id: _row

                        required property string uuid
                        required property string name
                        required property double quantity
                        required property double residue
                        required property var expiredAt
                        required property var rottedAt
                        required property string tapId
                        required property string tapName
                        readonly property bool onTap: tapId !== ""

                        objectName: "kegswidget.keg." + uuid
                        width: ListView.view.width
                        height: DpiSettings.scaling(88)
                        radius: DpiSettings.scaling(12)
                        color: Theme.colorBackgroundPrimary

                        Column {
                            x: DpiSettings.scaling(16)
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - _buttons.width - DpiSettings.scaling(48)
                            spacing: DpiSettings.scaling(4)

                            Text {
                                width: parent.width
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                font.pixelSize: DpiSettings.fontScaling(16)
                                font.weight: Font.DemiBold
                                color: Theme.colorTextPrimary
                                text: _row.name
                            }
                            Text {
                                width: parent.width
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                font.pixelSize: DpiSettings.fontScaling(14)
                                color: Theme.colorTextSecondary
                                text: qsTr("Остаток %1 из %2 л · %3 · годен до %4")
                                          .arg(_widget.formatVolume(_row.residue))
                                          .arg(_widget.formatVolume(_row.quantity))
                                          .arg(_row.onTap ? _row.tapName : qsTr("Не подключен"))
                                          .arg(_widget.formatDate(Number(_row.expiredAt)))
                            }
                        }

                        Row {
                            id: _buttons

                            anchors.right: parent.right
                            anchors.rightMargin: DpiSettings.scaling(16)
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: DpiSettings.scaling(8)
                            visible: !_widget.isMarkingEnabled

                            TextButton {
                                objectName: "kegswidget.keg." + _row.uuid + ".spill"
                                visible: _row.onTap
                                size: "s"
                                type: "stroke"
                                text: qsTr("Пролив")
                                onClicked: _spillDialog.ask(_row.uuid)
                            }
                            TextButton {
                                objectName: "kegswidget.keg." + _row.uuid + ".detach"
                                visible: _row.onTap
                                size: "s"
                                type: "stroke"
                                text: qsTr("Отключить")
                                onClicked: _widget.detachClicked(_row.uuid)
                            }
                            TextButton {
                                objectName: "kegswidget.keg." + _row.uuid + ".attach"
                                visible: !_row.onTap
                                size: "s"
                                type: "secondary"
                                text: qsTr("Подключить")
                                onClicked: _widget.attachClicked(_row.uuid)
                            }
                            TextButton {
                                objectName: "kegswidget.keg." + _row.uuid + ".edit"
                                visible: _widget.allowEditKeg
                                size: "s"
                                type: "stroke"
                                text: qsTr("Изменить")
                                onClicked: _widget.editClicked(_row.uuid)
                            }
                        }
                    }
                }
            }
        }

        Footer {
            width: _widget.width
            height: DpiSettings.scaling(104)
            color: Theme.colorBackgroundBasic

            Text {
                objectName: "kegswidget.docsinbox_note"
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(180)
                visible: _widget.isMarkingEnabled
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: DpiSettings.fontScaling(14)
                font.weight: Font.DemiBold
                color: Theme.colorTextSecondary
                text: qsTr("Добавление кег через кабинет DocsInBox")
            }
            TextButton {
                objectName: "kegswidget.add"
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                visible: !_widget.isMarkingEnabled
                size: "l"
                type: "stroke"
                text: qsTr("Добавить")
                onClicked: _widget.createKegClicked()
            }
        }
    }

    CreateKegDialog {
        id: _kegDialog

        objectName: "warehousepage.createkegdialog"
        tapModel: _widget.tapModel
        menuModel: _widget.kegMenuModel
    }

    RequiredScanDialog {
        id: _scanDialog

        objectName: "warehousepage.scandialog"
        enabledSkipScan: true
        acceptText: qsTr("Добавить б/а напиток")
        text: qsTr("Отсканируйте DataMatrix, размещенный на кеге")
    }

    // The spilt volume, in litres, for the keg whose button opened it.
    NumpadDialog {
        id: _spillDialog

        property string kegUuid: ""

        function ask(uuid) {
            kegUuid = uuid
            visibleWarning = false
            input.cash = ""
            open()
        }

        objectName: "kegswidget.spill_dialog"
        inputTitle: qsTr("Введите объем")
        currency: qsTr("л")
        textWarning: qsTr("Введите объем")
        onCloseClicked: count => _widget.spillClicked(kegUuid, count)
    }
}
