import QtQuick
import QtQuick.Controls
import zt4App

// The PIN lock: four digits sign a user in; the fourth starts the check at once.
Rectangle {
    id: _blockPage

    property bool checking: false
    property string errorText: ""

    signal userSigned
    signal supportClicked

    function signIn(code) {
        _blockPage.checking = true
        appCore.dispatch("auth_pin_code", {"code": code}, function (answer, description) {
            _blockPage.checking = false
            if (answer === true) {
                _blockPage.errorText = qsTr("Неверный код")
                _code.isError = true
                _errorTimer.restart()
                return
            }
            if (answer) {
                // A failure is not a wrong code: its text goes to the error dialog.
                _code.reset()
                appCore.error(String(answer), description === undefined ? "" : String(description))
                return
            }
            _code.reset()
            _blockPage.errorText = ""
            _blockPage.userSigned()
        })
    }

    objectName: "blockpage"
    color: Theme.colorBackgroundMain
    focus: true

    StackView.onActivated: forceActiveFocus()

    Keys.onPressed: function (event) {
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9)
            _code.addLetter(String(event.key - Qt.Key_0))
        else if (event.key === Qt.Key_Backspace)
            _code.popLetter()
    }

    Timer {
        id: _errorTimer

        interval: 1000
        onTriggered: {
            _code.reset()
            _code.isError = false
            _blockPage.errorText = ""
        }
    }

    Column {
        objectName: "blockpage.login_code"
        anchors.centerIn: parent
        width: DpiSettings.scaling(380)
        spacing: DpiSettings.scaling(16)

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Введите код авторизации")
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(24)
            font.weight: Font.Bold
        }

        ZTOTPInput {
            id: _code

            objectName: "blockpage.code"
            anchors.horizontalCenter: parent.horizontalCenter
            maskInterval: 0
            onFilled: if (!_blockPage.checking) _blockPage.signIn(_code.password)
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: _blockPage.errorText
            color: Theme.colorRed
            font.pixelSize: DpiSettings.fontScaling(14)
        }

        Numpad {
            objectName: "blockpage.numpad"
            width: parent.width
            enableComma: false
            enabled: !_blockPage.checking
            onNumpadClicked: function (num) { _code.addLetter(String(num)) }
            onDeleteClicked: {
                _code.popLetter()
                _blockPage.errorText = ""
            }
        }
    }
}
