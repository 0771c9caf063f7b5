import QtQuick
import QtQuick.Controls
import zt4App

// The stop-list panel of the warehouse page: the dishes on the stop list, narrowed to a category,
// each with a tick; "Удалить" takes the ticked ones off the stop list. The ticks, the category
// and the order live in the page's models.
Item {
    id: _widget

    property var categoriesModel: []
    property var menuModel: []
    property bool isFullChecked: false

    signal removeItemsFromStopListClicked
    signal sortClicked(string key, bool ascending)
    signal allChecked(bool checked)
    signal categoryClicked(int categoryId)

    anchors.fill: parent

    Column {
        width: _widget.width
        height: _widget.height

        Rectangle {
            width: _widget.width
            height: _widget.height - DpiSettings.scaling(104)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                height: parent.height - DpiSettings.scaling(24)
                spacing: DpiSettings.scaling(12)

                ListView {
                    id: _chips

                    objectName: "stoplistwidget.categories"
                    width: parent.width
                    height: DpiSettings.scaling(40)
                    orientation: ListView.Horizontal
                    spacing: DpiSettings.scaling(8)
                    clip: true
                    header: Item {
                        width: _allChip.width + DpiSettings.scaling(8)
                        height: _chips.height

                        TextButton {
                            id: _allChip

                            objectName: "stoplistwidget.category.all"
                            size: "s"
                            type: _chips.currentIndex < 0 ? "secondary" : "stroke"
                            text: qsTr("Все")
                            onClicked: {
                                _chips.currentIndex = -1
                                _widget.categoryClicked(-1)
                            }
                        }
                    }
                    model: _widget.categoriesModel
                    currentIndex: -1
                    delegate: TextButton {
                        required property int index
                        required property var idRole
                        required property string nameRole

                        objectName: "stoplistwidget.category." + idRole
                        size: "s"
                        type: ListView.isCurrentItem ? "secondary" : "stroke"
                        text: nameRole
                        onClicked: {
                            _chips.currentIndex = index
                            _widget.categoryClicked(Number(idRole))
                        }
                    }
                }

                Row {
                    spacing: DpiSettings.scaling(12)
                    height: DpiSettings.scaling(32)

                    CheckBox {
                        objectName: "stoplistwidget.all"
                        anchors.verticalCenter: parent.verticalCenter
                        checked: _widget.isFullChecked
                        onToggled: _widget.allChecked(checked)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        font.pixelSize: DpiSettings.fontScaling(14)
                        color: Theme.colorTextSecondary
                        text: qsTr("Наименование")
                    }
                }

                ListView {
                    id: _list

                    objectName: "stoplistwidget.list"
                    width: parent.width
                    height: parent.height - _chips.height - DpiSettings.scaling(32) - 2 * parent.spacing
                    clip: true
                    spacing: DpiSettings.scaling(4)
                    model: _widget.menuModel

                    delegate: Rectangle {
                        id: _row

                        required property var model
                        required property int menuId
                        required property string name
                        required property string nameCategory
                        required property string userName
                        required property string stoppedComment
                        required property bool isCheck

                        objectName: "stoplistwidget.menu." + menuId
                        width: ListView.view.width
                        height: DpiSettings.scaling(56)
                        radius: DpiSettings.scaling(8)
                        color: Theme.colorBackgroundPrimary

                        Row {
                            x: DpiSettings.scaling(12)
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: DpiSettings.scaling(12)

                            CheckBox {
                                objectName: "stoplistwidget.menu." + _row.menuId + ".check"
                                anchors.verticalCenter: parent.verticalCenter
                                checked: _row.isCheck
                                onToggled: _row.model.isCheck = checked
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter

                                Text {
                                    width: _row.width - DpiSettings.scaling(80)
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font.pixelSize: DpiSettings.fontScaling(16)
                                    color: Theme.colorTextPrimary
                                    text: _row.name
                                }
                                Text {
                                    width: _row.width - DpiSettings.scaling(80)
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font.pixelSize: DpiSettings.fontScaling(12)
                                    color: Theme.colorTextSecondary
                                    text: [_row.nameCategory, _row.userName, _row.stoppedComment]
                                              .filter(part => part !== "").join(" · ")
                                }
                            }
                        }
                    }
                }
            }
        }

        Footer {
            width: _widget.width
            height: DpiSettings.scaling(104)
            color: Theme.colorBackgroundBasic

            TextButton {
                objectName: "stoplistwidget.remove"
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                size: "l"
                type: "attention"
                beforeIcon: "qrc:/icons/trash-white.svg"
                text: qsTr("Удалить")
                onClicked: _widget.removeItemsFromStopListClicked()
            }
        }
    }
}
