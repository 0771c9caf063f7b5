import QtQuick
import QtQuick.Controls
import zt4App

// The modifiers of a dish, section by modifier group. The choice lives in the chooser model;
// its rules keep each group within its limits.
Dialog {
    id: _dialog

    property var filterModelRecipe: null
    property string currency: ""
    readonly property Item list: _body.item ? _body.item.list : null

    function section(json) {
        try {
            return JSON.parse(json)
        } catch (e) {
            return {}
        }
    }
    function getActionType(json) {
        const key = section(json)
        switch (key.typeName) {
        case "remove":
            // The "C" is the Latin letter, as the back office's texts spell it.
            return qsTr("Cостав: ")
        case "add":
            return qsTr("Добавки: %1").arg(key.groupName)
        case "change":
            return qsTr("Замены: %1").arg(key.groupName)
        }
        return ""
    }
    function getMaxSteps(json) {
        const key = section(json)
        return key.maxSteps > 0 ? qsTr("Максимальное количество: %1").arg(key.maxSteps) : ""
    }

    modal: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    header: Item {}
    background: Rectangle {
        color: Theme.colorBackgroundMain
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        id: _body

        active: _dialog.visible
        sourceComponent: Rectangle {
            readonly property alias list: _list

            width: _dialog.availableWidth
            height: _dialog.availableHeight - _footer.height
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            ListView {
                id: _list

                objectName: "modif_dialog.list"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(24)
                height: parent.height - DpiSettings.scaling(8)
                bottomMargin: DpiSettings.scaling(24)
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                model: _dialog.filterModelRecipe
                section.property: "groupName"
                section.delegate: Item {
                    required property string section

                    width: _list.width - DpiSettings.scaling(30)
                    height: DpiSettings.scaling(58)

                    Text {
                        objectName: "modif_dialog.section_title"
                        anchors.bottom: parent.bottom
                        height: DpiSettings.scaling(24)
                        textFormat: Text.PlainText
                        text: _dialog.getActionType(parent.section)
                        color: Theme.colorTextPrimary
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "modif_dialog.section_max"
                        anchors.right: parent.right
                        anchors.rightMargin: DpiSettings.scaling(8)
                        anchors.bottom: parent.bottom
                        height: DpiSettings.scaling(24)
                        visible: text !== ""
                        textFormat: Text.PlainText
                        text: _dialog.getMaxSteps(parent.section)
                        color: Theme.colorTextSecondary
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                }
                ScrollBar.vertical: ScrollBar {
                    parent: _list.parent
                    x: _list.parent.width - width - DpiSettings.scaling(4)
                    y: DpiSettings.scaling(4)
                    width: DpiSettings.scaling(8)
                    height: _list.height - DpiSettings.scaling(8)
                    policy: _list.contentHeight > _list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: RecipeDelegate {
                    required property int index
                    required property double quantity
                    required property bool isChecked

                    objectName: "modif_dialog.row." + index
                    width: _list.width - DpiSettings.scaling(24)
                    currency: _dialog.currency
                    quantityState: quantity
                    isCheckedState: isChecked
                    onChangeCheck: check => model.isChecked = check
                    onChangeQty: value => model.quantity = value
                }
            }
        }
    }

    DialogFooter {
        id: _footer

        objectName: "modif_dialog.footer"
        y: _dialog.availableHeight - height
        width: _dialog.availableWidth
        height: DpiSettings.scaling(96)
        buttonSize: "m"
        acceptText: qsTr("Применить")
        onAccepted: _dialog.accept()
        onRejected: _dialog.rejected()
    }
}
