import QtQuick
import QtQuick.Controls
import zt4App

// The recipes (sizes) of a dish; a tap reports the recipe and leaves the dialog open.
ZTDialog {
    id: _dialog

    property var model: null
    property string currency: ""

    signal clicked(int id)

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(420)
    height: Math.min(DpiSettings.scaling(560), parent ? parent.height - DpiSettings.scaling(40) : 560)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: qsTr("Выберите техкарту")

    contentItem: ListView {
        clip: true
        spacing: DpiSettings.scaling(8)
        model: _dialog.model

        delegate: ItemDelegate {
            id: _recipe

            required property int recipeId
            required property string name
            required property int recipePrice

            width: ListView.view.width
            text: name + "  " + moneyFormatter.formatMoney(recipePrice) + " " + appCore.qmlEnv.currency
            // The style's label takes markup; the name comes from the back office.
            contentItem: Text {
                font: _recipe.font
                color: _recipe.palette.text
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: _recipe.text
            }
            onReleased: _dialog.clicked(recipeId)
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Закрыть")
            onClicked: _dialog.rejected()
        }
    }
}
