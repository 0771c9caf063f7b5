import QtQuick
import QtQuick.Controls
import zt4App

// The PIN lock panel: collects a four-digit code and shows the check's outcome.
// The page that embeds it makes the check.
Rectangle {
    id: _widget

    property string code: _codeInput.password
    property string errorText: ""
    // The support button shows only where the window answers it.
    property bool supportAvailable: false

    signal input(string code)
    signal supportClicked
    signal exitClicked

    function showWaiter() {
        _waiter.visible = true
    }

    function hideWaiter() {
        _waiter.visible = false
        _private.checking = false
    }

    function clearCode() {
        for (let i = 0; i < 4; ++i)
            _codeInput.popLetter()
        _private.checking = false
    }

    function errorCode() {
        _private.checking = false
        if (!_errorSequence.running)
            _errorSequence.start()
    }

    function disableNumpad() {
        _numpad.enabled = false
    }

    function enableNumpad() {
        _numpad.enabled = true
        _private.checking = false
    }

    function inputKeyboard(event) {
        if (event >= Qt.Key_0 && event <= Qt.Key_9)
            _private.addDigit(String(event - Qt.Key_0))
        else if (event === Qt.Key_Backspace)
            _codeInput.popLetter()
    }

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundPrimary

    QtObject {
        id: _private

        // From the reported code until the page answers: a code under check is never sent again.
        property bool checking: false

        function addDigit(digit) {
            if (checking || _errorSequence.running)
                return
            _codeInput.addLetter(digit)
        }

        function finishError() {
            _codeInput.reset()
            _widget.errorText = ""
        }
    }

    Label {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        width: _widget.width - DpiSettings.scaling(48)
        height: DpiSettings.scaling(48)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 16
        font.weight: Font.Bold
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: qsTr("Введите код авторизации")
    }

    Column {
        id: _column

        anchors.horizontalCenter: parent.horizontalCenter
        y: DpiSettings.scaling(96)
        width: _widget.width
        spacing: DpiSettings.scaling(20)

        // A PIN digit is never shown, not even for a moment.
        ZTOTPInput {
            id: _codeInput

            objectName: "logincodewidget.code"
            anchors.horizontalCenter: parent.horizontalCenter
            length: 4
            maskInterval: 0
            isError: _widget.errorText.trim() !== "" || _errorSequence.running
            transform: Translate {
                id: _shake
            }
            onFilled: {
                _private.checking = true
                _widget.input(_codeInput.password)
            }
        }

        Item {
            objectName: "logincodewidget.errorline"
            width: _column.width
            height: DpiSettings.scaling(24)
            visible: _widget.errorText.trim() !== ""

            // The error text is written by the page and shown as plain text.
            Label {
                objectName: "logincodewidget.errorlabel"
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.colorRed
                text: _widget.errorText
            }
        }

        Numpad {
            id: _numpad

            objectName: "logincodewidget.numpad"
            anchors.horizontalCenter: parent.horizontalCenter
            enableComma: false
            onNumpadClicked: num => _private.addDigit(String(num))
            onDeleteClicked: {
                _widget.errorText = ""
                _codeInput.popLetter()
            }
        }

        ZTWaiter {
            id: _waiter

            objectName: "logincodewidget.waiter"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 60
            visible: false
        }
    }

    Column {
        x: DpiSettings.scaling(24)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: DpiSettings.scaling(24)
        width: _widget.width - DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(12)

        TextButton {
            objectName: "logincodewidget.support_button"
            visible: _widget.supportAvailable
            width: parent.width
            type: "stroke"
            size: "s"
            beforeIcon: "qrc:/icons/support-blue.svg"
            text: qsTr("Техническая поддержка")
            onClicked: _widget.supportClicked()
        }

        TextButton {
            objectName: "logincodewidget.exit_button"
            width: parent.width
            type: "attention-stroke"
            size: "s"
            beforeIcon: "qrc:/icons/logout-red.svg"
            text: qsTr("Выйти из приложения")
            onClicked: _widget.exitClicked()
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
                to: DpiSettings.scaling(10)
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
            script: _private.finishError()
        }
    }
}
