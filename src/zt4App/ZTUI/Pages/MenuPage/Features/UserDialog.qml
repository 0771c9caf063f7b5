import QtQuick
import QtQuick.Controls
import zt4App

// Hands the order to another waiter. The choice survives a cancel, as the waiter may come back to it.
Dialog {
    id: _dialog

    property var model: []
    property int currentUserId: 0
    property var backgroundItem: UiSettings.contentItem
    readonly property alias list: _list

    signal change(int userId)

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

    Column {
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
                    text: qsTr("Выберите официанта")
                    color: Theme.colorTextSecondary
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                ListView {
                    id: _list

                    // Follows the order's waiter until the first tap.
                    property int selectedUserId: _dialog.currentUserId

                    objectName: "userdialog.list"
                    width: parent.width
                    height: parent.height - _title.height - parent.spacing
                    clip: true
                    bottomMargin: DpiSettings.scaling(12)
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    currentIndex: -1
                    model: _dialog.model
                    ScrollBar.vertical: ScrollBar {}

                    delegate: Item {
                        id: _row

                        required property int index
                        required property int userIdRole
                        required property string firstnameRole
                        required property string lastnameRole

                        objectName: "userdialog.row." + index
                        width: ListView.view.width
                        height: DpiSettings.scaling(60)

                        Rectangle {
                            anchors.fill: parent
                            radius: DpiSettings.scaling(8)
                            color: Theme.colorSelected
                            visible: _row.userIdRole === _list.selectedUserId
                        }
                        WaiterAvatar {
                            x: DpiSettings.scaling(12)
                            y: DpiSettings.scaling(12)
                            firstname: _row.firstnameRole
                            lastname: _row.lastnameRole
                        }
                        Text {
                            x: DpiSettings.scaling(60)
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: qsTr("%1 %2").arg(_row.lastnameRole).arg(_row.firstnameRole)
                            color: Theme.colorTextPrimary
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                _list.selectedUserId = _row.userIdRole
                                _list.currentIndex = _row.index
                            }
                        }
                    }
                }
            }
        }
        DialogFooter {
            objectName: "userdialog.footer"
            width: parent.width
            height: DpiSettings.scaling(72)
            acceptText: qsTr("Сменить")
            onRejected: _dialog.close()
            onAccepted: {
                if (_list.selectedUserId !== _dialog.currentUserId)
                    _dialog.change(_list.selectedUserId)
            }
        }
    }
}
