import QtQuick
import QtQuick.Controls
import zt4App

// The status chooser of a hall order. The opener sets the order and its status and opens it;
// applying a status other than the order's raises changeStatus, once per opening at most.
Dialog {
    id: _chooseStatusDialog

    property var backgroundItem: UiSettings.contentItem
    property string currentStatus: ""
    property string shooseStatus: ""
    property string orderUuid: ""
    property var model
    // Set on opening, spent by the first apply.
    property bool mayChange: false

    signal changeStatus(string nameRole)

    function apply() {
        const change = mayChange && shooseStatus !== currentStatus
        mayChange = false
        close()
        if (change)
            changeStatus(shooseStatus)
    }

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: Math.min(DpiSettings.scaling(344), (parent ? parent.width : DpiSettings.scaling(360)) - DpiSettings.scaling(16))
    height: DpiSettings.scaling(354)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    background: Item {}
    header: null
    footer: null

    onAboutToShow: {
        shooseStatus = currentStatus
        mayChange = true
    }

    Overlay.modal: ModalBackground {
        backgroundItem: _chooseStatusDialog.backgroundItem
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        active: _chooseStatusDialog.visible
        sourceComponent: Rectangle {
            id: _panel

            width: _chooseStatusDialog.width
            height: _chooseStatusDialog.height - DpiSettings.scaling(72)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Text {
                id: _title

                x: DpiSettings.scaling(16)
                y: DpiSettings.scaling(32)
                font.pixelSize: 14
                font.bold: true
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: qsTr("Выберите статус заказа")
            }

            ListView {
                id: _statuses

                objectName: "choosestatusdialog.list"
                x: DpiSettings.scaling(8)
                y: _title.y + _title.height + DpiSettings.scaling(20)
                width: _panel.width - DpiSettings.scaling(16)
                height: _panel.height - y
                bottomMargin: DpiSettings.scaling(12)
                clip: true
                interactive: contentHeight > height
                model: _chooseStatusDialog.model

                ScrollBar.vertical: ScrollBar {
                    width: DpiSettings.scaling(8)
                    policy: _statuses.contentHeight > _statuses.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Item {
                    id: _row

                    required property int index
                    required property string nameRole
                    required property string textRole
                    required property string colorRole

                    objectName: "choosestatusdialog.row" + index
                    width: ListView.view.width
                    height: DpiSettings.scaling(54)

                    Rectangle {
                        objectName: "choosestatusdialog.highlight"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: DpiSettings.scaling(42)
                        radius: DpiSettings.scaling(8)
                        color: Theme.colorSelected
                        visible: _row.nameRole === _chooseStatusDialog.shooseStatus
                    }

                    Row {
                        x: DpiSettings.scaling(12)
                        anchors.verticalCenter: parent.verticalCenter
                        height: DpiSettings.scaling(42)
                        spacing: DpiSettings.scaling(12)

                        Rectangle {
                            objectName: "choosestatusdialog.dot"
                            anchors.verticalCenter: parent.verticalCenter
                            width: DpiSettings.scaling(8)
                            height: width
                            radius: width / 2
                            color: _row.colorRole
                            visible: !Qt.colorEqual(_row.colorRole, "transparent")
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: Theme.colorTextPrimary
                            textFormat: Text.PlainText
                            text: _row.textRole
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _chooseStatusDialog.shooseStatus = _row.nameRole
                    }
                }
            }
        }
    }

    DialogFooter {
        color: Theme.colorBackgroundPrimary
        acceptText: qsTr("Применить")
        onAccepted: _chooseStatusDialog.apply()
        onRejected: {
            _chooseStatusDialog.mayChange = false
            _chooseStatusDialog.close()
        }
    }
}
