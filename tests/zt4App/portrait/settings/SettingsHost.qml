import QtQuick
import QtQuick.Controls
import zt4App

// The portrait settings and shift pages as the main page hosts them, in a window of the portrait's
// size whose page stack takes the language page; the sign-in runs through the core's flows.
ApplicationWindow {
    id: _window

    // "settings" or "shift": the hosted page shown.
    property string shown: ""
    property bool synced: false
    property string signAnswer: ""
    property string pinAnswer: ""
    property string flowAnswer: ""

    function answerText(failure) {
        return failure === null || failure === undefined || failure === false ? "ok" : String(failure)
    }

    function signIn() {
        appCore.dispatch("auth_domain", { "domain": appCore.qmlEnv.domain || "demo" },
                         failure => _window.signAnswer = answerText(failure))
    }

    function pin(code) {
        appCore.dispatch("auth_pin_code", { "code": code }, failure => _window.pinAnswer = answerText(failure))
    }

    function run(flow, args) {
        flowAnswer = ""
        appCore.dispatch(flow, args ?? {}, failure => _window.flowAnswer = answerText(failure))
    }

    width: 375
    height: 812
    visible: true
    color: Theme.colorBackgroundMain

    // The core reads its database once this window has drawn its first frame, as with the entry's.
    // The theme follows the settings, as the portrait window binds it.
    Component.onCompleted: {
        Theme.theme = Qt.binding(() => appCore.settingsPage.currentTheme)
        appCore.mainCompleted(_window)
    }

    Connections {
        target: appCore.syncDBService ?? null
        ignoreUnknownSignals: true

        function onSyncFinished() {
            _window.synced = true
        }
    }

    StackView {
        id: _stack

        objectName: "host.stack"
        anchors.fill: parent
        initialItem: _main
    }

    Item {
        id: _main

        Loader {
            objectName: "host.settings"
            anchors.fill: parent
            visible: _window.shown === "settings"
            source: "qrc:/zt4App/ZTUI/MPages/MSettingsPage.qml"
        }

        Loader {
            objectName: "host.shift"
            anchors.fill: parent
            visible: _window.shown === "shift"
            source: "qrc:/zt4App/ZTUI/MPages/MShiftPage.qml"
        }
    }
}
