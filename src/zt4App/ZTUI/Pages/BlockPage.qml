import QtQuick
import QtQuick.Controls
import zt4App

// The PIN lock: four digits sign a user in; the fourth starts the check at once.
Rectangle {
    id: _blockPage

    // The support button shows only where the window answers it.
    property bool supportAvailable: false

    signal userSigned
    signal supportClicked

    function signIn(code) {
        _codeWidget.showWaiter()
        _codeWidget.disableNumpad()
        appCore.dispatch("auth_pin_code", { "code": String(code) }, pinAnswered)
    }

    // Only the answer true means no user has the code; any other answer is a failure of the check,
    // whose own text goes to the error dialog.
    function pinAnswered(answer, description) {
        _codeWidget.enableNumpad()
        _codeWidget.hideWaiter()
        if (answer === true) {
            _codeWidget.errorText = qsTr("Неверный код")
            _codeWidget.errorCode()
            return
        }
        _codeWidget.clearCode()
        // Tries are closed for a while: said on the page, as a wrong code is.
        if (answer && appCore.userAccessService && String(answer) === appCore.userAccessService.pinRefusal) {
            _codeWidget.errorText = String(answer)
            _codeWidget.errorCode()
            return
        }
        if (answer) {
            appCore.error(String(answer), description === undefined || description === null ? "" : String(description))
            return
        }
        _codeWidget.errorText = ""
        _blockPage.userSigned()
    }

    objectName: "blockpage"
    color: Theme.colorBackgroundMain
    focus: true

    StackView.onActivated: forceActiveFocus()

    Keys.onPressed: function (event) {
        _codeWidget.inputKeyboard(event.key)
    }

    EntryBackdrop {
        anchors.fill: parent
    }

    LoginCodeWidget {
        id: _codeWidget

        objectName: "blockpage.login_code"
        x: _blockPage.width - width - DpiSettings.scaling(8)
        width: DpiSettings.scaling(428)
        height: Math.min(_blockPage.height - DpiSettings.scaling(16), DpiSettings.scaling(760))
        anchors.verticalCenter: parent.verticalCenter
        supportAvailable: _blockPage.supportAvailable

        onInput: function (code) { _blockPage.signIn(code) }
        onSupportClicked: _blockPage.supportClicked()
        onExitClicked: Qt.quit()
    }
}
