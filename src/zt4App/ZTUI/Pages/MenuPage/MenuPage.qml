import QtQuick
import QtQuick.Controls
import zt4App

// The menu page: the open orders as tabs, the current order's receipt panel and the menu.
// It only forwards what the user touched; the actions reach its dialogs by object name.
Rectangle {
    id: _menuPage

    readonly property string headerTitle: qsTr("Заказ #%1").arg(appCore.qmlEnv ? appCore.qmlEnv.orderNumber : "")
    readonly property var modelCauseRemove: [
        {"cause": "staff_error", "text": qsTr("Ошибка официанта")},
        {"cause": "client_cancel", "text": qsTr("Отказ клиента")},
        {"cause": "not_found", "text": qsTr("Нет в наличии")}
    ]
    readonly property var controller: appCore.menuPage
    readonly property var env: appCore.qmlEnv
    readonly property string currency: env ? env.currency : ""
    readonly property bool accessEditOrder: !!controller && controller.accessEditOrder
    readonly property bool sideDialogOpen: _infoDialog.visible || _modifDialog.visible || _kegDialog.visible

    signal clientPageClicked
    signal paymentClicked
    signal ordersEnded

    // Runs `call` once the user holds "edit_order"; a refused right does nothing.
    function withEditRight(call) {
        appCore.userAccessService.can("edit_order", function (err) {
            if (!err)
                call()
        })
    }
    function closeSearch() {
        _searchInput.text = ""
        _searchInput.isOpen = false
    }
    function activate() {
        _orderItemWidget.reset()
        if (controller)
            controller.enabled()
    }
    // Leaving ends whatever an action waits for, so no dish lands in another order.
    function deactivate() {
        if (controller)
            controller.disabled()
        const waiting = [_modifDialog, _infoDialog, _recipeDialog, _bulkDialog, _scanDialog, _causeDialog,
                         _discountReadyDialog, _discountNumpadDialog, _textAreaDialog]
        for (let i = 0; i < waiting.length; ++i) {
            if (waiting[i].opened || waiting[i].visible)
                waiting[i].reject()
        }
        closeSearch()
        _kegDialog.reject()
    }
    function selectTab(uuid) {
        _tabs.enabled = false
        _orderItemWidget.reset()
        _infoDialog.close()
        _kegDialog.reject()
        // A dish chosen for the order left behind must not land in the new one.
        if (_modifDialog.opened || _modifDialog.visible)
            _modifDialog.reject()
        if (env)
            env.selectOrder()
        appCore.dispatch("select_order", {"uuid": uuid}, Utils.callback(_tabs))
    }

    objectName: "menupage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: activate()
    StackView.onDeactivating: deactivate()

    Connections {
        target: _menuPage.controller ? _menuPage.controller.receiptItemViewModel : null

        function onUpdateInfo() {
            if (_infoDialog.uuid === "")
                return
            const info = _menuPage.controller.receiptItemViewModel.toJson(_infoDialog.uuid)
            if (Object.keys(info).length === 0)
                _infoDialog.close()
            else
                _infoDialog.updateInfo(info)
        }
    }

    Connections {
        target: _menuPage.controller ? _menuPage.controller.bulkDialog : null

        function onWeightChanged() {
            _bulkDialog.weight = _menuPage.controller.bulkDialog.weight
        }
    }

    Row {
        id: _content

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(88)
        width: parent.width - x - DpiSettings.scaling(8)
        height: parent.height - y
        spacing: DpiSettings.scaling(16)

        OrderTabsView {
            id: _tabs

            objectName: "menupage.receipt_tabs_view"
            width: visible ? DpiSettings.scaling(64) : 0
            height: parent.height - DpiSettings.scaling(8)
            visible: UiSettings.visibleOrderTab
            model: _menuPage.controller ? _menuPage.controller.orderViewModel : null
            currentIndex: _menuPage.controller && _menuPage.controller.orderViewModel
                          ? _menuPage.controller.orderViewModel.currentIndex : -1
            onNewOrderClicked: appCore.runAction("create_order_clicked", {})
            onOrderClicked: uuid => _menuPage.selectTab(uuid)
        }

        OrderItemWidget {
            id: _orderItemWidget

            objectName: "menupage.order_item_widget"
            dialogParent: _menuPage
            width: DpiSettings.sideBarScaling(356)
            height: parent.height - DpiSettings.scaling(8)
            receiptItemModel: _menuPage.controller ? _menuPage.controller.receiptItemViewModel : null
            tableModel: _menuPage.controller ? _menuPage.controller.tableBaseViewModel : null
            userModel: appCore.shiftPage ? appCore.shiftPage.personalShiftModel : null
            currency: _menuPage.currency
            tableName: _menuPage.env ? _menuPage.env.tableName : ""
            hallName: _menuPage.env ? _menuPage.env.hallName : ""
            baseAmount: _menuPage.controller ? _menuPage.controller.totalAmount : 0
            discount: _menuPage.controller ? _menuPage.controller.totalDiscount : 0
            enabledTables: !!_menuPage.controller && _menuPage.controller.enabledTables !== 0
            isGroupedItems: !!_menuPage.controller && _menuPage.controller.isGroupedItems
            orderComment: _menuPage.env ? _menuPage.env.orderComment : ""
            orderUuid: _menuPage.env ? _menuPage.env.orderUuid : ""
            orderIsPaid: !!_menuPage.env && _menuPage.env.orderIsPaid
            clientFullname: _menuPage.env ? [_menuPage.env.clientFirstname, _menuPage.env.clientLastname,
                                             _menuPage.env.clientPatronymic].join(" ") : ""
            userId: _menuPage.env ? _menuPage.env.orderCreatedBy : 0
            currentTableId: _menuPage.env ? String(_menuPage.env.tableId) : ""
            enabledMoveToWork: !!_menuPage.controller && _menuPage.controller.showInWork
            enabledEditOrderButtons: _menuPage.accessEditOrder
            enabledOrderPaymentButton: !!_menuPage.controller && _menuPage.controller.userAccessPaymentOrder
            enabledRemoveOrderButton: !!_menuPage.controller && _menuPage.controller.userAccessRemoveOrder
            viewReadinessItem: !!_menuPage.controller && _menuPage.controller.enabledModuleKitchen

            onReceiptItemClicked: info => _infoDialog.show(info)
            onChangeQuantity: (uuid, oldQty, newQuantity, isBulk) => appCore.runAction("change_quantity_clicked", {
                "uuid": uuid, "old_qty": oldQty, "qty": newQuantity, "is_bulk": isBulk, "cause": ""
            })
            onPopupClicked: type => {
                const actions = {
                    "ready_discount": "ready_discount_receipt_clicked",
                    "free_discount": "free_discount_receipt_clicked",
                    "cancel_discount": "cancel_discount_receipt_clicked"
                }
                if (actions[type] !== undefined)
                    _menuPage.withEditRight(() => appCore.runAction(actions[type], {}))
            }
            onSelectClientClicked: _menuPage.clientPageClicked()
            onOrderCommentAccepted: text => appCore.runAction("change_parameter_order_clicked", {"comment": text})
            onChangeUserClicked: userrId => appCore.runAction("change_parameter_order_clicked", {"user_id": userrId})
            onChangeTableClicked: (tableId, hallId) => appCore.runAction("change_parameter_order_clicked", {"table_id": tableId})
            removeOrderAvailable: true
            onRemoveOrderClicked: uuid => appCore.runAction("remove_order_menu_clicked", {"order_uuid": uuid})
            onClearOrderClicked: (uuid, withRemove) => appCore.runAction("clear_order_clicked", {"uuid": uuid, "cause": withRemove})
            onPaymentClicked: appCore.runAction("payment_clicked", {})
            onPrintPrecheckClicked: appCore.runAction("print_precheck_clicked", {})
            onMoveToWorkClicked: _menuPage.withEditRight(() => {
                _menuPage.enabled = false
                appCore.dispatch("change_receipt_item_in_work", {}, Utils.callback(_menuPage))
            })
        }

        Column {
            id: _menuColumn

            objectName: "menupage.menu_column"
            width: parent.width - x
            height: parent.height - DpiSettings.scaling(8)
            spacing: DpiSettings.scaling(8)
            visible: !_menuPage.sideDialogOpen

            Item {
                id: _bar

                width: parent.width
                height: DpiSettings.scaling(40)

                MenuCategoryView {
                    id: _chips

                    objectName: "menupage.category_view"
                    width: parent.width - DpiSettings.scaling(104)
                    height: parent.height
                    visible: !_grid.isFavoriteView
                    model: _menuPage.controller ? _menuPage.controller.menuCategoriesModel : null
                    visibleBack: !!_menuPage.controller && _menuPage.controller.pathLength > 2
                    visibleHome: !!_menuPage.controller && _menuPage.controller.pathLength > 3
                    onCategoryClicked: (id, parentId, index) => {
                        _menuPage.controller.filterCategory(id, parentId, index)
                        _tiles.currentIndex = -1
                    }
                    onBackClicked: {
                        _chips.currentIndex = _menuPage.controller.popFilter()
                        _tiles.currentIndex = -1
                    }
                    onHomeClicked: {
                        _menuPage.controller.resetFilterCaterogory()
                        _chips.currentIndex = -1
                        _tiles.currentIndex = -1
                    }
                }
                ImageButton {
                    objectName: "menupage.favorite_button"
                    x: parent.width - width - DpiSettings.scaling(56)
                    size: "s"
                    radius: DpiSettings.scaling(12)
                    enabledColor: _grid.isFavoriteView ? Theme.colorBrand : Theme.colorBackgroundBasic
                    source: Theme.isDark ? "qrc:/icons/favorite-white.svg" : "qrc:/icons/favorite-gray.svg"
                    onClicked: _grid.isFavoriteView = !_grid.isFavoriteView
                }
                ImageButton {
                    objectName: "menupage.search_button"
                    x: parent.width - width - DpiSettings.scaling(8)
                    size: "s"
                    radius: DpiSettings.scaling(12)
                    source: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
                    onClicked: {
                        _searchInput.isOpen = true
                        _searchInput.textField.forceActiveFocus()
                        if (_menuPage.controller)
                            _menuPage.controller.filterMenuModel.clearFilterCategoryId()
                    }
                }
                ZTTextInput {
                    id: _searchInput

                    property bool isOpen: false

                    objectName: "menupage.search_input"
                    width: isOpen ? _bar.width - DpiSettings.scaling(8) : 0
                    fieldHeight: 40
                    visible: isOpen
                    placeholderText: qsTr("Поиск по позициям")
                    beforeIcon: "qrc:/icons/arrow-back-white.svg"
                    afterIcon: text !== "" ? "qrc:/icons/closes-gray.svg" : ""
                    onTextChanged: {
                        if (!_menuPage.controller)
                            return
                        if (_grid.isFavoriteView)
                            _menuPage.controller.filterFavoriteMenuModel.filterByName(text)
                        else
                            _menuPage.controller.filterMenuModel.filterByName(text)
                    }
                    onAfterIconClicked: text = ""
                    onBeforeIconClicked: {
                        if (_menuPage.controller)
                            _menuPage.controller.reFilterCategory()
                        _menuPage.closeSearch()
                    }

                    Behavior on width {
                        NumberAnimation { duration: 150 }
                    }
                }
            }

            MenuSubCategoryView {
                id: _tiles

                objectName: "menupage.subcategory_view"
                width: parent.width - DpiSettings.scaling(8)
                visible: !_grid.isFavoriteView
                model: _menuPage.controller ? _menuPage.controller.menuSubcategoriesModel : null
                onClicked: (id, parentId, index) => {
                    if (_menuPage.controller.filterSubCategory(id, parentId, index)) {
                        _chips.currentIndex = index
                        _tiles.currentIndex = -1
                    }
                }
            }

            MenuView {
                id: _grid

                objectName: "menupage.menu_view"
                width: parent.width - DpiSettings.scaling(8)
                // By the tiles' own rule, not their visibility: a dialog that hides the column would
                // grow the grid for a while and pull its scroll back.
                height: parent.height - _bar.height - (!_grid.isFavoriteView ? _tiles.height + parent.spacing : 0)
                        - parent.spacing - DpiSettings.scaling(4)
                model: !_menuPage.controller ? null : isFavoriteView ? _menuPage.controller.filterFavoriteMenuModel
                                                                     : _menuPage.controller.filterMenuModel
                currency: _menuPage.currency
                enabledAddItemButton: _menuPage.accessEditOrder
                addStopListButtonVisible: !!_menuPage.controller && _menuPage.controller.userAccessAddStopList
                onAddMenuClicked: data => appCore.runAction("create_receipt_item_clicked", data)
                onIncreaseMenuClicked: (menuId, qty) => appCore.runAction("increase_menu_clicked", {"menu_id": menuId, "qty": qty})
                onDecreaseMenuClicked: (menuId, qty) => appCore.runAction("decrease_menu_clicked", {"menu_id": menuId, "qty": qty})
                onAddFavoriteClicked: data => appCore.dispatch("change_favorite_menu_flow", data, null)
                onChangeStopListClicked: data => appCore.runAction("change_stop_list_action", data)
            }
        }
    }

    ZTTextAreaDialog {
        id: _textAreaDialog

        objectName: "menupage.text_area_dialog"
        title: qsTr("Комментарий к стоп-листу")
        placeholderText: qsTr("Ваш комментарий")
        onAccepted: close()
        onRejected: close()
    }

    RequiredScanDialog {
        id: _scanDialog

        objectName: "menupage.required_scan_dialog"
        enabledSkipScan: !!_menuPage.controller && _menuPage.controller.enabledSkipMarkcode
    }

    SelectKegDialog {
        id: _kegDialog

        objectName: "menupage.select_keg_dialog"
        x: _menuColumn.x + _content.x
        y: DpiSettings.scaling(88)
        width: _menuPage.width - x - DpiSettings.scaling(8)
        height: _menuPage.height - y - DpiSettings.scaling(8)
        parent: _menuPage
        model: _menuPage.controller ? _menuPage.controller.tapKegViewModel : null
        menuName: _menuPage.controller ? _menuPage.controller.tapKegViewModel.menuName : ""
        menuDescription: _menuPage.controller ? _menuPage.controller.tapKegViewModel.menuDescription : ""
        price: _menuPage.controller ? _menuPage.controller.tapKegViewModel.price : 0
        currency: _menuPage.currency
    }

    RecipeDialog {
        id: _recipeDialog

        objectName: "menupage.recipe_dialog"
        currency: _menuPage.currency
        model: _menuPage.controller ? _menuPage.controller.recipeViewModel : null
    }

    ModifierDialog {
        id: _modifDialog

        objectName: "menupage.modif_dialog"
        x: _menuColumn.x + _content.x
        y: DpiSettings.scaling(88)
        width: _menuPage.width - x - DpiSettings.scaling(8)
        height: _menuPage.height - y - DpiSettings.scaling(8)
        parent: _menuPage
        filterModelRecipe: _menuPage.controller ? _menuPage.controller.recipeChangeViewModel : null
        currency: _menuPage.currency
    }

    BulkDialog {
        id: _bulkDialog

        readonly property var binding: _menuPage.controller ? _menuPage.controller.bulkDialog : null

        objectName: "menupage.bulk_dialog"
        visibleScale: !!binding && binding.enabledScale
        autoScale: !!binding && binding.autoScale
        taraWeight: binding ? binding.taraWeight : 0
        visibleTara: !!binding && binding.isTareInstalled
        isStable: !!binding && binding.isStableWeight
        onScaleClicked: if (binding) binding.handleWeight()
        onClosed: if (binding) binding.stopWeighing()
    }

    CauseDialog {
        id: _causeDialog

        objectName: "menupage.cause_dialog"
        label: qsTr("Причина удаления")
        model: _menuPage.modelCauseRemove
    }

    DiscountReadyDialog {
        id: _discountReadyDialog

        objectName: "menupage.discount_ready_dialog"
        currency: _menuPage.currency
    }

    DiscountNumpadDialog {
        id: _discountNumpadDialog

        objectName: "menupage.discount_numpad_dialog"
        currency: _menuPage.currency
    }

    ReceiptItemInfoDialog {
        id: _infoDialog

        objectName: "menupage.receipt_item_info_dialog"
        x: _menuColumn.x + _content.x
        y: DpiSettings.scaling(88)
        width: _menuPage.width - x - DpiSettings.scaling(8)
        height: _menuPage.height - y - DpiSettings.scaling(8)
        parent: _menuPage
        currency: _menuPage.currency
        enabledKitchenIntegration: !!_menuPage.controller && _menuPage.controller.enabledModuleKitchen
        modifierModel: _menuPage.controller ? _menuPage.controller.receiptItemRecipeChangeViewModel : null
        enabledEditOrderButtons: _menuPage.accessEditOrder
        onFilteredModifier: if (_menuPage.controller) _menuPage.controller.receiptItemRecipeChangeViewModel.filterByUuid(uuid)
        onClosed: _orderItemWidget.reset()
        onChangeQuantity: newQuantity => appCore.runAction("change_quantity_clicked", {
            "uuid": uuid, "old_qty": quantity, "qty": newQuantity, "is_bulk": isBulk, "cause": ""
        })
        onRepietItem: appCore.runAction("repiet_item_clicked", {
            "itemUuid": uuid, "quantity": quantity, "recipeId": recipeId, "menuId": menuId, "isMod": isMod, "isBulk": isBulk
        })
        onReadyDiscountClicked: appCore.runAction("ready_discount_item_clicked", {"receipt_item_uuid": uuid})
        onModifiersClicked: appCore.runAction("change_recipe_change_clicked", {"uuid": uuid, "menuId": menuId, "recipeId": recipeId})
        onFreeDiscountClicked: appCore.runAction("free_discount_item_clicked", {"itemUuid": uuid, "menuPrice": menuPrice})
        onFreePriceClicked: appCore.runAction("free_price_item_clicked", {
            "menuPrice": menuPrice, "minimumPrice": minimumPrice, "itemUuid": uuid
        })
        onUndoDiscountClicked: {
            const item = uuid
            _menuPage.withEditRight(() => {
                _menuPage.enabled = false
                appCore.dispatch("undo_discount_item", {"uuid": item}, Utils.callback(_menuPage))
            })
        }
        onCommentItemAcceptedClicked: text => appCore.runAction("comment_receipt_item_clicked", {"item_uuid": uuid, "comment": text})
        onRemoveItem: appCore.runAction("down_receipt_item_clicked", {"uuid": uuid, "qty": 0, "is_bulk": isBulk, "cause": ""})
    }

    StatusDialog {
        objectName: "menupage.status_dialog"
        onAccepted: close()
        onRejected: close()
    }
}
