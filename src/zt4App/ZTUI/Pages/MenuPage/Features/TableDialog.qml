import QtQuick
import QtQuick.Controls
import zt4App

// Moves the order to another table. It only emits the choice; the bill closes it.
Dialog {
    id: _dialog

    property var model: null
    property string currentTableId: ""
    property var backgroundItem: UiSettings.contentItem
    property string selectedTableId: ""
    property int selectedHallId: 0
    readonly property Item list: _body.item ? _body.item.list : null

    signal changeTable(int tableId, int hallId)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(DpiSettings.scaling(344), parent.width - DpiSettings.scaling(16)) : 0
    height: parent ? parent.height / 2 : 0
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    header: Item {}
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    onAboutToShow: selectedTableId = currentTableId
    onClosed: selectedTableId = ""

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        id: _body

        anchors.fill: parent
        active: _dialog.visible
        sourceComponent: Column {
            readonly property alias list: _list

            anchors.fill: parent

            Rectangle {
                width: parent.width
                height: _dialog.availableHeight - DpiSettings.scaling(72)
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundPrimary

                Column {
                    x: DpiSettings.scaling(16)
                    y: DpiSettings.scaling(32)
                    width: parent.width - DpiSettings.scaling(32)
                    height: parent.height - y
                    spacing: DpiSettings.scaling(20)

                    Text {
                        id: _title

                        textFormat: Text.PlainText
                        text: qsTr("Выберите стол")
                        color: Theme.colorTextSecondary
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                    ListView {
                        id: _list

                        objectName: "tabledialog.list"
                        width: parent.width
                        height: parent.height - _title.height - parent.spacing
                        clip: true
                        bottomMargin: DpiSettings.scaling(12)
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        model: _dialog.model
                        ScrollBar.vertical: ScrollBar {}

                        delegate: Item {
                            id: _row

                            required property int index
                            required property int idRole
                            required property int idHallRole
                            required property string nameRole
                            required property string hallNameRole
                            readonly property bool selected: Number(_dialog.selectedTableId) === idRole
                                                             && _dialog.selectedTableId !== ""

                            objectName: "tabledialog.row." + index
                            width: ListView.view.width
                            height: DpiSettings.scaling(60)

                            Rectangle {
                                anchors.fill: parent
                                radius: DpiSettings.scaling(8)
                                color: Theme.colorSelected
                                visible: _row.selected
                            }
                            Text {
                                x: DpiSettings.scaling(12)
                                y: DpiSettings.scaling(12)
                                textFormat: Text.PlainText
                                text: _row.nameRole
                                color: Theme.colorTextPrimary
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                            Text {
                                x: DpiSettings.scaling(12)
                                y: DpiSettings.scaling(32)
                                textFormat: Text.PlainText
                                text: _row.hallNameRole
                                color: Theme.colorTextSecondary
                                font.pixelSize: 12
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: {
                                    _dialog.selectedTableId = String(_row.idRole)
                                    _dialog.selectedHallId = _row.idHallRole
                                }
                            }
                        }
                    }
                }
            }
            DialogFooter {
                objectName: "tabledialog.footer"
                width: parent.width
                height: DpiSettings.scaling(72)
                color: Theme.colorBackgroundPrimary
                acceptText: qsTr("Сменить")
                onRejected: _dialog.close()
                onAccepted: {
                    if (_dialog.selectedTableId !== "")
                        _dialog.changeTable(Number(_dialog.selectedTableId), _dialog.selectedHallId)
                }
            }
        }
    }
}
