import QtQuick
import QtQuick.Controls
import zt4App

// The recipes (sizes) of a dish with their surcharge and resulting price. A choice is reported and the
// dialog stays: the adding action closes it.
Dialog {
    id: _dialog

    property var model: []
    property string currency: ""
    property var backgroundItem: UiSettings.contentItem
    readonly property Item list: _contentLoader.item ? _contentLoader.item.list : null

    signal clicked(int id)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: DpiSettings.scaling(384)
    height: Math.min(_contentLoader.height + DpiSettings.scaling(24) + DpiSettings.scaling(24), DpiSettings.scaling(388))
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    header: Item {}
    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundPrimary
    }

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        id: _contentLoader

        active: _dialog.visible
        sourceComponent: Column {
            id: _content

            readonly property alias list: _list

            y: DpiSettings.scaling(24)
            width: DpiSettings.scaling(336)
            spacing: DpiSettings.scaling(20)

            Text {
                x: DpiSettings.scaling(24)
                height: DpiSettings.scaling(24)
                textFormat: Text.PlainText
                text: qsTr("Выберите техкарту")
                color: Theme.colorTextSecondary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            ListView {
                id: _list

                objectName: "recipe_dialog.list"
                x: DpiSettings.scaling(24)
                width: DpiSettings.scaling(336)
                height: Math.min(contentHeight, DpiSettings.scaling(302))
                clip: true
                interactive: contentHeight > DpiSettings.scaling(302)
                boundsBehavior: Flickable.StopAtBounds
                model: _dialog.model
                ScrollBar.vertical: ScrollBar {
                    width: DpiSettings.scaling(6)
                    policy: _list.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Rectangle {
                    id: _row

                    required property int index
                    required property int recipeId
                    required property string name
                    required property int recipePrice
                    required property int menuPrice

                    objectName: "recipe_dialog.row." + index
                    width: DpiSettings.scaling(336)
                    height: DpiSettings.scaling(42)
                    radius: DpiSettings.scaling(8)
                    color: _area.pressed ? Theme.colorSelected : "transparent"

                    Row {
                        x: DpiSettings.scaling(12)
                        height: parent.height

                        Text {
                            width: DpiSettings.scaling(180)
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: _row.name
                            color: Theme.colorTextPrimary
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "recipe_dialog.surcharge"
                            width: DpiSettings.scaling(40)
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            textFormat: Text.PlainText
                            text: qsTr("+ %1 %2").arg(Utils.formatMoney(_row.recipePrice)).arg(_dialog.currency)
                            color: Theme.colorTextSecondary
                            font.pixelSize: 14
                        }
                        Text {
                            objectName: "recipe_dialog.price"
                            width: DpiSettings.scaling(96)
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            textFormat: Text.PlainText
                            text: qsTr("= %1 %2").arg(Utils.formatMoney(_row.recipePrice + _row.menuPrice)).arg(_dialog.currency)
                            color: Theme.colorTextPrimary
                            font.pixelSize: 14
                        }
                    }
                    MouseArea {
                        id: _area

                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onReleased: _dialog.clicked(_row.recipeId)
                    }
                }
            }
            Item {
                width: 1
                height: DpiSettings.scaling(4)
            }
        }
    }

    ImageButton {
        objectName: "recipe_dialog.button_exit"
        x: _dialog.width - width - DpiSettings.scaling(12)
        y: DpiSettings.scaling(12)
        size: "xs"
        type: "clear"
        source: "qrc:/icons/exit-white.svg"
        // The action waiting on the dialog closes it.
        onClicked: _dialog.rejected()
    }
}
