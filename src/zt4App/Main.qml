import QtQuick
import zt4App

// The terminal's window. Its first frame is the login page, which needs none of Qt's controls; the
// page stack and everything else come after it, loaded by their files.
Window {
    id: _app

    // Only the entry pages and one working page are on the stack.
    readonly property bool isOnlyInputPages: _app.pageDepth <= 4
    // Nobody has passed the PIN page yet (or has locked the terminal).
    readonly property bool isOnlyEntryPages: _app.pageDepth <= 3
    // Before the stack is made the login page is the one page.
    readonly property int pageDepth: _stackLoader.item ? _stackLoader.item.depth : 1
    property bool firstFrameShown: false
    // The software scene graph draws no shader effect, so a layer with one would come out empty.
    // GraphicsInfo attaches to items only: the window is asked through its content item.
    property bool drawsShaderEffects: _content.GraphicsInfo.api !== GraphicsInfo.Software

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
    // The core's questions on screen, for a question withdrawn to find its dialog.
    property var requestDialogs: []

    // The pages' stack, the login page at its foot, made at once if it is not yet.
    function stack() {
        return _app.built(_stackLoader)
    }

    // What a loader holds, built at once if it is not yet.
    function built(loader) {
        loader.asynchronous = false
        loader.active = true
        return loader.item
    }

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
        _headerLoader.item.modelPopup = _app.availablePages.filter(function (entry) {
            return entry.enabled && !_app.getExistingPage(entry.page)
        })
    }

    // The header's back step: from the first working page back to the PIN page, without logout.
    function back() {
        if (_app.isOnlyInputPages)
            _app.popTo(_blockLoader.item)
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
        const orders = _app.page(_ordersLoader)
        const menu = _app.page(_menuLoader)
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
        stack.pushNow([_authPage, _app.page(_loadingLoader), _app.page(_blockLoader)])
        stack.pushPage(page, page === _shiftLoader.item)
    }

    // Failures the core reports: one dialog per event over the page stack, gone once closed;
    // the main status dialog stays with the actions.
    function showError(title, message) {
        const dialog = Utils.showErrorDialog(_app.stack(), title, message)
        dialog.objectName = "main.error_dialog"
        return dialog
    }

    // A question of the core: the answer goes back with the callback it came with.
    function showRequest(title, body, callback) {
        const dialog = Utils.showQuestion(_app.stack(), title, body, yes => appCore.approveRequest(yes, callback))
        dialog.objectName = "main.request_dialog"
        // An answered dialog is destroyed, its entry left null.
        _app.requestDialogs = _app.requestDialogs.filter(shown => shown).concat([dialog])
        return dialog
    }

    // A question of the core whose cause is gone: its dialog goes, unanswered.
    function withdrawRequest(title, body) {
        const shown = _app.requestDialogs.filter(dialog => dialog)
        _app.requestDialogs = shown.filter(dialog => dialog.text !== title || dialog.body !== body)
        for (const dialog of shown) {
            if (dialog.text === title && dialog.body === body) {
                dialog.close()
                dialog.destroy()
            }
        }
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
        header.backClicked.connect(_app.back)
        header.blockClicked.connect(function () {
            _app.popTo(_blockLoader.item)
            appCore.dispatch("logout_user", {}, function () {})
        })
        header.shiftsClicked.connect(function () { _app.stack().push(_app.page(_shiftLoader)) })
        header.supportClicked.connect(_app.openSupport)
        header.secretMenuCalled.connect(_app.openServiceMenu)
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

    // What the first frame leaves out, built once the login page is on the screen and the core is
    // ready (a core started later opens its database right after that frame).
    function buildTheRest() {
        if (!_app.firstFrameShown || !appCore.ready)
            return
        _app.stack()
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

    // The window's one on-screen keyboard, made when the first field takes the focus with the
    // keyboard switched on.
    function keyboardDialog() {
        if (!_keyboardLoader.item)
            _keyboardLoader.setSource("ZTUI/UIKit/ZTKeyboardDialog.qml", { "backgroundItem": _content })
        return _keyboardLoader.item
    }

    width: DpiSettings.scaling(1280)
    height: DpiSettings.scaling(776)
    minimumWidth: DpiSettings.scaling(1024)
    visible: true
    visibility: appCore.qmlEnv.isFullscreen ? Window.FullScreen : Window.AutomaticVisibility
    title: qsTr("ZENTOR TERMINAL V4")
    color: Theme.colorBackgroundMain

    onAvailablePagesChanged: updatePageMenu()
    onActiveFocusItemChanged: {
        if (appCore.qmlEnv.useVirtualKeyboard && activeFocusItem
                && (activeFocusItem instanceof TextInput || activeFocusItem instanceof TextEdit))
            _app.keyboardDialog().attach(activeFocusItem)
    }
    Component.onCompleted: {
        // The settings keep "effects off" and "order list off"; the singletons hold the positive.
        UiSettings.isEnabledEffects = Qt.binding(function () {
            return !appCore.settingsPage.isEnabledEffects && _app.drawsShaderEffects
        })
        UiSettings.visibleOrderTab = Qt.binding(function () { return !appCore.settingsPage.visibleOrderTab })
        UiSettings.winterDesign = Qt.binding(function () { return appCore.settingsPage.winterDesign })
        DpiSettings.parentWidth = Qt.binding(function () { return _app.width })
        UiSettings.contentItem = _content
        Theme.theme = Qt.binding(function () { return appCore.settingsPage.currentTheme })
        _app.updatePageMenu()
        appCore.mainCompleted(_app)
        appCore.setWindowSize(_app.width, _app.height, DpiSettings.dpi, Screen.orientation)
    }

    // The first frame needs the login page only. Its animation step comes before it is drawn, so
    // the rest starts from the event loop, once that frame is out.
    Connections {
        id: _firstFrame

        target: _app

        function onAfterAnimating() {
            _firstFrame.enabled = false
            Qt.callLater(function () {
                _stackLoader.active = true
                _app.firstFrameShown = true
                _app.buildTheRest()
                _app.letItSnow()
            })
        }
    }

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

    // Along the window's foot; the pages end above it while it shows, so it covers no control.
    KeyRefusedBanner {
        id: _banner

        objectName: "main.key_refused_banner"
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? implicitHeight : 0
        visible: appCore.mqttSyncDBService.keyRefused
        text: appCore.mqttSyncDBService.keyRefusedText
    }

    // Above it: the back office no longer knows this device, which neither exchanges nor publishes.
    KeyRefusedBanner {
        id: _registrationBanner

        objectName: "main.registration_refused_banner"
        anchors.bottom: _banner.top
        width: parent.width
        height: visible ? implicitHeight : 0
        visible: appCore.apiService.registrationRefused
        text: appCore.apiService.registrationRefusedText
    }

    // The pages, the dialogs and the notifications, above the banner: what a dialog's background blurs.
    Item {
        id: _content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: _registrationBanner.top

        // The pages' stack, made once the login page is on the screen (at once when needed sooner).
        Loader {
            id: _stackLoader

            anchors.fill: parent
            active: false
            asynchronous: true
            source: "ZTUI/Shared/PageStack.qml"

            onLoaded: {
                const stack = item
                stack.currentItemChanged.connect(function () {
                    // Back on the order list, no order stays selected.
                    if (stack.currentItem && stack.currentItem === _ordersLoader.item)
                        appCore.dispatch("reset_selected_order", {}, function () {})
                    _app.updatePageMenu()
                })
                // Back on the order list, once it has come in, the waiter is between orders: the script heap
                // is collected there. Left to come when the heap is full, the collection (10 ms or more of the
                // GUI thread) falls inside a tap, as the taps allocate most: the line's delegate, its bindings.
                stack.busyChanged.connect(function () {
                    if (!stack.busy && stack.currentItem && stack.currentItem === _ordersLoader.item)
                        gc()
                })
                stack.pushNow(_authPage)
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
                _app.bindHeader(item)
                _app.updatePageMenu()
            }
        }

        // The first frame, before the stack is made; the stack's first page once it is.
        AuthPage {
            id: _authPage

            width: _content.width
            height: _content.height
            enabled: visible
            onSigned: _app.stack().push(_app.page(_loadingLoader))
            onSecretMenuCalled: _app.openServiceMenu()
        }

        // What the pages raise is connected as each is built; only Main changes the stack. The
        // window answers the support buttons of the loading and PIN pages.
        PageLoader {
            id: _loadingLoader

            source: "ZTUI/Pages/LoadingPage.qml"

            onLoaded: {
                item.supportAvailable = true
                item.dbSynced.connect(function () { _app.stack().push(_app.page(_blockLoader)) })
                item.supportClicked.connect(_app.openSupport)
            }
        }

        PageLoader {
            id: _blockLoader

            source: "ZTUI/Pages/BlockPage.qml"

            onLoaded: {
                item.supportAvailable = true
                item.userSigned.connect(function () {
                    _app.stack().push(_app.page(appCore.qmlEnv.generalShiftIsOpened ? _ordersLoader : _shiftLoader))
                })
                item.supportClicked.connect(_app.openSupport)
            }
        }

        PageLoader {
            id: _shiftLoader

            source: "ZTUI/Pages/ShiftPage/ShiftPage.qml"

            onLoaded: {
                item.shiftOpened.connect(function () { _app.rebuildWith(_app.page(_ordersLoader)) })
                item.generalShiftClosed.connect(function () { _app.rebuildWith(_app.page(_shiftLoader)) })
                item.backClicked.connect(_app.back)
            }
        }

        // The return page opens for the paid order the orders page chose.
        PageLoader {
            id: _ordersLoader

            source: "ZTUI/Pages/OrdersPage/OrdersPage.qml"

            onLoaded: {
                item.orderClicked.connect(function () {
                    if (_app.isOnlyInputPages)
                        _app.stack().push(_app.page(_menuLoader))
                    else
                        _app.openOrderFromDeepStack()
                })
                item.returnOrderClicked.connect(function () { _app.stack().push(_app.built(_returnLoader)) })
            }
        }

        // The guests page opens over the menu page.
        PageLoader {
            id: _menuLoader

            source: "ZTUI/Pages/MenuPage/MenuPage.qml"

            onLoaded: {
                item.paymentClicked.connect(function () { _app.stack().push(_app.page(_paymentLoader)) })
                item.ordersEnded.connect(function () { _app.stack().pop() })
                item.clientPageClicked.connect(function () { _app.stack().push(_app.built(_clientLoader)) })
            }
        }

        PageLoader {
            id: _paymentLoader

            source: "ZTUI/Pages/PaymentPage/PaymentPage.qml"

            onLoaded: item.paymentFinished.connect(function () { _app.popTo(_ordersLoader.item) })
        }

        PageLoader {
            id: _warehouseLoader

            source: "ZTUI/Pages/WarehousePage/WarehousePage.qml"
        }

        // Left once nothing is left to return.
        PageLoader {
            id: _returnLoader

            source: "ZTUI/Pages/ReturnOrderPage/ReturnOrderPage.qml"

            onLoaded: item.returnFinished.connect(function () { _app.popTo(_ordersLoader.item) })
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

        // The core's readiness builds the rest of the window; its failures, questions and pushes show.
        Connections {
            target: appCore

            function onReadyChanged() {
                _app.buildTheRest()
            }
            function onError(title, message) {
                _app.showError(title, message)
            }
            function onRequest(title, body, callback) {
                _app.showRequest(title, body, callback)
            }
            function onRequestWithdrawn(title, body) {
                _app.withdrawRequest(title, body)
            }
            function onPush(type, message) {
                _app.notify(type, message)
            }
        }

        Loader {
            id: _keyboardLoader

            objectName: "main.keyboard_loader"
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
                    _app.rebuildWith(_app.page(_ordersLoader))
            }
            function onGenerealShiftClose() {
                if (!_app.isOnlyEntryPages)
                    _app.rebuildWith(_app.page(_shiftLoader))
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
                        _app.popTo(_authPage)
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
                dialog.dbRemoved.connect(function () { _app.popTo(_authPage) })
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
                _app.letItSnow()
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
}
