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
                id: _column

                x: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                height: parent.height

                Item {
                    width: 1
                    height: DpiSettings.scaling(20)
                }

                RowLayout {
                    id: _filters

                    width: _column.width
                    spacing: DpiSettings.scaling(2)

                    ZTTextInput {
                        objectName: "kegswidget.search"
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(600)
                        Layout.minimumWidth: DpiSettings.scaling(400)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        beforeIcon: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-gray.svg"
                        afterIcon: text !== "" ? "qrc:/icons/closes-gray.svg" : ""
                        placeholderText: qsTr("Поиск по наименованию")
                        onTextChanged: _widget.searchTextChanged(text)
                        onAfterIconClicked: reset()
                    }
                    ZTComboBox {
                        objectName: "kegswidget.status"
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(242)
                        Layout.minimumWidth: DpiSettings.scaling(242)
                        Layout.preferredHeight: DpiSettings.scaling(48)
                        Layout.alignment: Qt.AlignBottom
                        backgroundColor: Theme.colorBackgroundMain
                        textRole: "nameRole"
                        valueRole: "idRole"
                        model: [
                            { "nameRole": qsTr("Все статусы"), "idRole": 2 },
                            { "nameRole": qsTr("Подключен"), "idRole": 1 },
                            { "nameRole": qsTr("Не подключен"), "idRole": 0 }
                        ]
                        currentIndex: 0
                        onActivated: index => _widget.statusFilterClicked(model[index].idRole)
                    }
                }

                Item {
                    width: 1
                    height: DpiSettings.scaling(12)
                }

                KegsListView {
                    objectName: "kegswidget.list"
                    width: _column.width
                    height: _column.height - _filters.height - DpiSettings.scaling(32)
                    model: _widget.kegModel
                    allowEditKeg: _widget.allowEditKeg
                    isMarkingEnabled: _widget.isMarkingEnabled
                    onSortRequested: (key, ascending) => _widget.sortClicked(key, ascending)
                    onAttachClicked: uuid => _widget.attachClicked(uuid)
                    onDetachClicked: uuid => _widget.detachClicked(uuid)
                    onEditClicked: uuid => _widget.editClicked(uuid)
                    onSpillClicked: uuid => {
                        _spillNumpad.kegUuid = uuid
                        _spillNumpad.open()
                    }
                }
            }
        }

        Footer {
            width: _widget.width
            height: DpiSettings.scaling(104)
            color: Theme.colorBackgroundBasic

            Text {
                objectName: "kegswidget.docsinboxNote"
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(180)
                visible: _widget.isMarkingEnabled
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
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
                beforeIcon: "qrc:/icons/plus-blue.svg"
                text: qsTr("Добавить")
                onClicked: _widget.createKegClicked()
            }
        }
    }

    CreateKegDialog {
        objectName: "warehousepage.createkegdialog"
        tapModel: _widget.tapModel
        menuModel: _widget.kegMenuModel
    }

    RequiredScanDialog {
        objectName: "warehousepage.scandialog"
        enabledSkipScan: true
        acceptText: qsTr("Добавить б/а напиток")
        text: qsTr("Отсканируйте DataMatrix, размещенный на кеге")
    }

    // The spilt volume, in litres, for the keg whose button opened it: the uuid is kept here, so a
    // re-sorted or filtered list meanwhile changes nothing.
    NumpadDialog {
        id: _spillNumpad

        property string kegUuid: ""

        objectName: "kegswidget.spillNumpad"
        inputTitle: qsTr("Введите объем")
        currency: qsTr("л")
        textWarning: qsTr("Введите объем")
        input.isBigCurrencyInput: true
        onCloseClicked: count => _widget.spillClicked(kegUuid, count)
    }
}
