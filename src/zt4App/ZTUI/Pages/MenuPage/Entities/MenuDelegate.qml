import QtQuick
import zt4App

// One dish tile of the menu grid: picture, icon or initials, the heart, the keg's remaining volume,
// name and price, and either "add" or the quantity box.
Rectangle {
    id: _tile

    required property int menuId
    // Kept by the tile's texts in C++: a text property of a QML item is a string for the collector at every write.
    property alias name: _texts.name
    required property int price
    required property string image
    required property string icon
    required property string iconColor
    required property int count
    required property bool isBulk
    required property bool isMod
    required property int countRecipe
    // Held as text: a tile with nutrition values always opens its card.
    required property string fat
    required property string protein
    required property string carbohydrate
    required property string kilocalories
    required property string description
    required property string compound
    required property string allergens
    required property string measurement
    required property int paymentObjectCode
    required property string saleSpecification
    required property bool isKeg
    required property bool isStrongAlcohol
    required property real kegQuatity
    required property real kegUsedQuatity
    required property bool isMark
    required property bool isFavorite
    required property bool isStopped
    property string currency: ""
    property bool enabledAddItemButton: false
    // A dish that needs a choice or a reading is always added anew, never stepped.
    readonly property bool needsChoice: isBulk || isMark || isKeg || isMod || isStrongAlcohol || countRecipe > 1
    readonly property bool showsAdd: count === 0 || needsChoice
    readonly property bool controlsEnabled: enabledAddItemButton && !isStopped

    signal infoClicked
    signal addClicked
    signal increaseClicked
    signal decreaseClicked
    signal likeClicked

    width: DpiSettings.scaling(141)
    height: DpiSettings.scaling(298)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic

    // The initials and the price worked out in C++: a tile refilled as the grid scrolls calls no script.
    DishTileText {
        id: _texts

        price: _tile.price
        colorTarget: _initials
    }

    MouseArea {
        objectName: "menupage.menu." + _tile.menuId + ".info"
        anchors.fill: parent
        // Compared one by one: a list and a callback made for every tile would feed the collector.
        enabled: _tile.description !== "" || _tile.fat !== "" || _tile.protein !== "" || _tile.carbohydrate !== ""
                 || _tile.kilocalories !== "" || _tile.compound !== "" || _tile.allergens !== ""
        onClicked: _tile.infoClicked()
    }

    Item {
        id: _picture

        width: _tile.width
        height: DpiSettings.scaling(140)
        clip: true

        Loader {
            anchors.centerIn: parent
            width: DpiSettings.scaling(72)
            height: width
            active: _tile.icon !== ""
            sourceComponent: Item {
                Image {
                    id: _icon

                    anchors.fill: parent
                    source: _tile.icon
                    sourceSize.width: width
                    sourceSize.height: height
                }
                Loader {
                    anchors.fill: parent
                    active: UiSettings.isEnabledEffects
                    sourceComponent: ZTColorOverlay {
                        source: _icon
                        color: _tile.iconColor
                    }
                }
            }
        }
        Image {
            id: _image

            objectName: "menupage.menu." + _tile.menuId + ".image"
            // Taller than the area by the radius: the area clips the lower rounded corners away,
            // so only the top corners follow the tile's.
            width: parent.width
            height: parent.height + DpiSettings.scaling(8)
            source: _tile.image
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: _tile.image !== ""
            layer.enabled: UiSettings.isEnabledEffects && status === Image.Ready
            layer.effect: ZTRoundMask {
                radius: DpiSettings.scaling(8)
            }
        }
        // Its colour is set by the tile's texts: a colour read by a binding is a wrapper for the collector.
        Text {
            id: _initials

            objectName: "menupage.menu." + _tile.menuId + ".initials"
            anchors.centerIn: parent
            visible: _image.status !== Image.Ready && _tile.icon === ""
            textFormat: Text.PlainText
            text: _texts.initials
            font.weight: Font.Bold
            font.pixelSize: 70
        }
        Item {
            objectName: "menupage.menu." + _tile.menuId + ".favorite"
            x: DpiSettings.scaling(4)
            y: DpiSettings.scaling(4)
            width: DpiSettings.scaling(32)
            height: width
            Accessible.role: Accessible.Button

            Image {
                x: DpiSettings.scaling(4)
                y: DpiSettings.scaling(4)
                width: DpiSettings.scaling(24)
                height: width
                sourceSize.width: width
                sourceSize.height: height
                // A white heart vanishes on the light theme's white tile.
                source: _tile.isFavorite ? "qrc:/icons/favorite-red.svg"
                                         : Theme.isDark ? "qrc:/icons/favorite-white.svg" : "qrc:/icons/favorite-gray.svg"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _tile.likeClicked()
            }
        }
        Loader {
            objectName: "menupage.menu." + _tile.menuId + ".keg"
            x: DpiSettings.scaling(36)
            y: DpiSettings.scaling(12)
            active: _tile.isKeg
            sourceComponent: Rectangle {
                width: _kegRow.width + DpiSettings.scaling(12)
                height: DpiSettings.scaling(24)
                radius: height / 2
                color: Theme.colorBackgroundBasic

                KegLabel {
                    id: _kegRow

                    objectName: "menupage.menu." + _tile.menuId + ".keg_left"
                    x: DpiSettings.scaling(6)
                    anchors.verticalCenter: parent.verticalCenter
                    quantity: _tile.kegQuatity
                    usedQuantity: _tile.kegUsedQuatity
                    showMeasurement: true
                }
            }
        }
    }

    Item {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(148)
        width: _tile.width - DpiSettings.scaling(16)
        height: _tile.height - y

        Text {
            objectName: "menupage.menu." + _tile.menuId + ".name"
            width: parent.width
            textFormat: Text.PlainText
            text: _tile.name
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.colorTextPrimary
            font.pixelSize: 16
        }
        Row {
            y: DpiSettings.scaling(62)
            height: DpiSettings.scaling(18)
            spacing: DpiSettings.scaling(4)

            Text {
                objectName: "menupage.menu." + _tile.menuId + ".price"
                textFormat: Text.PlainText
                text: _texts.priceText
                color: Theme.colorTextPrimary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                textFormat: Text.PlainText
                text: _tile.currency
                color: Theme.colorTextDisable
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
        Loader {
            y: DpiSettings.scaling(98)
            width: parent.width
            enabled: _tile.controlsEnabled
            sourceComponent: _tile.showsAdd ? _add : _spin
        }
    }

    // "Add" is a type of its own: within an inline component the tile's bindings run as script, and the one
    // naming it made a string for the collector each time the tile was refilled.
    Component {
        id: _add

        MenuAddButton {
            menuId: _tile.menuId
            stopped: _tile.isStopped
            onClicked: _tile.addClicked()
        }
    }

    Component {
        id: _spin

        ZTSpinBox {
            objectName: "menupage.menu." + _tile.menuId + ".quantity"
            height: DpiSettings.scaling(40)
            radius: DpiSettings.scaling(12)
            value: _tile.count
            suffix: _tile.measurement
            min: 0
            onDecreaseClicked: _tile.decreaseClicked()
            onIncreaseClicked: _tile.increaseClicked()
        }
    }
}
