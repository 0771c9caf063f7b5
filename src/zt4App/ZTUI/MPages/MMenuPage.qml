import QtQuick
import QtQuick.Controls
import zt4App

// The portrait menu: category chips, sub-category tiles and the dish grid of the menu page
// controller, a search over the header, a dish's card and the way on to the order.
MBasePage {
    id: _page

    // The core may go before the window does.
    readonly property var controller: appCore ? appCore.menuPage : null
    readonly property string currency: appCore && appCore.qmlEnv ? appCore.qmlEnv.currency : ""
    // Shown: visible and, inside a swipe view, its current page.
    readonly property bool shown: visible && (!parent || !parent.SwipeView.view || parent.SwipeView.isCurrentItem)

    signal nextClicked()

    function openMenu(row) {
        _drawer.name = row.name || ""
        _drawer.image = row.image || ""
        _drawer.icon = row.icon || ""
        _drawer.iconColor = row.iconColor ? row.iconColor : Theme.colorOrange
        _drawer.price = row.price || 0
        _drawer.description = row.description || ""
        _drawer.compositionModel = row.compound ? [row.compound] : []
        _drawer.allergensModel = row.allergens ? [row.allergens] : []
        // Two decimals, as the desktop dish cards write them.
        _drawer.nutritionModel = [
            {"type": qsTr("ккал"), "quantity": Utils.formatDecimal(row.kilocalories, 2)},
            {"type": qsTr("белки"), "quantity": Utils.formatDecimal(row.protein, 2)},
            {"type": qsTr("жиры"), "quantity": Utils.formatDecimal(row.fat, 2)},
            {"type": qsTr("углеводы"), "quantity": Utils.formatDecimal(row.carbohydrate, 2)}
        ]
        _drawer.open()
    }

    objectName: "mmenupage"
    headerTitle: Utils.orderTitle(appCore && appCore.qmlEnv ? appCore.qmlEnv.orderNumber : 0)
    headerButtons: ImageButton {
        objectName: "mmenupage.search_button"
        size: "s"
        radius: DpiSettings.scaling(12)
        source: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
        onClicked: {
            _search.isOpen = true
            _search.textField.forceActiveFocus()
        }
    }
    content: Item {
        anchors.fill: parent

        Column {
            y: DpiSettings.scaling(16)
            width: parent.width
            height: parent.height - y - DpiSettings.scaling(84)
            spacing: DpiSettings.scaling(16)

            MenuCategoryView {
                id: _chips

                objectName: "mmenupage.category_view"
                width: parent.width
                leftMargin: 8
                rightMargin: 8
                model: _page.controller ? _page.controller.menuCategoriesModel : []
                visibleBack: !!_page.controller && _page.controller.pathLength > 2
                visibleHome: !!_page.controller && _page.controller.pathLength > 3
                onHomeClicked: {
                    _page.controller.resetFilterCaterogory()
                    _chips.currentIndex = -1
                    _tiles.currentIndex = -1
                }
                onBackClicked: {
                    _page.controller.popFilter()
                    _tiles.currentIndex = -1
                }
                onCategoryClicked: (id, parentId, index) => {
                    _page.controller.filterCategory(id, parentId)
                    _tiles.currentIndex = -1
                }
            }
            MenuSubCategoryView {
                id: _tiles

                objectName: "mmenupage.subcategory_view"
                width: parent.width
                leftMargin: DpiSettings.scaling(8)
                rightMargin: DpiSettings.scaling(8)
                visible: count > 0
                model: _page.controller ? _page.controller.menuSubcategoriesModel : []
                onClicked: (id, parentId, index) => {
                    if (_page.controller.filterSubCategory(id, parentId)) {
                        _chips.currentIndex = index
                        _tiles.currentIndex = -1
                    }
                }
            }
            MMenuView {
                objectName: "mmenupage.menu_view"
                width: parent.width
                height: parent.height - _chips.height - parent.spacing
                        - (_tiles.visible ? _tiles.height + parent.spacing : 0)
                model: _page.controller ? _page.controller.filterMenuModel : []
                currency: _page.currency
                onMenuClicked: row => _page.openMenu(row)
            }
        }
    }

    onShownChanged: {
        if (!controller)
            return
        if (shown)
            controller.enabled()
        else
            controller.disabled()
    }
    Component.onCompleted: {
        if (shown && controller)
            controller.enabled()
    }

    ZTTextInput {
        id: _search

        property bool isOpen: false

        objectName: "mmenupage.search_input"
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(8)
        width: isOpen ? _page.width - DpiSettings.scaling(16) : 0
        fieldHeight: 40
        visible: isOpen
        beforeIcon: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
        afterIcon: "qrc:/icons/closes-gray.svg"
        onTextChanged: {
            if (_page.controller)
                _page.controller.filterMenuModel.filterByName(text)
        }
        onAfterIconClicked: {
            text = ""
            isOpen = false
        }

        Behavior on width {
            NumberAnimation {
                duration: 150
            }
        }
    }

    TextButton {
        objectName: "mmenupage.next_button"
        x: DpiSettings.scaling(8)
        y: _page.height - height - DpiSettings.scaling(16)
        width: _page.width - DpiSettings.scaling(16)
        type: "secondary"
        text: qsTr("Далее")
        // The current order's total.
        afterText: Utils.formatMoney(_page.controller ? _page.controller.totalAmount || 0 : 0) + " " + _page.currency
        onClicked: _page.nextClicked()
    }

    MMenuInfoDrawer {
        id: _drawer

        objectName: "mmenupage.drawer"
        currency: _page.currency
    }
}
