import QtQuick
import zt4App

// The account login. A terminal that has signed in before passes it by itself, once, at start.
// The page shows before the core has read the database: the stored domain is known, and a login
// can run, only once the core is ready. It is the window's first frame, of Qt Quick's items only.
Rectangle {
    id: _authPage

    // A login asked for before the core was ready; sent once it is.
    property string waitingDomain: ""

    signal signed
    signal secretMenuCalled

    function validate() {
        const valid = _loginWidget.domain.trim().length > 0
        _loginWidget.domainInput.isError = !valid
        return valid
    }

    function domainAuth(domain) {
        _loginWidget.isLoading = true
        _loginWidget.statusText = ""
        if (!appCore.ready) {
            _authPage.waitingDomain = String(domain).trim()
            return
        }
        appCore.dispatch("auth_domain", { "domain": String(domain).trim() }, domainAnswered)
    }

    function signInStored() {
        const stored = (appCore.qmlEnv.domain || "").trim()
        if (stored.length > 0)
            domainAuth(stored)
    }

    function domainAnswered(failure) {
        _loginWidget.isLoading = false
        if (failure) {
            _loginWidget.statusText = String(failure)
            return
        }
        _authPage.signed()
    }

    objectName: "authpage"
    color: Theme.colorBackgroundMain
    focus: true

    Component.onCompleted: {
        if (appCore.ready)
            signInStored()
    }

    // Return and Enter start a login even while one runs.
    Keys.onReturnPressed: if (validate()) domainAuth(_loginWidget.domain)
    Keys.onEnterPressed: if (validate()) domainAuth(_loginWidget.domain)

    Connections {
        target: appCore

        function onReadyChanged() {
            if (_authPage.waitingDomain === "") {
                _authPage.signInStored()
                return
            }
            const domain = _authPage.waitingDomain
            _authPage.waitingDomain = ""
            _authPage.domainAuth(domain)
        }
    }

    EntryBackdrop {
        anchors.fill: parent
        countTaps: true
        onSecretMenuCalled: _authPage.secretMenuCalled()
    }

    Item {
        id: _panel

        x: _authPage.width - width - DpiSettings.scaling(8)
        width: DpiSettings.scaling(428)
        height: Math.min(_authPage.height - DpiSettings.scaling(16), DpiSettings.scaling(760))
        anchors.verticalCenter: parent.verticalCenter

        // The login, and beside it the language list, slid into view; only the panels turn it.
        Item {
            id: _swipe

            property int currentIndex: 0
            // The panels have come to rest on the current one.
            readonly property bool resting: _panels.x === -currentIndex * width

            objectName: "authpage.swipe"
            width: _panel.width
            height: _panel.height - DpiSettings.scaling(104)
            clip: true

            Row {
                id: _panels

                x: -_swipe.currentIndex * _swipe.width

                Behavior on x {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }

                LoginDomainWidget {
                    id: _loginWidget

                    objectName: "authpage.loginWidget"
                    width: _swipe.width
                    height: _swipe.height
                    domain: appCore.qmlEnv.domain
                    language: appCore.settingsPage && appCore.settingsPage.currentLang
                              ? appCore.settingsPage.currentLang.name || "" : qsTr("Русский")

                    onSignInClicked: if (_authPage.validate()) _authPage.domainAuth(_loginWidget.domain)
                    onSelectLanguageClicked: {
                        _languageLoader.active = true
                        _swipe.currentIndex = 1
                    }
                }

                // The list is made when first asked for, and loaded by its file: the login page shows
                // without it and without its types.
                Loader {
                    id: _languageLoader

                    width: _swipe.width
                    height: _swipe.height
                    active: false
                    source: "../Widgets/LanguageSelectWidget.qml"

                    onLoaded: {
                        const widget = item
                        widget.objectName = "authpage.languageWidget"
                        widget.model = Qt.binding(function () {
                            return appCore.settingsPage ? appCore.settingsPage.langModel : []
                        })
                        widget.action = Qt.binding(function () {
                            return appCore.settingsPage && appCore.settingsPage.currentLang
                                    ? appCore.settingsPage.currentLang.action || "" : ""
                        })
                        widget.backClicked.connect(function () { _swipe.currentIndex = 0 })
                        widget.languageSelected.connect(function (language) {
                            if (appCore.settingsPage)
                                appCore.settingsPage.setLang(language)
                            _swipe.currentIndex = 0
                        })
                    }
                }
            }
        }

        // The support line under the panel, with the way out of the application.
        Rectangle {
            objectName: "authpage.support"
            y: _swipe.height + DpiSettings.scaling(8)
            width: _panel.width
            height: DpiSettings.scaling(96)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Column {
                x: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                spacing: DpiSettings.scaling(4)

                Text {
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    textFormat: Text.PlainText
                    text: qsTr("Телефон поддержки")
                }
                Text {
                    objectName: "authpage.supportPhone"
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: appCore.authPage ? appCore.authPage.supportPhone : ""
                }
            }

            ImageButton {
                objectName: "authpage.exit"
                x: parent.width - width - DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                type: "clear"
                size: "xs"
                source: DpiSettings.unscaled ? "qrc:/icons/drawn/exit-white-20x20.png" : "qrc:/icons/exit-white.svg"
                onClicked: Qt.quit()
            }
        }
    }
}
