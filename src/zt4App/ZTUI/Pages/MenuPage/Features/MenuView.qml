import QtQuick
import QtQuick.Controls
import zt4App

// The grid of dish tiles. As many columns as fit at the base width, stretched to fill the row
// exactly; tiles are made only as they come into view, so a long menu filters and scrolls quickly.
GridView {
    id: _view

    required property string currency
    property bool enabledAddItemButton: false
    property bool isFavoriteView: false
    property bool addStopListButtonVisible: false
    readonly property int spacing: DpiSettings.scaling(8)
    readonly property int columns: columnsFor(width, DpiSettings.scaling(161), spacing)
    readonly property real tileWidth: tileWidthFor(width, DpiSettings.scaling(161), spacing)
    readonly property alias infoDialog: _infoDialog

    signal addMenuClicked(var data)
    signal addFavoriteClicked(var data)
    signal changeStopListClicked(var data)
    signal increaseMenuClicked(int menuId, int qty)
    signal decreaseMenuClicked(int menuId, int qty)

    function columnsFor(areaWidth, base, gap) {
        if (!(areaWidth > 0) || !(base > 0))
            return 1
        return Math.max(1, Math.floor((areaWidth + gap) / (base + gap)))
    }
    function tileWidthFor(areaWidth, base, gap) {
        if (!(areaWidth > 0) || !(base > 0))
            return base
        const count = columnsFor(areaWidth, base, gap)
        return (areaWidth - gap * (count - 1)) / count
    }
    function openInfo(tile) {
        _infoDialog.description = tile.description
        _infoDialog.compound = tile.compound
        _infoDialog.allergens = tile.allergens
        _infoDialog.menuId = tile.menuId
        _infoDialog.name = tile.name
        _infoDialog.isFavorite = tile.isFavorite
        _infoDialog.isStopped = tile.isStopped
        _infoDialog.fat = Number(tile.fat) || 0
        _infoDialog.protein = Number(tile.protein) || 0
        _infoDialog.carbohydrate = Number(tile.carbohydrate) || 0
        _infoDialog.kilocalories = Number(tile.kilocalories) || 0
        _infoDialog.image = tile.image
        _infoDialog.icon = tile.icon
        _infoDialog.iconColor = tile.iconColor !== "" ? tile.iconColor : Theme.colorOrange
        _infoDialog.open()
    }

    clip: true
    bottomMargin: spacing
    boundsBehavior: Flickable.StopAtBounds
    // The row splits evenly into cells; each tile sits in its cell so that the gaps between tiles
    // are exactly the spacing and the last tile ends at the right edge.
    cellWidth: width > 0 ? width / columns - 0.0001 : tileWidth + spacing
    cellHeight: DpiSettings.scaling(298) + spacing
    // Rows ahead are made between frames, so a row entering the view is mostly ready.
    cacheBuffer: cellHeight * 2
    ScrollBar.vertical: ScrollBar {
        policy: _view.contentHeight > _view.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }

    // A cell borrows a tile of the pool and fills it from the model in C++: the grid view makes its delegates
    // anew as rows come in and hands none on, and every tile it made was kilobytes for the collector.
    delegate: DishTileCell {}

    DishTilePool {
        tile: Component {
            MenuDelegate {
                id: _tile

                // The row, set by the pool with the roles.
                property int index: 0

                objectName: "menupage.menu." + menuId
                width: _view.tileWidth
                // Each tile sits in its cell so that the gaps between tiles are exactly the spacing.
                transform: Translate {
                    x: _view.spacing * (_tile.index % _view.columns) / _view.columns
                }
                currency: _view.currency
                enabledAddItemButton: _view.enabledAddItemButton
                onAddClicked: _view.addMenuClicked({
                    "menu_id": menuId,
                    "measurement": measurement,
                    "is_bulk": isBulk,
                    "is_mod": isMod,
                    "sale_specification": saleSpecification,
                    "payment_object": paymentObjectCode
                })
                onLikeClicked: _view.addFavoriteClicked({"menu_id": menuId})
                onIncreaseClicked: _view.increaseMenuClicked(menuId, count + 1)
                onDecreaseClicked: _view.decreaseMenuClicked(menuId, count - 1)
                onInfoClicked: _view.openInfo(_tile)
            }
        }
    }

    MenuInfoDialog {
        id: _infoDialog

        objectName: "menupage.menu_info_dialog"
        addStopListButtonVisible: _view.addStopListButtonVisible
        onAddFavoriteClicked: data => {
            _view.addFavoriteClicked(data)
            close()
        }
        onChangeStopListClicked: data => {
            _view.changeStopListClicked(data)
            close()
        }
    }
}
