import QtQuick
import QtQuick.Controls
import zt4App

// The portrait PIN lock: the fourth digit sends the code at once. While the code is being
// checked and while a wrong code is shown, digits are not taken, so no code goes twice.
Rectangle {
    id: _blockPage

    readonly property string code: _codeInput.password
    property string errorText: ""
    // From the full code until the flow answers.
    readonly property bool sending: _private.sending

    signal userSigned
    signal supportClicked

    function clearCode() {
        _codeInput.reset()
    }

    function addDigit(digit) {
        if (_private.sending || _errorSequence.running)
            return
        _codeInput.addLetter(String(digit))
    }

    function removeDigit() {
        _blockPage.errorText = ""
        _codeInput.popLetter()
    }

    function signIn(code) {
        _private.sending = true
        appCore.dispatch("auth_pin_code", { "code": String(code) }, pinAnswered)
    }

    // Only the answer true means no user has the code; any other answer is a failure of the
    // check, whose own text goes to the window's error dialog.
    function pinAnswered(answer, description) {
        _private.sending = false
        if (answer === true) {
            _blockPage.errorText = qsTr("Неверный код")
            _errorSequence.start()
            return
        }
        _codeInput.reset()
        // Tries are closed for a while: said on the page, as a wrong code is.
        if (answer && appCore.userAccessService && String(answer) === appCore.userAccessService.pinRefusal) {
            _blockPage.errorText = String(answer)
            _errorSequence.start()
            return
        }
        if (answer) {
            appCore.error(String(answer), description === undefined || description === null ? "" : String(description))
            return
        }
        _blockPage.errorText = ""
        _blockPage.userSigned()
    }

    objectName: "mblockpage"
    color: Theme.colorBackgroundMain
    focus: true

    StackView.onActivated: forceActiveFocus()

    Keys.onPressed: function (event) {
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9)
            _blockPage.addDigit(event.key - Qt.Key_0)
        else if (event.key === Qt.Key_Backspace)
            _blockPage.removeDigit()
    }

    QtObject {
        id: _private

        property bool sending: false
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: DpiSettings.scaling(82)
        width: _blockPage.width
        spacing: DpiSettings.scaling(8)

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(42)

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Введите код авторизации")
            }

            ZTOTPInput {
                id: _codeInput

                objectName: "mblockpage.code"
                anchors.horizontalCenter: parent.horizontalCenter
                length: 4
                // A PIN never shows, not even for a moment.
                maskInterval: 0
                // On the main background the light theme's usual fill would not show.
                boxColor: Theme.isDark ? Theme.colorBackgroundSecondary : Theme.colorBackgroundPrimary
                isError: _blockPage.errorText.trim() !== "" || _errorSequence.running
                transform: Translate {
                    id: _shake
                }
                onFilled: _blockPage.signIn(_codeInput.password)
            }
        }

        Item {
            objectName: "mblockpage.errorline"
            width: parent.width
            height: DpiSettings.scaling(24)

            Text {
                objectName: "mblockpage.errorlabel"
                anchors.fill: parent
                visible: _blockPage.errorText.trim() !== ""
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorRed
                textFormat: Text.PlainText
                text: _blockPage.errorText
            }
        }

        Numpad {
            objectName: "mblockpage.numpad"
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: !_private.sending
            enableComma: false
            onNumpadClicked: num => _blockPage.addDigit(num)
            onDeleteClicked: _blockPage.removeDigit()
        }
    }

    Column {
        x: DpiSettings.scaling(16)
        y: _blockPage.height - DpiSettings.scaling(164)
        width: _blockPage.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        TextButton {
            objectName: "mblockpage.support"
            width: parent.width
            type: "stroke"
            size: "m"
            beforeIcon: "qrc:/icons/support-blue.svg"
            text: qsTr("Техническая поддержка")
            onClicked: _blockPage.supportClicked()
        }

        TextButton {
            objectName: "mblockpage.exit"
            width: parent.width
            type: "attention-stroke"
            size: "m"
            beforeIcon: "qrc:/icons/logout-red.svg"
            text: qsTr("Выйти из приложения")
            onClicked: Qt.quit()
        }
    }

    // Shake, a pause with the error shown, then empty boxes.
    SequentialAnimation {
        id: _errorSequence

        SequentialAnimation {
            loops: 4

            NumberAnimation {
                target: _shake
                property: "x"
                to: 10
                duration: 50
            }
            NumberAnimation {
                target: _shake
                property: "x"
                to: 0
                duration: 50
            }
        }
        PauseAnimation {
            duration: 1000
        }
        ScriptAction {
            script: {
                _codeInput.reset()
                _blockPage.errorText = ""
            }
        }
    }
}
