import QtQuick
import zt4App

// The portrait dish grid: as many columns as tiles of the smallest width fit; tiles are made only
// for the rows in view, so a long menu opens and scrolls as fast as a short one.
GridView {
    id: _view

    property int minimumWidth: 176
    required property string currency
    readonly property int tileSpacing: 2
    readonly property int columns: Math.max(1, Math.floor(width / (minimumWidth + tileSpacing)))

    // The tapped dish's row: its values by role name.
    signal menuClicked(var row)
    signal addMenuClicked()

    // Role by role: the delegate's model object of a C++ list answers named lookups only.
    function rowOf(m) {
        return {
            "menuId": m.menuId, "name": m.name, "image": m.image, "icon": m.icon, "iconColor": m.iconColor,
            "price": m.price, "measurement": m.measurement, "count": m.count, "description": m.description,
            "compound": m.compound, "allergens": m.allergens, "kilocalories": m.kilocalories, "protein": m.protein,
            "fat": m.fat, "carbohydrate": m.carbohydrate
        }
    }

    clip: true
    leftMargin: DpiSettings.scaling(8)
    rightMargin: DpiSettings.scaling(8)
    bottomMargin: DpiSettings.scaling(8)
    boundsBehavior: Flickable.StopAtBounds
    cellWidth: Math.max(1, (width - leftMargin - rightMargin) / columns)
    cellHeight: DpiSettings.scaling(218) + tileSpacing
    cacheBuffer: cellHeight * 2

    delegate: Item {
        id: _cell

        required property var model
        required property int index

        // A tile whose row the filter took away may linger a moment: it must not take a tap.
        visible: index >= 0
        width: _view.cellWidth
        height: _view.cellHeight

        MMenuDelegate {
            objectName: "mmenuview.tile." + (_cell.model.menuId === undefined ? "" : _cell.model.menuId)
            width: Math.min(260, Math.max(_view.minimumWidth, _view.cellWidth - _view.tileSpacing))
            name: _cell.model.name || ""
            icon: _cell.model.icon || ""
            iconColor: _cell.model.iconColor ? _cell.model.iconColor : Theme.colorOrange
            price: _cell.model.price || 0
            units: _cell.model.measurement || ""
            count: _cell.model.count || 0
            currency: _view.currency
            onClicked: _view.menuClicked(_view.rowOf(_cell.model))
            onAddClicked: _view.addMenuClicked()
        }
    }
}
