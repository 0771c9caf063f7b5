import QtQuick
import zt4App

// The fiscal registers of the portrait settings: a check box marks one row, each row is edited or
// removed; the task manager and a new register below.
Rectangle {
    id: _view

    required property var model
    required property string currentKktName

    signal addClicked
    signal taskManagerClicked
    signal selectClicked(var index)
    signal editClicked(var index)
    // A register is removed by its uuid: two registers may carry one name.
    signal removeClicked(string uuid)

    // The last row that carries the current register's name is the marked one.
    function markCurrent() {
        for (let i = 0; i < _list.count; ++i) {
            const row = _list.itemAtIndex(i)
            if (row && row.name === currentKktName)
                _list.currentIndex = i
        }
    }

    color: Theme.colorBackgroundPrimary

    Text {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(24)
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colorTextPrimary
        text: qsTr("Доступные устройства")
    }

    ListView {
        id: _list

        objectName: "mkkts.list"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(56)
        width: _view.width - DpiSettings.scaling(16)
        height: Math.max(0, _view.height - DpiSettings.scaling(56) - DpiSettings.scaling(120))
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: -1
        model: _view.model

        onCountChanged: Qt.callLater(_view.markCurrent)

        delegate: Item {
            id: _row

            required property int index
            required property string uuid
            required property string name

            objectName: "mkkts.row." + index
            width: ListView.view.width
            height: DpiSettings.scaling(44)

            Row {
                height: parent.height
                spacing: DpiSettings.scaling(16)

                ZTCheckBox {
                    objectName: "mkkts.check"
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 0
                    checked: _row.ListView.isCurrentItem
                    onClicked: {
                        if (_list.currentIndex === _row.index) {
                            _list.currentIndex = -1
                        } else {
                            _list.currentIndex = _row.index
                            _view.selectClicked(_row.index)
                        }
                        // The box shows the list's choice, not its own toggle.
                        checked = Qt.binding(() => _row.ListView.isCurrentItem)
                    }
                }

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(24)
                    height: DpiSettings.scaling(24)
                    sourceSize: Qt.size(width, height)
                    source: Theme.isDark ? "qrc:/icons/terminal-white.svg" : "qrc:/icons/terminal-gray.svg"
                }

                Text {
                    objectName: "mkkts.name"
                    anchors.verticalCenter: parent.verticalCenter
                    width: _row.width - DpiSettings.scaling(20 + 16 + 24 + 16 + 16 + 32 + 8 + 32 + 8)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.colorTextPrimary
                    text: _row.name
                }
            }

            Row {
                x: _row.width - width - DpiSettings.scaling(8)
                height: parent.height
                spacing: DpiSettings.scaling(8)

                ImageButton {
                    objectName: "mkkts.edit"
                    anchors.verticalCenter: parent.verticalCenter
                    size: "xs"
                    source: Theme.isDark ? "qrc:/icons/pen-white.svg" : "qrc:/icons/pen-gray.svg"
                    onClicked: _view.editClicked(_row.index)
                }

                ImageButton {
                    objectName: "mkkts.remove"
                    anchors.verticalCenter: parent.verticalCenter
                    size: "xs"
                    source: Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"
                    onClicked: _view.removeClicked(_row.uuid)
                }
            }

            ZTDivider {
                y: parent.height - 1
                width: parent.width
            }
        }
    }

    Column {
        x: DpiSettings.scaling(8)
        y: _view.height - height - DpiSettings.scaling(16)
        width: _view.width - DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(12)

        TextButton {
            objectName: "mkkts.taskmanager"
            width: parent.width
            size: "m"
            type: "stroke"
            text: qsTr("Диспетчер команд")
            onClicked: _view.taskManagerClicked()
        }

        TextButton {
            objectName: "mkkts.add"
            width: parent.width
            size: "m"
            type: "secondary"
            text: qsTr("Добавить ККТ")
            onClicked: _view.addClicked()
        }
    }
}
