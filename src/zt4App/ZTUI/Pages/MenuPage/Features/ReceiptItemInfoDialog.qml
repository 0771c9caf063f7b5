import QtQuick
import QtQuick.Controls
import zt4App

// The card of one receipt line: quantity, repeat, modifiers, discounts and removal. It copies the line's values
// when shown and takes fresh ones after every reload of the lines.
ZTDialog {
    id: _dialog

    property string uuid: ""
    property string name: ""
    property real quantity: 0
    property bool isBulk: false
    property bool isMod: false
    property int menuId: 0
    property int recipeId: 0
    property int menuPrice: 0
    property int minimumPrice: 0
    property bool isFreePrice: false
    property string currency: ""
    property bool enabledKitchenIntegration: false
    property bool enabledEditOrderButtons: false
    property var modifierModel: null
    // Buttons whose actions the page may not offer yet.
    property bool visibleRepeat: true
    property bool visibleRemove: true

    signal changeQuantity(double newQuantity)
    signal repietItem
    signal readyDiscountClicked
    signal modifiersClicked
    signal freeDiscountClicked
    signal freePriceClicked
    signal undoDiscountClicked
    signal commentItemAcceptedClicked(string text)
    signal removeItem
    signal filteredModifier

    function disableDialog() {
        _blocker.visible = true
    }
    function enableDialog() {
        _blocker.visible = false
    }
    function updateInfo(info) {
        const keys = ["uuid", "name", "quantity", "isBulk", "isMod", "menuId", "recipeId", "menuPrice", "minimumPrice",
                      "isFreePrice"]
        for (let i = 0; i < keys.length; ++i) {
            if (info[keys[i]] !== undefined)
                _dialog[keys[i]] = info[keys[i]]
        }
        filteredModifier()
    }
    function show(info) {
        updateInfo(info)
        open()
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    header: Label {
        objectName: "menupage.receipt_item_info_dialog.title"
        padding: DpiSettings.scaling(16)
        bottomPadding: 0
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: DpiSettings.fontScaling(18)
        font.bold: true
        color: Theme.colorTextPrimary
        text: _dialog.name
    }
    onClosed: uuid = ""

    contentItem: Column {
        spacing: DpiSettings.scaling(8)

        Text {
            objectName: "menupage.receipt_item_info_dialog.quantity"
            textFormat: Text.PlainText
            text: qsTr("Количество: %1").arg(_dialog.quantity)
            font.pixelSize: DpiSettings.fontScaling(16)
            color: Theme.colorTextPrimary
        }
        TextButton {
            objectName: "menupage.receipt_item_info_dialog.repeat"
            width: _dialog.availableWidth
            type: "secondary"
            text: qsTr("Повторить")
            visible: _dialog.visibleRepeat
            enabled: _dialog.enabledEditOrderButtons
            onClicked: _dialog.repietItem()
        }
        TextButton {
            objectName: "menupage.receipt_item_info_dialog.modifiers"
            width: _dialog.availableWidth
            type: "secondary"
            text: qsTr("Изменить модификаторы")
            visible: _dialog.isMod && _dialog.recipeId !== 0
            enabled: _dialog.enabledEditOrderButtons
            onClicked: _dialog.modifiersClicked()
        }
        TextButton {
            objectName: "menupage.receipt_item_info_dialog.ready_discount"
            width: _dialog.availableWidth
            type: "secondary"
            text: qsTr("Скидка")
            enabled: _dialog.enabledEditOrderButtons
            onClicked: _dialog.readyDiscountClicked()
        }
        TextButton {
            objectName: "menupage.receipt_item_info_dialog.free_discount"
            width: _dialog.availableWidth
            type: "secondary"
            text: qsTr("Свободная скидка")
            enabled: _dialog.enabledEditOrderButtons
            onClicked: _dialog.freeDiscountClicked()
        }
        TextButton {
            objectName: "menupage.receipt_item_info_dialog.free_price"
            width: _dialog.availableWidth
            type: "secondary"
            text: qsTr("Свободная цена")
            // Only a dish whose menu entry allows it.
            visible: _dialog.isFreePrice
            enabled: _dialog.enabledEditOrderButtons
            onClicked: _dialog.freePriceClicked()
        }
        TextButton {
            objectName: "menupage.receipt_item_info_dialog.remove"
            width: _dialog.availableWidth
            type: "attention"
            text: qsTr("Удалить")
            visible: _dialog.visibleRemove
            enabled: _dialog.enabledEditOrderButtons
            onClicked: _dialog.removeItem()
        }
    }

    footer: Item {
        implicitHeight: DpiSettings.scaling(72)

        TextButton {
            objectName: "menupage.receipt_item_info_dialog.close"
            x: DpiSettings.scaling(12)
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - DpiSettings.scaling(24)
            size: "s"
            type: "stroke"
            text: qsTr("Закрыть")
            onClicked: _dialog.close()
        }
    }

    MouseArea {
        id: _blocker

        parent: _dialog.contentItem
        anchors.fill: parent
        visible: false
    }
}
