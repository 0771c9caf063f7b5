import QtQuick
import QtQuick.Controls
import zt4App

ApplicationWindow {
    id: _app

    // Only the entry pages and one working page are on the stack.
    readonly property bool isOnlyInputPages: _stack.depth <= 4
    // Nobody has passed the PIN page yet (or has locked the terminal).
    readonly property bool isOnlyEntryPages: _stack.depth <= 3

    // The page menu's entries; only pages that exist are offered.
    readonly property var availablePages: [
        {
            "page": _shiftPage,
            "type": "shifts",
            "enabled": true,
            "icon": Theme.isDark ? "qrc:/icons/clock-white.svg" : "qrc:/icons/clock-gray.svg",
            "text": qsTr("Смены")
        }
    ]

    function getExistingPage(page) {
        if (!page)
            return false
        return _stack.find(function (item) { return item === page }) !== null
    }

    // A page already on the stack is never offered, so the menu cannot push it twice.
    function updatePageMenu() {
        _header.modelPopup = _app.availablePages.filter(function (entry) {
            return entry.enabled && !_app.getExistingPage(entry.page)
        })
    }

    // The header's back step: from the first working page back to the PIN page, without logout.
    function back() {
        if (_app.isOnlyInputPages)
            _app.popTo(_blockPage)
        else
            _stack.pop()
    }

    // Pops down to the given page instance (it stays on top).
    function popTo(page) {
        if (_stack.find(function (item) { return item === page }))
            _stack.pop(page)
    }

    // An order chosen while the stack is deeper than the entry pages and one working page.
    // The stack becomes login, loading, PIN, orders, menu. The orders page never becomes the
    // current page on the way, so the selection the order's action has just made is not reset.
    // Without the shift page on the stack the pages above the orders page give way to the menu.
    function openOrderFromDeepStack() {
        if (_stack.get(3) !== _ordersPage)
            _stack.replace(_stack.get(3), [_ordersPage, _menuPage])
        else if (_stack.get(4) === _menuPage)
            _stack.pop(_menuPage)
        else
            _stack.replace(_stack.get(4), _menuPage)
    }

    // Clears the stack and pushes the entry pages without transition, then the working page.
    function rebuildWith(page) {
        _stack.clear(StackView.Immediate)
        _stack.push([_authPage, _loadingPage, _blockPage], StackView.Immediate)
        _stack.push(page, page === _shiftPage ? StackView.Immediate : StackView.PushTransition)
    }

    // Failures the core reports: one dialog per event over the page stack, gone once closed;
    // the main status dialog stays with the actions.
    function showError(title, message) {
        const dialog = Utils.showErrorDialog(_stack, title, message)
        dialog.objectName = "main.error_dialog"
        return dialog
    }

    // A question of the core: the answer goes back with the callback it came with.
    function showRequest(title, body, callback) {
        const dialog = Utils.showDialog(_stack, {
                                            "text": title,
                                            "body": body === undefined || body === null ? "" : body,
                                            "isError": false
                                        }, function () {
                                            appCore.approveRequest(true, callback)
                                        }, function () {
                                            appCore.approveRequest(false, callback)
                                        })
        dialog.objectName = "main.request_dialog"
        return dialog
    }

    function notify(type, message) {
        _notifyView.addNotify(type, message)
        _notifyPopup.addNotify(type, message)
    }

    width: DpiSettings.scaling(1280)
    height: DpiSettings.scaling(776)
    minimumWidth: DpiSettings.scaling(1024)
    visible: true
    visibility: appCore.qmlEnv.isFullscreen ? Window.FullScreen : Window.AutomaticVisibility
    title: qsTr("ZENTOR TERMINAL V4")
    font.family: "Onest"
    color: Theme.colorBackgroundMain

    onAvailablePagesChanged: updatePageMenu()
    Component.onCompleted: {
        // The settings keep "effects off" and "order list off"; the singletons hold the positive.
        UiSettings.isEnabledEffects = Qt.binding(function () { return !appCore.settingsPage.isEnabledEffects })
        UiSettings.visibleOrderTab = Qt.binding(function () { return !appCore.settingsPage.visibleOrderTab })
        UiSettings.winterDesign = Qt.binding(function () { return appCore.settingsPage.winterDesign })
        DpiSettings.parentWidth = Qt.binding(function () { return _app.width })
        Theme.theme = Qt.binding(function () { return appCore.settingsPage.currentTheme })
        _app.updatePageMenu()
        appCore.mainCompleted(_app)
        appCore.setWindowSize(_app.width, _app.height, DpiSettings.dpi, Screen.orientation)
    }

    ZTFonts {}

    StackView {
        id: _stack

        objectName: "stackView"
        anchors.fill: parent
        initialItem: _authPage

        onCurrentItemChanged: {
            // Back on the order list, no order stays selected.
            if (currentItem === _ordersPage)
                appCore.dispatch("reset_selected_order", {}, function () {})
            _app.updatePageMenu()
        }
    }

    HeaderWidget {
        id: _header

        readonly property var page: _stack.currentItem

        objectName: "main.header"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(8)
        z: 1
        width: _app.width - DpiSettings.scaling(16)
        visible: _stack.depth > 3
        title: page && page.headerTitle !== undefined ? page.headerTitle : ""
        firstname: appCore.qmlEnv.userFirstname
        lastname: appCore.qmlEnv.userLastname
        post: appCore.qmlEnv.userRoleName
        statusTitle: page === _menuPage || page === _paymentPage ? appCore.qmlEnv.orderStatusTitle : ""
        statusColor: appCore.qmlEnv.orderStatusColor
        notificationsCount: _notifyPopup.notificationsCount
        httpIsConnected: appCore.qmlEnv.isOnline
        mqttIsEnabled: appCore.authPage ? appCore.authPage.mqttIsEnabled : false
        mqttIsConnected: appCore.authPage ? appCore.authPage.mqttIsConnected : false
        isWinterDesign: UiSettings.winterDesign
        popupConnect.lastUpdate: appCore.qmlEnv.lastUpdate
        popupConnect.allOperationCount: appCore.authPage ? appCore.authPage.countUnsyncEntity : 0

        onBackClicked: _app.back()
        onBlockClicked: {
            _app.popTo(_blockPage)
            appCore.dispatch("logout_user", {}, function () {})
        }
        onShiftsClicked: _stack.push(_shiftPage)
        onNotificationClicked: _notifyPopup.visible = !_notifyPopup.visible
    }

    AuthPage {
        id: _authPage

        visible: false
        enabled: visible
        onSigned: _stack.push(_loadingPage)
    }

    LoadingPage {
        id: _loadingPage

        visible: false
        enabled: visible
        onDbSynced: _stack.push(_blockPage)
    }

    BlockPage {
        id: _blockPage

        visible: false
        enabled: visible
        onUserSigned: _stack.push(appCore.qmlEnv.generalShiftIsOpened ? _ordersPage : _shiftPage)
    }

    ShiftPage {
        id: _shiftPage

        visible: false
        enabled: visible
        onShiftOpened: _app.rebuildWith(_ordersPage)
        onGeneralShiftClosed: _app.rebuildWith(_shiftPage)
        onBackClicked: _app.back()
    }

    OrdersPage {
        id: _ordersPage

        visible: false
        enabled: visible
        onOrderClicked: {
            if (_app.isOnlyInputPages)
                _stack.push(_menuPage)
            else
                _app.openOrderFromDeepStack()
        }
    }

    MenuPage {
        id: _menuPage

        visible: false
        enabled: visible
        onPaymentClicked: _stack.push(_paymentPage)
        onOrdersEnded: _stack.pop()
    }

    PaymentPage {
        id: _paymentPage

        visible: false
        enabled: visible
        onPaymentFinished: _app.popTo(_ordersPage)
    }

    StatusDialog {
        id: _statusDialog

        objectName: "main.status_dialog"
        visibleCancel: false
        onAccepted: close()
        onRejected: close()
    }

    NotifyView {
        id: _notifyView

        objectName: "main.notify_view"
        x: _app.width - width - DpiSettings.scaling(8)
        y: DpiSettings.scaling(72)
        z: 2
        visible: !_notifyPopup.visible
    }

    NotifyPopup {
        id: _notifyPopup

        objectName: "main.notify_popup"
        x: _app.width - width - DpiSettings.scaling(8)
        y: DpiSettings.scaling(72)
    }

    Connections {
        target: appCore

        function onError(title, message) {
            _app.showError(title, message)
        }
        function onRequest(title, body, callback) {
            _app.showRequest(title, body, callback)
        }
        function onPush(type, message) {
            _app.notify(type, message)
        }
    }

    // The time to the next exchange runs on the header's connection popup.
    Connections {
        target: appCore.syncDBService

        function onTimeout(ms) {
            _header.startTimeout(ms)
        }
    }

    // The general shift opened or closed here or on another terminal of the point. Only a
    // signed-in user's working pages are rebuilt: on the entry pages a rebuild would skip the
    // sign-in and the PIN, and the PIN page reads the shift's state when the user signs in.
    Connections {
        target: appCore.mqttSyncDBService

        function onGeneralShiftOpen() {
            if (!_app.isOnlyEntryPages)
                _app.rebuildWith(_ordersPage)
        }
        function onGenerealShiftClose() {
            if (!_app.isOnlyEntryPages)
                _app.rebuildWith(_shiftPage)
        }
    }
}
