import QtQuick
import QtQuick.Controls
import zt4App

// A dish's card: picture, description, nutrition, composition and allergens, with the favourite
// and stop-list buttons. It only raises the request; the grid closes it and the page acts.
Dialog {
    id: _dialog

    property int menuId: 0
    property string name: ""
    property string image: ""
    property string icon: ""
    property color iconColor: Theme.colorOrange
    property string description: ""
    property string compound: ""
    property string allergens: ""
    property double kilocalories: 0
    property double protein: 0
    property double fat: 0
    property double carbohydrate: 0
    property bool isFavorite: false
    property bool isStopped: false
    required property bool addStopListButtonVisible
    property var backgroundItem: UiSettings.contentItem

    signal addFavoriteClicked(var data)
    signal changeStopListClicked(var data)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: DpiSettings.scaling(352)
    height: _contentLoader.height + DpiSettings.scaling(40)
    padding: DpiSettings.scaling(20)
    modal: true
    dim: true
    header: Item {}
    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic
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

            width: _dialog.availableWidth
            spacing: DpiSettings.scaling(12)

            Row {
                width: parent.width - DpiSettings.scaling(12)
                spacing: DpiSettings.scaling(12)

                Item {
                    width: DpiSettings.scaling(40)
                    height: width

                    Image {
                        id: _icon

                        anchors.fill: parent
                        visible: _dialog.icon !== ""
                        source: _dialog.icon
                        sourceSize: Qt.size(width, height)
                    }
                    Loader {
                        anchors.fill: parent
                        active: UiSettings.isEnabledEffects && _dialog.icon !== ""
                        sourceComponent: ZTColorOverlay {
                            source: _icon
                            color: _dialog.iconColor
                        }
                    }
                    Image {
                        id: _image

                        width: parent.width
                        height: DpiSettings.scaling(28)
                        anchors.verticalCenter: parent.verticalCenter
                        visible: _dialog.image !== ""
                        source: _dialog.image
                        fillMode: Image.PreserveAspectFit
                    }
                    Text {
                        objectName: "menuinfodialog.initials"
                        anchors.centerIn: parent
                        visible: _image.status !== Image.Ready && _dialog.icon === ""
                        textFormat: Text.PlainText
                        text: Utils.signMenu(_dialog.name)
                        color: Utils.colorByText(_dialog.name)
                        font.weight: Font.Bold
                        font.pixelSize: 24
                    }
                }
                Text {
                    objectName: "menuinfodialog.name"
                    width: parent.width - DpiSettings.scaling(52)
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: _dialog.name
                    wrapMode: Text.Wrap
                    color: Theme.colorTextSecondary
                    font.pixelSize: 16
                }
            }

            Text {
                objectName: "menuinfodialog.description"
                width: parent.width
                visible: text !== ""
                textFormat: Text.PlainText
                text: _dialog.description
                wrapMode: Text.WordWrap
                color: Theme.colorTextPrimary
                font.pixelSize: 16
            }

            Item {
                width: parent.width
                height: DpiSettings.scaling(76)

                ZTDivider {
                    width: parent.width
                }
                Row {
                    objectName: "menuinfodialog.nutrition"
                    y: DpiSettings.scaling(12)
                    width: parent.width
                    height: DpiSettings.scaling(52)

                    Repeater {
                        model: [
                            {"value": _dialog.kilocalories, "type": qsTr("ккал")},
                            {"value": _dialog.protein, "type": qsTr("белки")},
                            {"value": _dialog.fat, "type": qsTr("жиры")},
                            {"value": _dialog.carbohydrate, "type": qsTr("углеводы")}
                        ]

                        Column {
                            required property var modelData

                            width: parent.width / 4
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: DpiSettings.scaling(4)

                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: Number(parent.modelData.value).toFixed(2).replace(".", ",")
                                color: Theme.colorTextPrimary
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: parent.modelData.type
                                color: Theme.colorTextSecondary
                                font.pixelSize: 12
                            }
                        }
                    }
                }
                ZTDivider {
                    y: parent.height - height
                    width: parent.width
                }
            }

            Repeater {
                model: [
                    {"name": "compound", "title": qsTr("Состав: "), "value": _dialog.compound},
                    {"name": "allergens", "title": qsTr("Аллергены: "), "value": _dialog.allergens}
                ]

                Flow {
                    required property var modelData

                    objectName: "menuinfodialog." + modelData.name
                    width: _content.width
                    visible: modelData.value !== ""

                    Text {
                        textFormat: Text.PlainText
                        text: parent.modelData.title
                        color: Theme.colorTextPrimary
                        font.pixelSize: 16
                        font.weight: Font.Medium
                    }
                    Text {
                        objectName: "menuinfodialog." + parent.modelData.name + ".value"
                        width: Math.min(implicitWidth, _content.width)
                        textFormat: Text.PlainText
                        text: parent.modelData.value
                        wrapMode: Text.Wrap
                        color: Theme.colorTextSecondary
                        font.pixelSize: 16
                        font.weight: Font.Medium
                    }
                }
            }

            TextButton {
                objectName: "menuinfodialog.favorite_button"
                width: parent.width
                size: "s"
                type: _dialog.isFavorite ? "attention" : "primary"
                beforeIcon: "qrc:/icons/favorite-white.svg"
                text: _dialog.isFavorite ? qsTr("Удалить из избранного") : qsTr("В избранное")
                onClicked: _dialog.addFavoriteClicked({"menu_id": _dialog.menuId})
            }
            TextButton {
                objectName: "menuinfodialog.stop_list_button"
                width: parent.width
                size: "s"
                type: "attention"
                visible: _dialog.addStopListButtonVisible
                beforeIcon: "qrc:/icons/cancel-white.svg"
                text: _dialog.isStopped ? qsTr("Удалить из стоп-листа") : qsTr("В стоп-лист")
                onClicked: _dialog.changeStopListClicked({"menu_ids": [_dialog.menuId], "is_stopped": _dialog.isStopped})
            }
        }
    }

    ImageButton {
        objectName: "menuinfodialog.button_exit"
        x: _dialog.availableWidth - width
        y: 0
        size: "xxs"
        type: "clear"
        source: "qrc:/icons/exit-white.svg"
        onClicked: _dialog.close()
    }
}
