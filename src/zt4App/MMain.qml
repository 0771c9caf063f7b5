import QtQuick
import QtQuick.Controls
import zt4App

// The portrait window: sign-in, loading, PIN lock, then the main page with its bottom bar.
// Each page is made once with the window; the stack shows and hides the same instances.
ApplicationWindow {
    id: _app

    // The software scene graph draws no shader effect, so a layer with one would come out empty.
    // GraphicsInfo attaches to items only: the window is asked through its content item.
    property bool drawsShaderEffects: contentItem.GraphicsInfo.api !== GraphicsInfo.Software

    // Pops down to the given page (it stays on top).
    function popTo(page) {
        if (_stack.find(function (item) { return item === page }))
            _stack.pop(page)
    }

    // The one on-screen keyboard, made when the first field takes the focus with the keyboard on.
    function keyboardDialog() {
        if (!_keyboardLoader.item)
            _keyboardLoader.setSource("ZTUI/UIKit/ZTKeyboardDialog.qml", { "backgroundItem": _app.contentItem })
        return _keyboardLoader.item
    }

    function showError(title, message) {
        _errorDialog.show(title === undefined || title === null ? "" : String(title),
                          message === undefined || message === null ? "" : String(message), true)
    }

    // A question of the core: the answer goes back with the callback it came with.
    function showRequest(title, body, callback) {
        const dialog = Utils.showQuestion(_stack, title, body, yes => appCore.approveRequest(yes, callback))
        dialog.objectName = "mmain.request_dialog"
        return dialog
    }

    width: DpiSettings.scaling(375)
    height: DpiSettings.scaling(812)
    visible: true
    title: qsTr("Zentor V4")
    font.family: "Onest"

    background: Rectangle {
        color: Theme.colorBackgroundMain
    }

    // The keyboard's own text area is refused by the dialog itself.
    onActiveFocusItemChanged: {
        if (appCore.qmlEnv.useVirtualKeyboard && activeFocusItem
                && (activeFocusItem instanceof TextInput || activeFocusItem instanceof TextEdit))
            _app.keyboardDialog().attach(activeFocusItem)
    }

    Component.onCompleted: {
        // The settings keep "effects off"; the singleton holds the positive.
        UiSettings.isEnabledEffects = Qt.binding(function () {
            return !appCore.settingsPage.isEnabledEffects && _app.drawsShaderEffects
        })
        DpiSettings.parentWidth = Qt.binding(function () { return _app.width })
        UiSettings.contentItem = _app.contentItem
        Theme.theme = Qt.binding(function () { return appCore.settingsPage.currentTheme })
        appCore.mainCompleted(_app)
        appCore.setWindowSize(_app.width, _app.height, DpiSettings.dpi, Screen.orientation)
    }

    // The window's content ends above it while it shows, so it covers no control.
    footer: Column {
        KeyRefusedBanner {
            objectName: "main.key_refused_banner"
            width: parent.width
            visible: appCore.mqttSyncDBService.keyRefused
            text: appCore.mqttSyncDBService.keyRefusedText
        }

        KeyRefusedBanner {
            objectName: "main.registration_refused_banner"
            width: parent.width
            visible: appCore.apiService.registrationRefused
            text: appCore.apiService.registrationRefusedText
        }

        MReturnOwedBar {
            width: parent.width
            notice: appCore.paidTwiceNotice ?? null
            onOpenClicked: _paidTwiceDialog.open()
        }
    }

    ZTFonts {}

    StackView {
        id: _stack

        objectName: "stackView"
        anchors.fill: parent
        initialItem: _authPage
    }

    MAuthPage {
        id: _authPage

        visible: false
        enabled: visible
        onSigned: _stack.push(_loadingPage)
        onSelectLanguageClicked: _stack.push(_languagePage)
    }

    MLanguageSelectPage {
        id: _languagePage

        visible: false
        enabled: visible
        onBackClicked: {
            if (_stack.currentItem === _languagePage)
                _stack.pop()
        }
    }

    MLoadingPage {
        id: _loadingPage

        visible: false
        enabled: visible
        onDbSynced: {
            if (_stack.currentItem === _loadingPage)
                _stack.push(_blockPage)
        }
        onSupportClicked: _stack.push(_supportPage)
    }

    MBlockPage {
        id: _blockPage

        visible: false
        enabled: visible
        onUserSigned: _stack.push(_mainPage)
        onSupportClicked: _stack.push(_supportPage)
    }

    MSupportPage {
        id: _supportPage

        visible: false
        enabled: visible
        onBackClicked: {
            if (_stack.currentItem === _supportPage)
                _stack.pop()
        }
        onSendLogs: console.debug("Send logs")
    }

    MMainPage {
        id: _mainPage

        visible: false
        enabled: visible
        onBlockClicked: _app.popTo(_blockPage)
        onSelectLanguageClicked: _stack.push(_languagePage)
    }

    // Failures the core reports; modal, closed by its one button.
    StatusDialog {
        id: _errorDialog

        objectName: "mmain.error_dialog"
        visibleCancel: false
        onAccepted: close()
        onRejected: close()
    }

    // A bill paid on two terminals, on screen until the cashier acknowledges it.
    PaidTwiceDialog {
        id: _paidTwiceDialog

        notice: appCore.paidTwiceNotice ?? null
    }

    // A register document two receipts hold, on screen until the cashier acknowledges it.
    SharedDocumentDialog {
        notice: appCore.sharedDocumentNotice ?? null
    }

    // A sale added after a payment, made an order of its own, until the cashier has read of it.
    LateOrderDialog {
        notice: appCore.lateOrderNotice ?? null
    }

    // Another user's code approves an operation the signed-in user may do only with it. The
    // kit's dialog is wider than this window: here it takes the window's width less the margins.
    GrantedDialog {
        id: _grantedDialog

        objectName: "mmain.granted_dialog"
        width: Math.min(DpiSettings.scaling(428), _app.width - DpiSettings.scaling(16))

        onPinInputed: pin => {
            if (appCore.userAccessService && appCore.userAccessService.pinCodeAccess(pin)) {
                _grantedDialog.close()
            } else {
                _grantedDialog.errorText = appCore.userAccessService && appCore.userAccessService.pinRefusal
                        ? appCore.userAccessService.pinRefusal : qsTr("Неверный пин")
                _grantedDialog.errorCode()
            }
        }
        onRejectClicked: {
            if (appCore.userAccessService)
                appCore.userAccessService.reject()
            _grantedDialog.close()
        }
    }

    Loader {
        id: _keyboardLoader

        objectName: "mmain.keyboard_loader"
    }

    // Notifications are not shown in this window; the core's yes/no questions are, since the core
    // waits for their answer (a register's clock sync among them).
    Connections {
        target: appCore

        function onError(title, message) {
            _app.showError(title, message)
        }
        function onRequest(title, body, callback) {
            _app.showRequest(title, body, callback)
        }
    }

    Connections {
        target: appCore.userAccessService

        function onRequestAccess() {
            _grantedDialog.clear()
            _grantedDialog.open()
        }
        // Its question is gone (the operation ended): no PIN is awaited any more.
        function onAccessSettled() {
            _grantedDialog.close()
        }
    }
}
