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
    readonly property var availablePages: _restLoader.item ? _restLoader.item.availablePages : []
    // The pages past the login page are built after the first frame, a little at a time.
    readonly property bool pagesReady: !!_restLoader.item && _restLoader.item.pagesReady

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

    // What the window builds after its first frame, made at once if it is not yet.
    function rest() {
        return _app.built(_restLoader)
    }

    // The rest's doings, under the window's names.
    function page(loader) {
        return _app.rest().page(loader)
    }

    function getExistingPage(page) {
        return _app.rest().getExistingPage(page)
    }

    function rebuildWith(page) {
        _app.rest().rebuildWith(page)
    }

    function openServiceMenu() {
        _app.rest().openServiceMenu()
    }

    function notify(type, message) {
        _app.rest().notify(type, message)
    }

    // What the first frame leaves out, built once the login page is on the screen and the core is
    // ready (a core started later opens its database right after that frame).
    function buildTheRest() {
        if (!_app.firstFrameShown || !appCore.ready)
            return
        _app.stack()
        _app.rest().buildPages()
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
                // Made at once, so that it answers the core's services from their start.
                _app.rest()
                _app.firstFrameShown = true
                _app.buildTheRest()
                _app.rest().letItSnow()
            })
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
                _app.rest().watch(item)
                item.pushNow(_authPage)
            }
        }

        // The first frame, before the stack is made; the stack's first page once it is.
        AuthPage {
            id: _authPage

            width: _content.width
            height: _content.height
            enabled: visible
            onSigned: _app.rest().openLoading()
            onSecretMenuCalled: _app.openServiceMenu()
        }

        // Above the stack: the header, the dialogs and the notifications show over the pages.
        Loader {
            id: _restLoader

            anchors.fill: parent
            active: false
            asynchronous: true
            source: "MainRest.qml"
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
    }
}
