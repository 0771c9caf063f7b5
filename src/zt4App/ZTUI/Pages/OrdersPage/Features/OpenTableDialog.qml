import QtQuick
import QtQuick.Controls
import zt4App

// The dialog of one table: its unpaid orders, and "Новый заказ" for the table.
Dialog {
    id: _openTableDialog

    property var backgroundItem: UiSettings.contentItem
    property string hallName: ""
    property string tableName: ""
    property int tableId: 0
    property string currency: ""
    property var ordersForTableModel
    // On a window narrower than the dialog (the portrait layout) the table's name stands over its
    // orders and the dialog keeps inside the window.
    readonly property bool narrow: width < DpiSettings.scaling(598)

    signal orderClicked(string orderUuid)

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: parent ? Math.min(DpiSettings.scaling(598), parent.width - DpiSettings.scaling(16)) : DpiSettings.scaling(598)
    height: DpiSettings.scaling(464)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Item {}
    header: null
    footer: null

    Overlay.modal: ModalBackground {
        backgroundItem: _openTableDialog.backgroundItem
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        active: _openTableDialog.visible
        sourceComponent: Rectangle {
            id: _panel

            width: _openTableDialog.width
            height: _openTableDialog.height - DpiSettings.scaling(96)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Grid {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                columns: _openTableDialog.narrow ? 1 : 2
                columnSpacing: DpiSettings.scaling(32)
                rowSpacing: DpiSettings.scaling(16)

                Column {
                    id: _names

                    width: _openTableDialog.narrow ? _panel.width - DpiSettings.scaling(48) : DpiSettings.scaling(120)
                    spacing: DpiSettings.scaling(4)

                    Text {
                        objectName: "opentabledialog.table"
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        text: _openTableDialog.tableName
                    }

                    Text {
                        objectName: "opentabledialog.hall"
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: _openTableDialog.hallName
                    }
                }

                ListView {
                    id: _orders

                    objectName: "opentabledialog.list"
                    width: _openTableDialog.narrow ? _panel.width - DpiSettings.scaling(48) : DpiSettings.scaling(378)
                    height: _openTableDialog.narrow ? _panel.height - _names.height - DpiSettings.scaling(40) : _panel.height
                    // Always shown: an empty list draws nothing, and a hidden view would not report its count.
                    clip: true
                    bottomMargin: DpiSettings.scaling(24)
                    interactive: contentHeight > height
                    model: _openTableDialog.ordersForTableModel
                    ScrollBar.vertical: _scrollBar

                    delegate: OpenTableDelegate {
                        width: _orders.width
                        currency: _openTableDialog.currency
                        onClicked: _openTableDialog.orderClicked(orderUuid)
                    }
                }
            }

            ScrollBar {
                id: _scrollBar

                x: _panel.width - DpiSettings.scaling(15)
                y: _orders.y + DpiSettings.scaling(24)
                width: DpiSettings.scaling(8)
                height: _orders.height
                policy: _orders.contentHeight > _orders.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Column {
                objectName: "opentabledialog.empty"
                x: _openTableDialog.narrow ? (_panel.width - width) / 2 : DpiSettings.scaling(308)
                y: _openTableDialog.narrow ? _orders.y + DpiSettings.scaling(48) : DpiSettings.scaling(63)
                width: DpiSettings.scaling(154)
                spacing: DpiSettings.scaling(20)
                visible: _orders.count === 0

                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: DpiSettings.scaling(78)
                    height: DpiSettings.scaling(78)
                    sourceSize: Qt.size(width, height)
                    source: "qrc:/icons/dish-line-gray.svg"
                }

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 18
                    color: Theme.colorTextSecondary
                    textFormat: Text.PlainText
                    text: qsTr("Заказов нет")
                }
            }
        }
    }

    DialogFooter {
        height: DpiSettings.scaling(96)
        color: Theme.colorBackgroundPrimary
        acceptText: qsTr("Новый заказ")
        onAccepted: _openTableDialog.accept()
        onRejected: _openTableDialog.reject()
    }
}
