import QtQuick
import QtQuick.Controls
import zt4App

// The portrait account login. A stored account signs in by itself once the core has read it.
Rectangle {
    id: _authPage

    property alias domain: _domainInput.text
    property string versioName: ""
    property string supportPhone: appCore.authPage ? appCore.authPage.supportPhone : ""
    // A login asked for before the core was ready; sent once it is.
    property string waitingDomain: ""

    signal signed
    signal selectLanguageClicked

    function showWaiter() {
        _waiter.visible = true
    }

    function hideWaiter() {
        _waiter.visible = false
    }

    function validate() {
        const valid = _domainInput.text.trim() !== ""
        _domainInput.isError = !valid
        return valid
    }

    function reset() {
        _domainInput.isError = false
    }

    function domainAuth(domain) {
        showWaiter()
        _status.text = ""
        const trimmed = String(domain).trim()
        if (!appCore.ready) {
            _authPage.waitingDomain = trimmed
            return
        }
        appCore.dispatch("auth_domain", { "domain": trimmed }, domainAnswered)
    }

    function domainAnswered(failure) {
        hideWaiter()
        if (failure) {
            _status.text = String(failure)
            return
        }
        _authPage.signed()
    }

    function signInStored() {
        if (_domainInput.text.trim() !== "")
            domainAuth(_domainInput.text)
    }

    // The light theme's secondary fill is the page's own: the field and the row take a lighter one there.
    readonly property color fieldColor: Theme.isDark ? Theme.colorBackgroundSecondary : Theme.colorBackgroundPrimary

    objectName: "mauthpage"
    color: Theme.colorBackgroundMain

    Component.onCompleted: {
        if (appCore.ready)
            signInStored()
    }

    Connections {
        target: appCore
        ignoreUnknownSignals: true

        function onReadyChanged() {
            if (!appCore.ready)
                return
            if (_authPage.waitingDomain === "") {
                _authPage.signInStored()
                return
            }
            const domain = _authPage.waitingDomain
            _authPage.waitingDomain = ""
            _authPage.domainAuth(domain)
        }
    }

    Column {
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(68)
        width: _authPage.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(24)

        Text {
            width: parent.width
            height: DpiSettings.scaling(48)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: qsTr("Введите данные для входа")
        }

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(32)

            ZTTextInput {
                id: _domainInput

                objectName: "mauthpage.domain"
                width: parent.width
                fieldRadius: DpiSettings.scaling(16)
                backgroundColor: _authPage.fieldColor
                placeholderText: qsTr("Домен")
                footerText: qsTr("Обязательное поле")
                beforeIcon: "qrc:/icons/home-white.svg"
                afterIcon: text.trim() !== "" ? "qrc:/icons/exit-white.svg" : ""
                text: appCore.qmlEnv ? appCore.qmlEnv.domain : ""

                onAfterIconClicked: _domainInput.text = ""
            }

            TextButton {
                objectName: "mauthpage.signin"
                width: parent.width
                type: "primary"
                size: "l"
                enabled: !_waiter.visible
                text: qsTr("Войти")
                onClicked: if (_authPage.validate()) _authPage.domainAuth(_domainInput.text)
            }

            ZTWaiter {
                id: _waiter

                objectName: "mauthpage.waiter"
                anchors.horizontalCenter: parent.horizontalCenter
                width: DpiSettings.scaling(60)
                height: DpiSettings.scaling(60)
                visible: false
            }

            // The flow's own failure text.
            Text {
                id: _status

                objectName: "mauthpage.status"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 16
                font.weight: Font.Normal
                color: Theme.colorRed
                textFormat: Text.PlainText
                text: ""
            }
        }
    }

    // The current language; the window decides where the row leads.
    Rectangle {
        objectName: "mauthpage.language"
        x: DpiSettings.scaling(8)
        width: _authPage.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(48)
        anchors.bottom: _footer.top
        anchors.bottomMargin: DpiSettings.scaling(24)
        radius: DpiSettings.scaling(8)
        color: _authPage.fieldColor

        Row {
            id: _languageRow

            x: DpiSettings.scaling(12)
            width: parent.width - DpiSettings.scaling(24)
            height: parent.height
            spacing: DpiSettings.scaling(8)

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(18)
                height: DpiSettings.scaling(18)
                sourceSize: Qt.size(width, height)
                source: "qrc:/icons/globe-gray.svg"
            }

            Text {
                objectName: "mauthpage.languageName"
                anchors.verticalCenter: parent.verticalCenter
                width: _languageRow.width - DpiSettings.scaling(54)
                elide: Text.ElideRight
                font.pixelSize: 16
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: appCore.settingsPage && appCore.settingsPage.currentLang
                      ? appCore.settingsPage.currentLang.name || "" : ""
            }

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(20)
                sourceSize: Qt.size(width, height)
                // The white arrow would vanish on the light theme's background.
                source: Theme.isDark ? "qrc:/icons/arrow-forward-white.svg" : "qrc:/icons/arrow-forward-gray.svg"
            }
        }

        MouseArea {
            objectName: "mauthpage.languageArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _authPage.selectLanguageClicked()
        }
    }

    FooterInfo {
        id: _footer

        anchors.bottom: parent.bottom
        radius: 0
        supportPhone: _authPage.supportPhone
        versioName: _authPage.versioName
    }

    // The stored domain changes: the field shows it.
    Connections {
        target: appCore.qmlEnv ?? null
        ignoreUnknownSignals: true

        function onDomainChanged() {
            _domainInput.text = appCore.qmlEnv.domain
        }
    }
}
