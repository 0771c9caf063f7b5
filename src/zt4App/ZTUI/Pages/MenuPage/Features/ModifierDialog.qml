import QtQuick
import QtQuick.Controls
import zt4App

// The modifier chooser of a dish, by modifier group; the rules live in the model.
ZTDialog {
    id: _dialog

    property var filterModelRecipe: null
    property var model: filterModelRecipe
    property string currency: ""

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(480)
    height: Math.min(DpiSettings.scaling(640), parent ? parent.height - DpiSettings.scaling(40) : 640)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: qsTr("Модификаторы")

    contentItem: ListView {
        clip: true
        model: _dialog.model
        section.property: "groupName"
        section.delegate: Text {
            required property string section

            textFormat: Text.PlainText
            text: {
                try {
                    return JSON.parse(section).groupName
                } catch (e) {
                    return ""
                }
            }
            color: Theme.colorTextSecondary
            font.weight: Font.Bold
        }

        delegate: CheckDelegate {
            id: _modifier

            required property var model
            required property string name
            required property int price
            required property bool isChecked

            width: ListView.view.width
            text: name + (price > 0 ? "  +" + moneyFormatter.formatMoney(price) : "")
            // The style's label takes markup; the name comes from the back office.
            contentItem: Text {
                rightPadding: _modifier.indicator.width + _modifier.spacing
                font: _modifier.font
                color: _modifier.palette.text
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: _modifier.text
            }
            checked: isChecked
            onToggled: model.isChecked = checked
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Отмена")
            onClicked: _dialog.rejected()
        }
        Button {
            objectName: "menupage.modif_dialog.apply"
            text: qsTr("Применить")
            onClicked: _dialog.accept()
        }
    }
}
