import QtQuick
import QtQuick.Controls
import zt4App

// The account login: the stored account signs in by itself once, at start.
Rectangle {
    id: _authPage

    property bool isLoading: false
    property string statusText: ""

    signal signed
    signal secretMenuCalled

    function validate() {
        const valid = _domain.text.trim().length > 0
        _domain.isError = !valid
        return valid
    }

    function domainAuth(domain) {
        _authPage.isLoading = true
        _authPage.statusText = ""
        appCore.dispatch("auth_domain", {"domain": domain.trim()}, function (failure) {
            _authPage.isLoading = false
            if (failure) {
                _authPage.statusText = String(failure)
                return
            }
            _authPage.signed()
        })
    }

    objectName: "authpage"
    color: Theme.colorBackgroundMain

    Component.onCompleted: {
        const stored = appCore.qmlEnv.domain.trim()
        if (stored.length > 0)
            domainAuth(stored)
    }

    Keys.onReturnPressed: if (validate()) domainAuth(_domain.text)
    Keys.onEnterPressed: if (validate()) domainAuth(_domain.text)

    Column {
        anchors.centerIn: parent
        width: DpiSettings.scaling(380)
        spacing: DpiSettings.scaling(16)

        Text {
            text: qsTr("Вход в аккаунт")
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(24)
            font.weight: Font.Bold
        }

        ZTTextInput {
            id: _domain

            objectName: "authpage.domain"
            width: parent.width
            headerText: qsTr("Домен")
            placeholderText: qsTr("Введите домен")
            text: appCore.qmlEnv.domain
            enabled: !_authPage.isLoading
        }

        TextButton {
            objectName: "authpage.sign_in"
            width: parent.width
            text: qsTr("Войти")
            enabled: !_authPage.isLoading
            onClicked: if (_authPage.validate()) _authPage.domainAuth(_domain.text)
        }

        ZTWaiter {
            anchors.horizontalCenter: parent.horizontalCenter
            width: DpiSettings.scaling(40)
            height: width
            visible: _authPage.isLoading
        }

        Text {
            objectName: "authpage.status"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: _authPage.statusText
            color: Theme.colorRed
            font.pixelSize: DpiSettings.fontScaling(14)
        }
    }
}
