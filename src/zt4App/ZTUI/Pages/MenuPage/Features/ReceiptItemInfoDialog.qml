import QtQuick
import QtQuick.Controls
import zt4App

// The card of one receipt line: quantity and removal.
Dialog {
    id: _dialog

    property string uuid: ""
    property string name: ""
    property real quantity: 0
    property bool isBulk: false

    function disableDialog() {
        _blocker.visible = true
    }
    function enableDialog() {
        _blocker.visible = false
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(420)
    modal: true
    title: _dialog.name

    contentItem: Column {
        spacing: DpiSettings.scaling(8)

        Text {
            textFormat: Text.PlainText
            text: qsTr("Количество: %1").arg(_dialog.quantity)
            color: Theme.colorTextPrimary
        }
        TextButton {
            objectName: "menupage.receipt_item_info_dialog.remove"
            width: _dialog.availableWidth
            type: "attention"
            text: qsTr("Удалить")
            enabled: !!appCore.menuPage && appCore.menuPage.accessEditOrder
            onClicked: appCore.runAction("down_receipt_item_clicked",
                                         {"uuid": _dialog.uuid, "qty": 0, "is_bulk": _dialog.isBulk, "cause": ""})
        }
    }

    MouseArea {
        id: _blocker

        parent: _dialog.contentItem
        anchors.fill: parent
        visible: false
    }
}
