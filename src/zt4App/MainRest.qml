import QtQuick
import zt4App

// What the window builds after its first frame: the pages past the login page, the header, the
// dialogs and notifications, and what answers the core's services. Loaded by its file, so that the
// window compiles and makes none of it before that frame. It reaches the window's own items by
// their names in the window (_app, _content, _authPage): the window loads it in its context.
Item {
    id: _rest

    // The page menu's entries; only pages that exist are offered.
    readonly property var availablePages: [
        {
            "page": _shiftLoader.item,
            "type": "shifts",
            "enabled": true,
            "icon": Theme.isDark ? "qrc:/icons/clock-white.svg" : "qrc:/icons/clock-gray.svg",
            "text": qsTr("Смены")
        },
        {
            "page": _financeLoader.item,
            "type": "finance",
            "enabled": true,
            "icon": Theme.isDark ? "qrc:/icons/coins-white.svg" : "qrc:/icons/coins-gray.svg",
            "text": qsTr("Финансы")
        },
        {
            "page": _warehouseLoader.item,
            "type": "warehouse",
            "enabled": true,
            "icon": Theme.isDark ? "qrc:/icons/warehouse-white.svg" : "qrc:/icons/warehouse-gray.svg",
            "text": qsTr("Склад и алкоголь")
        },
        {
            "page": null,
            "type": "support",
            "enabled": true,
            "icon": Theme.isDark ? "qrc:/icons/support-white.svg" : "qrc:/icons/support-gray.svg",
            "text": qsTr("Техническая поддержка")
        },
        {
            "page": _settingsLoader.item,
            "type": "settings",
            "enabled": true,
            "icon": Theme.isDark ? "qrc:/icons/settings-white.svg" : "qrc:/icons/settings-gray.svg",
            "text": qsTr("Настройки")
        }
    ]

    // The pages past the login page are built after the first frame, a little at a time.
    readonly property bool pagesReady: _loadingLoader.item !== null && _blockLoader.item !== null
                                       && _shiftLoader.item !== null && _ordersLoader.item !== null
                                       && _menuLoader.item !== null && _paymentLoader.item !== null

    // A page about to be shown, and every other page with it: past the login page the actions
    // find the pages by their names.
    function page(loader) {
        for (const each of [_loadingLoader, _blockLoader, _shiftLoader, _ordersLoader, _menuLoader, _paymentLoader])
            _app.built(each)
        return loader.item
    }

    function getExistingPage(page) {
        if (!page)
            return false
        const stack = _stackLoader.item
        return !!stack && stack.find(function (item) { return item === page }) !== null
    }

    // A page already on the stack is never offered, so the menu cannot push it twice.
    function updatePageMenu() {
        if (!_headerLoader.item)
            return
        _headerLoader.item.modelPopup = _rest.availablePages.filter(function (entry) {
            return entry.enabled && !_rest.getExistingPage(entry.page)
        })
    }

    // The header's back step: from the first working page back to the PIN page, without logout.
    function back() {
        if (_app.isOnlyInputPages)
            _rest.popTo(_blockLoader.item)
        else
            _app.stack().pop()
    }

    // Pops down to the given page instance (it stays on top).
    function popTo(page) {
        const stack = _app.stack()
        if (stack.find(function (item) { return item === page }))
            stack.pop(page)
    }

    // An order chosen while the stack is deeper than the entry pages and one working page.
    // The stack becomes login, loading, PIN, orders, menu. The orders page never becomes the
    // current page on the way, so the selection the order's action has just made is not reset.
    // Without the shift page on the stack the pages above the orders page give way to the menu.
    function openOrderFromDeepStack() {
        const orders = _rest.page(_ordersLoader)
        const menu = _rest.page(_menuLoader)
        const stack = _app.stack()
        if (stack.get(3) !== orders)
            stack.replace(stack.get(3), [orders, menu])
        else if (stack.get(4) === menu)
            stack.pop(menu)
        else
            stack.replace(stack.get(4), menu)
    }

    // Clears the stack and pushes the entry pages without transition, then the working page.
    function rebuildWith(page) {
        const stack = _app.stack()
        stack.clearNow()
        stack.pushNow([_authPage, _rest.page(_loadingLoader), _rest.page(_blockLoader)])
        stack.pushPage(page, page === _shiftLoader.item)
    }

    // The header follows the page on top, the signed-in user and the connection; its presses move the stack.
    function bindHeader(header) {
        const page = function () { return _stackLoader.item ? _stackLoader.item.currentItem : null }
        header.objectName = "main.header"
        header.x = Qt.binding(function () { return DpiSettings.scaling(8) })
        header.y = Qt.binding(function () { return DpiSettings.scaling(8) })
        header.width = Qt.binding(function () { return _app.width - DpiSettings.scaling(16) })
        header.visible = Qt.binding(function () { return _app.pageDepth > 3 })
        header.title = Qt.binding(function () {
            return page() && page().headerTitle !== undefined ? page().headerTitle : ""
        })
        header.firstname = Qt.binding(function () { return appCore.qmlEnv.userFirstname })
        header.lastname = Qt.binding(function () { return appCore.qmlEnv.userLastname })
        header.post = Qt.binding(function () { return appCore.qmlEnv.userRoleName })
        header.statusTitle = Qt.binding(function () {
            return page() && (page() === _menuLoader.item || page() === _paymentLoader.item)
                    ? appCore.qmlEnv.orderStatusTitle : ""
        })
        header.statusColor = Qt.binding(function () { return appCore.qmlEnv.orderStatusColor })
        header.notificationsCount = Qt.binding(function () {
            return _notifyPopupLoader.item ? _notifyPopupLoader.item.notificationsCount : 0
        })
        header.httpIsConnected = Qt.binding(function () { return appCore.qmlEnv.isOnline })
        header.mqttIsEnabled = Qt.binding(function () { return appCore.authPage ? appCore.authPage.mqttIsEnabled : false })
        header.mqttIsConnected = Qt.binding(function () {
            return appCore.authPage ? appCore.authPage.mqttIsConnected : false
        })
        header.isWinterDesign = Qt.binding(function () { return UiSettings.winterDesign })
        header.popupConnect.lastUpdate = Qt.binding(function () { return appCore.qmlEnv.lastUpdate })
        header.popupConnect.allOperationCount = Qt.binding(function () {
            return appCore.authPage ? appCore.authPage.countUnsyncEntity : 0
        })
        header.backClicked.connect(_rest.back)
        header.blockClicked.connect(function () {
            _rest.popTo(_blockLoader.item)
            appCore.dispatch("logout_user", {}, function () {})
        })
        header.shiftsClicked.connect(function () { _app.stack().push(_rest.page(_shiftLoader)) })
        header.supportClicked.connect(_rest.openSupport)
        header.secretMenuCalled.connect(_rest.openServiceMenu)
        header.warehouseClicked.connect(function () { _app.stack().push(_app.built(_warehouseLoader)) })
        header.financeClicked.connect(function () { _app.stack().push(_app.built(_financeLoader)) })
        header.settingsClicked.connect(function () { _app.stack().push(_app.built(_settingsLoader)) })
        header.returnOwed = Qt.binding(function () {
            return !!appCore.paidTwiceNotice && appCore.paidTwiceNotice.owedText !== ""
        })
        header.returnOwedClicked.connect(function () {
            if (_paidTwiceDialogLoader.item)
                _paidTwiceDialogLoader.item.open()
        })
        header.notificationClicked.connect(function () {
            const popup = _app.built(_notifyPopupLoader)
            popup.visible = !popup.visible
        })
    }

    // The support panel, from the header, the PIN page and the loading page.
    function openSupport() {
        _app.built(_supportDialogLoader).open()
    }

    // The service menu, from the login page's product mark and the header's logo.
    function openServiceMenu() {
        _app.built(_serviceMenuLoader).open()
    }

    function notify(type, message) {
        _app.built(_notifyViewLoader).addNotify(type, message)
        _app.built(_notifyPopupLoader).addNotify(type, message)
    }

    // The loaders the rest of the window builds once the login page is on the screen and the core is
    // ready, a little at a time.
    function buildPages() {
        for (const each of [_headerLoader, _loadingLoader, _blockLoader, _shiftLoader, _ordersLoader, _menuLoader,
                            _paymentLoader, _statusDialogLoader, _grantedDialogLoader, _notifyViewLoader,
                            _notifyPopupLoader])
            each.active = true
    }

    // The snow comes after the first frame, built a little at a time: its flakes fade in over
    // seconds anyway.
    function letItSnow() {
        if (UiSettings.winterDesign && _app.firstFrameShown)
            _snowLoader.active = true
    }

    // What the page stack raises: the window hands its stack over once it is made.
    function watch(stack) {
        stack.currentItemChanged.connect(function () {
            // Back on the order list, no order stays selected.
            if (stack.currentItem && stack.currentItem === _ordersLoader.item)
                appCore.dispatch("reset_selected_order", {}, function () {})
            _rest.updatePageMenu()
        })
        // Back on the order list, once it has come in, the waiter is between orders: the script heap
        // is collected there. Left to come when the heap is full, the collection (10 ms or more of the
        // GUI thread) falls inside a tap, as the taps allocate most: the line's delegate, its bindings.
        stack.busyChanged.connect(function () {
            if (!stack.busy && stack.currentItem && stack.currentItem === _ordersLoader.item)
                gc()
        })
    }

    // The login page's way on: the loading page.
    function openLoading() {
        _app.stack().push(_rest.page(_loadingLoader))
    }

    anchors.fill: parent

    onAvailablePagesChanged: _rest.updatePageMenu()

    // A page off the stack, built after the first frame. Loaded by its file, so that Main does not
    // load the page's types before its first frame. Hidden while it is being built, and so off the
    // stack as before: the stack shows a pushed page, whose parent item it becomes.
    component PageLoader: Loader {
        active: false
        asynchronous: true
        visible: false

        onLoaded: {
            const page = item
            page.visible = false
            page.enabled = Qt.binding(function () { return page.visible })
        }
    }

    // Shown over the working pages only (and never while it is being built). Built with the pages and
    // loaded by its file, so that Main does not load the header's types before its first frame; what
    // it shows is bound once it is built.
    Loader {
        id: _headerLoader

        z: 1
        visible: _app.pageDepth > 3
        active: false
        asynchronous: true
        source: "ZTUI/Widgets/HeaderWidget.qml"

        onLoaded: {
            _rest.bindHeader(item)
            _rest.updatePageMenu()
        }
    }

    // What the pages raise is connected as each is built; only Main changes the stack. The
    // window answers the support buttons of the loading and PIN pages.
    PageLoader {
        id: _loadingLoader

        source: "ZTUI/Pages/LoadingPage.qml"

        onLoaded: {
            item.supportAvailable = true
            item.dbSynced.connect(function () { _app.stack().push(_rest.page(_blockLoader)) })
            item.supportClicked.connect(_rest.openSupport)
        }
    }

    PageLoader {
        id: _blockLoader

        source: "ZTUI/Pages/BlockPage.qml"

        onLoaded: {
            item.supportAvailable = true
            item.userSigned.connect(function () {
                _app.stack().push(_rest.page(appCore.qmlEnv.generalShiftIsOpened ? _ordersLoader : _shiftLoader))
            })
            item.supportClicked.connect(_rest.openSupport)
        }
    }

    PageLoader {
        id: _shiftLoader

        source: "ZTUI/Pages/ShiftPage/ShiftPage.qml"

        onLoaded: {
            item.shiftOpened.connect(function () { _rest.rebuildWith(_rest.page(_ordersLoader)) })
            item.generalShiftClosed.connect(function () { _rest.rebuildWith(_rest.page(_shiftLoader)) })
            item.backClicked.connect(_rest.back)
        }
    }

    // The return page opens for the paid order the orders page chose.
    PageLoader {
        id: _ordersLoader

        source: "ZTUI/Pages/OrdersPage/OrdersPage.qml"

        onLoaded: {
            item.orderClicked.connect(function () {
                if (_app.isOnlyInputPages)
                    _app.stack().push(_rest.page(_menuLoader))
                else
                    _rest.openOrderFromDeepStack()
            })
            item.returnOrderClicked.connect(function () { _app.stack().push(_app.built(_returnLoader)) })
        }
    }

    // The guests page opens over the menu page.
    PageLoader {
        id: _menuLoader

        source: "ZTUI/Pages/MenuPage/MenuPage.qml"

        onLoaded: {
            item.paymentClicked.connect(function () { _app.stack().push(_rest.page(_paymentLoader)) })
            item.ordersEnded.connect(function () { _app.stack().pop() })
            item.clientPageClicked.connect(function () { _app.stack().push(_app.built(_clientLoader)) })
        }
    }

    PageLoader {
        id: _paymentLoader

        source: "ZTUI/Pages/PaymentPage/PaymentPage.qml"

        onLoaded: item.paymentFinished.connect(function () { _rest.popTo(_ordersLoader.item) })
    }

    PageLoader {
        id: _warehouseLoader

        source: "ZTUI/Pages/WarehousePage/WarehousePage.qml"
    }

    // Left once nothing is left to return.
    PageLoader {
        id: _returnLoader

        source: "ZTUI/Pages/ReturnOrderPage/ReturnOrderPage.qml"

        onLoaded: item.returnFinished.connect(function () { _rest.popTo(_ordersLoader.item) })
    }

    PageLoader {
        id: _financeLoader

        source: "ZTUI/Pages/FinancePage/FinancePage.qml"
    }

    PageLoader {
        id: _settingsLoader

        source: "ZTUI/Pages/SettingsPage/SettingsPage.qml"
    }

    // Built when the menu page first asks for it; the client action finds it there by its name.
    // Left once a guest is chosen or the user cancels.
    PageLoader {
        id: _clientLoader

        source: "ZTUI/Pages/ClientPage/ClientPage.qml"

        onLoaded: {
            item.clientSelected.connect(function () { _app.stack().pop() })
            item.cancelClicked.connect(function () { _app.stack().pop() })
        }
    }

    // The window's dialogs and notifications, built with the pages (at once when needed sooner) and
    // loaded by their files, so that Main does not load their types before its first frame.
    Loader {
        id: _statusDialogLoader

        active: false
        asynchronous: true
        source: "ZTUI/UIKit/StatusDialog.qml"

        onLoaded: {
            const dialog = item
            dialog.objectName = "main.status_dialog"
            dialog.visibleCancel = false
            dialog.accepted.connect(dialog.close)
            dialog.rejected.connect(dialog.close)
        }
    }

    // A bill paid on two terminals, on screen until the cashier acknowledges it; one whose payment
    // taken here is still to be given back opens again from the header.
    Loader {
        id: _paidTwiceDialogLoader

        active: appCore.ready && !!appCore.paidTwiceNotice
                && (appCore.paidTwiceNotice.text !== "" || appCore.paidTwiceNotice.owedText !== "")
        source: "ZTUI/Features/PaidTwiceDialog.qml"

        onLoaded: item.notice = appCore.paidTwiceNotice
    }

    // A register document two receipts hold, on screen until the cashier acknowledges it.
    Loader {
        id: _sharedDocumentDialogLoader

        active: appCore.ready && !!appCore.sharedDocumentNotice && appCore.sharedDocumentNotice.text !== ""
        source: "ZTUI/Features/SharedDocumentDialog.qml"

        onLoaded: item.notice = appCore.sharedDocumentNotice
    }

    // The registers' and card terminals' documents no record accounts for, on screen from the start.
    Loader {
        id: _unaccountedDialogLoader

        active: appCore.ready && !!appCore.unaccountedNotice && appCore.unaccountedNotice.text !== ""
        source: "ZTUI/Features/UnaccountedDocumentsDialog.qml"

        onLoaded: item.notice = appCore.unaccountedNotice
    }

    // A sale added after a payment, made an order of its own, on screen until the cashier has read of it.
    Loader {
        id: _lateOrderDialogLoader

        active: appCore.ready && !!appCore.lateOrderNotice && appCore.lateOrderNotice.text !== ""
        source: "ZTUI/Features/LateOrderDialog.qml"

        onLoaded: item.notice = appCore.lateOrderNotice
    }

    // Another user's PIN approves an operation the signed-in user may do only with it.
    Loader {
        id: _grantedDialogLoader

        active: false
        asynchronous: true
        source: "ZTUI/Features/GrantedDialog.qml"

        onLoaded: {
            const dialog = item
            dialog.objectName = "main.granted_dialog"
            dialog.pinInputed.connect(function (pin) {
                if (appCore.userAccessService && appCore.userAccessService.pinCodeAccess(pin)) {
                    dialog.close()
                } else {
                    dialog.errorText = appCore.userAccessService && appCore.userAccessService.pinRefusal
                            ? appCore.userAccessService.pinRefusal : qsTr("Неверный пин")
                    dialog.errorCode()
                }
            })
            dialog.rejectClicked.connect(function () {
                if (appCore.userAccessService)
                    appCore.userAccessService.reject()
                dialog.close()
            })
        }
    }

    Connections {
        target: appCore.userAccessService

        function onRequestAccess() {
            const dialog = _app.built(_grantedDialogLoader)
            dialog.clear()
            dialog.open()
        }
        // Its question is gone (the operation ended): no PIN is awaited any more.
        function onAccessSettled() {
            if (_grantedDialogLoader.item)
                _grantedDialogLoader.item.close()
        }
    }

    Loader {
        id: _notifyViewLoader

        // Under the header at its right; on the entry pages, whose panel (the PIN pad's) takes the
        // right side, in the empty top left corner, so no card lies over a key.
        x: _app.isOnlyEntryPages ? DpiSettings.scaling(8) : _app.width - width - DpiSettings.scaling(8)
        y: _app.isOnlyEntryPages ? DpiSettings.scaling(8) : DpiSettings.scaling(72)
        z: 2
        visible: !(_notifyPopupLoader.item && _notifyPopupLoader.item.visible)
        active: false
        asynchronous: true
        source: "ZTUI/UIKit/NotifyView.qml"

        onLoaded: {
            const view = item
            view.objectName = "main.notify_view"
            // As high as its cards, the window at most.
            view.height = Qt.binding(function () {
                return view.contentHeight > _content.height - DpiSettings.scaling(100) ? _content.height
                                                                                       : view.contentHeight
            })
        }
    }

    // Fills the window, so that the popup takes its height from the window as declared in it.
    Loader {
        id: _notifyPopupLoader

        anchors.fill: parent
        active: false
        asynchronous: true
        source: "ZTUI/UIKit/NotifyPopup.qml"

        onLoaded: {
            const popup = item
            popup.objectName = "main.notify_popup"
            popup.x = Qt.binding(function () { return _app.width - popup.width - DpiSettings.scaling(8) })
            popup.y = Qt.binding(function () { return DpiSettings.scaling(72) })
        }
    }

    // The time to the next exchange runs on the header's connection popup.
    Connections {
        target: appCore.syncDBService

        function onTimeout(ms) {
            _app.built(_headerLoader).startTimeout(ms)
        }
    }

    // The general shift opened or closed here or on another terminal of the point. Only a
    // signed-in user's working pages are rebuilt: on the entry pages a rebuild would skip the
    // sign-in and the PIN, and the PIN page reads the shift's state when the user signs in.
    Connections {
        target: appCore.mqttSyncDBService

        function onGeneralShiftOpen() {
            if (!_app.isOnlyEntryPages)
                _rest.rebuildWith(_rest.page(_ordersLoader))
        }
        function onGenerealShiftClose() {
            if (!_app.isOnlyEntryPages)
                _rest.rebuildWith(_rest.page(_shiftLoader))
        }
    }

    // Remote support: the frame over everything while the engineer watches, and the dialog that
    // shows how the start goes. Built with the first status, loaded by their files.
    Loader {
        id: _remoteBorderLoader

        anchors.fill: parent
        z: 10000
        visible: false
        active: false
        source: "ZTUI/UIKit/RemoteBorder.qml"

        onLoaded: {
            item.objectName = "main.remote_border"
            item.closeClicked.connect(function () { appCore.remoteControlService.stop() })
        }
    }

    // The one support panel of the window, built when first asked for. Deleting the local data
    // needs the user's right first, then the panel's timed confirmation.
    Loader {
        id: _supportDialogLoader

        active: false
        source: "ZTUI/Widgets/SupportDialog.qml"

        onLoaded: {
            const dialog = item
            const auth = function () { return appCore.authPage }
            dialog.backgroundItem = _content
            dialog.networkInfo = Qt.binding(function () { return auth() ? auth().networkInfo : [] })
            dialog.pointName = Qt.binding(function () { return auth() ? auth().pointName : "" })
            dialog.terminalName = Qt.binding(function () { return auth() ? auth().terminalName : "" })
            dialog.domain = Qt.binding(function () { return auth() ? auth().domain : "" })
            dialog.partner = Qt.binding(function () { return auth() ? auth().partner : "" })
            dialog.email = Qt.binding(function () { return auth() ? auth().email : "" })
            dialog.versioName = Qt.binding(function () { return auth() ? auth().longVersionString : "" })
            dialog.supportPhone = Qt.binding(function () { return auth() ? auth().supportPhone : "" })
            dialog.visibleRemoveButton = Qt.binding(function () { return auth() ? auth().userAccessRemoveDb : false })
            dialog.visibleExitButton = Qt.binding(function () { return auth() ? auth().userAccessExitFromApp : false })
            dialog.enableRemote = Qt.binding(function () {
                return !(appCore.remoteControlService && appCore.remoteControlService.isConnected)
            })
            // Opened by the service's statuses also while the panel itself is closed.
            dialog.remoteDialog.parent = _app.stack().overlay
            dialog.remoteDialog.objectName = "main.remote_control_dialog"
            dialog.openRemoveDialogClicked.connect(function () {
                appCore.userAccessService.can("remove_db", function (error) {
                    if (!error)
                        dialog.openAnswerDialog()
                    else if (typeof error === "string" && error !== "")
                        _app.showError(error, "")
                })
            })
            // A failed deletion shows why and leaves the panel and the pages where they are.
            dialog.allStopAndRemove.connect(function () {
                appCore.dispatch("remove_db", {}, function (error, description) {
                    if (error) {
                        _app.showError(String(error), description === undefined || description === null ? ""
                                                                                                        : String(description))
                        return
                    }
                    dialog.close()
                    _rest.popTo(_authPage)
                })
            })
            dialog.remoteClicked.connect(function () { appCore.remoteControlService.start() })
            dialog.remoteDialogClosed.connect(function () { appCore.remoteControlService.stop() })
        }
    }

    // The one service menu of the window, built when first asked for. Its deletion of the local
    // data returns to the login page, whatever the stack held.
    Loader {
        id: _serviceMenuLoader

        active: false
        source: "ZTUI/Pages/SecretMenuDialog.qml"

        onLoaded: {
            const dialog = item
            dialog.backgroundItem = _content
            dialog.showErrorDialog.connect(_app.showError)
            dialog.showSuccessDialog.connect(function (text, subtext) {
                Utils.showSuccessDialog(_app.stack(), text, subtext).objectName = "main.success_dialog"
            })
            dialog.dbRemoved.connect(function () { _rest.popTo(_authPage) })
        }
    }

    // The winter snow, made when the winter design is first switched on; it stops moving a while
    // after the design is switched off.
    Loader {
        id: _snowLoader

        objectName: "main.snow_loader"
        anchors.fill: parent
        z: 10000
        active: false
        asynchronous: true
        source: "ZTUI/Features/SnowLayer.qml"

        onLoaded: {
            item.objectName = "main.snow"
            item.active = Qt.binding(function () { return UiSettings.winterDesign })
        }
    }

    Connections {
        target: UiSettings

        function onWinterDesignChanged() {
            _rest.letItSnow()
        }
    }

    Connections {
        target: appCore.remoteControlService

        function onChangeStatus(status, data) {
            const border = _app.built(_remoteBorderLoader)
            const dialog = _app.built(_supportDialogLoader).remoteDialog
            switch (status) {
            case "start":
                dialog.setStatus(status, data)
                dialog.open()
                break
            case "error_start":
                dialog.setStatus(status, data)
                break
            case "wait_connect_receiver":
                dialog.setStatus(status, data)
                border.code = data === undefined || data === null ? "" : String(data)
                break
            case "video_receiver_connected":
                _remoteBorderLoader.visible = true
                dialog.close()
                break
            case "video_receiver_disconnected":
                _remoteBorderLoader.visible = true
                dialog.close()
                break
            case "event_receiver_connected":
                border.cursorVisible = true
                break
            case "event_receiver_disconnected":
                border.cursorVisible = false
                break
            case "stop":
                _remoteBorderLoader.visible = false
                border.cursorVisible = false
                dialog.close()
                break
            }
        }
        function onRemoteMouseMove(p) {
            const border = _app.built(_remoteBorderLoader)
            border.cursorX = p.x
            border.cursorY = p.y
        }
    }

}
