import QtQuick
import QtQuick.Controls
import zt4App

// The grid of dish tiles. A dish that needs a choice (weight, recipe, modifiers, keg,
// marking) always offers "add"; a plain dish already in the order offers minus and plus.
GridView {
    id: _grid

    property string currency: ""
    property bool enabledAddItemButton: false
    property bool addStopListButtonVisible: false
    property bool isFavoriteView: false

    signal addClicked(var dish)
    signal increaseClicked(int menuId, int qty)
    signal decreaseClicked(int menuId, int qty)
    signal favoriteClicked(int menuId)
    signal stopListClicked(int menuId, bool isStopped)

    clip: true
    cellWidth: DpiSettings.scaling(180)
    cellHeight: DpiSettings.scaling(132)
    // Rows ahead are made between frames, so a row entering the view is mostly ready.
    cacheBuffer: cellHeight * 4

    delegate: Item {
        id: _tile

        required property int menuId
        required property string name
        required property int price
        required property string measurement
        required property bool isBulk
        required property bool isMod
        required property bool isKeg
        required property bool isMark
        required property bool isStrongAlcohol
        required property bool isFavorite
        required property bool isStopped
        required property int countRecipe
        required property int count
        required property string saleSpecification
        required property int paymentObjectCode
        readonly property bool simple: !isBulk && !isMod && !isKeg && !isMark && !isStrongAlcohol && countRecipe <= 1

        objectName: "menupage.menu." + menuId
        width: _grid.cellWidth
        height: _grid.cellHeight

        Rectangle {
            anchors.fill: parent
            anchors.margins: DpiSettings.scaling(4)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary
            opacity: _tile.isStopped ? 0.5 : 1

            // Placed by hand rather than in a Column: every item a tile holds is made and moved as the grid scrolls.
            Text {
                id: _name

                x: DpiSettings.scaling(10)
                y: DpiSettings.scaling(10)
                width: parent.width - DpiSettings.scaling(20) - DpiSettings.scaling(24)
                height: DpiSettings.scaling(40)
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: _tile.name
                color: Theme.colorTextPrimary
                font.weight: Font.DemiBold
            }
            Text {
                id: _price

                x: DpiSettings.scaling(10)
                y: _name.y + _name.height + DpiSettings.scaling(4)
                textFormat: Text.PlainText
                text: Utils.formatMoney(_tile.price) + " " + _grid.currency
                color: Theme.colorTextSecondary
            }

            // A tile makes only the controls it shows: tiles enter the grid as it scrolls.
            Loader {
                x: DpiSettings.scaling(10)
                y: _price.y + _price.height + DpiSettings.scaling(4)
                enabled: _grid.enabledAddItemButton
                sourceComponent: _tile.count > 0 && _tile.simple ? _stepper : _add
            }

            // "add" drawn as the small primary button, from three plain items instead of a kit button's
            // two dozen objects: nearly every tile shows it.
            Component {
                id: _add

                Rectangle {
                    id: _addButton

                    objectName: "menupage.menu." + _tile.menuId + ".add"
                    width: 2 * DpiSettings.scaling(16) + _addText.width
                    height: DpiSettings.scaling(40)
                    radius: DpiSettings.scaling(12)
                    color: !enabled ? Theme.colorBackgroundAdditive
                                    : _addArea.containsPress ? Theme.colorBrandDark : Theme.colorBrand
                    activeFocusOnTab: true

                    Text {
                        id: _addText

                        x: _addButton.width / 2 - width / 2
                        y: _addButton.height / 2 - height / 2
                        font.family: "Onest"
                        font.pixelSize: DpiSettings.fontScaling(14)
                        font.weight: 700
                        color: Theme.colorIconButton
                        textFormat: Text.PlainText
                        text: "+"
                    }
                    MouseArea {
                        id: _addArea

                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            _addButton.forceActiveFocus()
                            _grid.addClicked({
                                "menu_id": _tile.menuId,
                                "measurement": _tile.measurement,
                                "is_bulk": _tile.isBulk,
                                "is_mod": _tile.isMod,
                                "sale_specification": _tile.saleSpecification,
                                "payment_object": _tile.paymentObjectCode
                            })
                        }
                    }
                }
            }

            Component {
                id: _stepper

                Row {
                    spacing: DpiSettings.scaling(8)

                    TextButton {
                        objectName: "menupage.menu." + _tile.menuId + ".minus"
                        size: "s"
                        type: "secondary"
                        text: "−"
                        onClicked: _grid.decreaseClicked(_tile.menuId, _tile.count - 1)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: _tile.count
                        color: Theme.colorTextPrimary
                    }
                    TextButton {
                        objectName: "menupage.menu." + _tile.menuId + ".plus"
                        size: "s"
                        type: "secondary"
                        text: "+"
                        onClicked: _grid.increaseClicked(_tile.menuId, _tile.count + 1)
                    }
                }
            }

            // The favourite mark drawn as the smallest clear picture button, from plain items for the same reason.
            Image {
                id: _favorite

                objectName: "menupage.menu." + _tile.menuId + ".favorite"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: DpiSettings.scaling(6)
                width: 20
                height: 20
                source: Theme.isDark ? "qrc:/icons/favorite-white.svg" : "qrc:/icons/favorite-gray.svg"
                mipmap: true
                antialiasing: true
                autoTransform: true
                sourceSize: Qt.size(width, height)

                Loader {
                    anchors.fill: parent
                    active: _tile.isFavorite && _favoriteArea.containsPress
                    sourceComponent: ZTColorOverlay {
                        source: _favorite
                        color: Theme.colorBrand
                    }
                }
                MouseArea {
                    id: _favoriteArea

                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    acceptedButtons: Qt.LeftButton
                    onClicked: _grid.favoriteClicked(_tile.menuId)
                }
            }
            Loader {
                anchors.fill: _favorite
                active: !Theme.isDark && _tile.isFavorite
                sourceComponent: ZTColorOverlay {
                    source: _favorite
                    color: Theme.colorIconPrimary
                }
            }

            // The stop-list mark, made only for a user who may change the stop list: red while the
            // dish is stopped (a press takes it off), outlined while it is on sale (a press stops it).
            Loader {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: DpiSettings.scaling(10)
                active: _grid.addStopListButtonVisible
                sourceComponent: Rectangle {
                    id: _stopMark

                    objectName: "menupage.menu." + _tile.menuId + ".stop_list"
                    width: DpiSettings.scaling(28)
                    height: width
                    radius: width / 2
                    color: _tile.isStopped ? Theme.colorRed : "transparent"
                    border.width: _tile.isStopped ? 0 : 2
                    border.color: Theme.colorTextSecondary
                    Accessible.role: Accessible.Button
                    Accessible.name: _tile.isStopped ? qsTr("Удалить из стоп-листа") : qsTr("В стоп-лист")

                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width * 0.6
                        height: 2
                        rotation: -45
                        color: _tile.isStopped ? Theme.colorIconButton : Theme.colorTextSecondary
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _grid.stopListClicked(_tile.menuId, _tile.isStopped)
                    }
                }
            }
        }
    }
}
