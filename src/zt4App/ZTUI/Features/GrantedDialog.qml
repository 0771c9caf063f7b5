import QtQuick
import QtQuick.Controls
import zt4App

// Asks for the code of another user when the signed-in user's rights allow an operation only
// with someone else's approval. It collects the code and shows the outcome; the window asks the
// user access service and answers with `errorText` and `errorCode()` or by closing it.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property string errorText: ""

    signal pinInputed(string pin)
    signal rejectClicked

    function clear() {
        _codeInput.reset()
        _private.checking = false
    }

    function errorCode() {
        _private.checking = false
        if (!_errorSequence.running)
            _errorSequence.start()
    }

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: DpiSettings.scaling(428)
    height: DpiSettings.scaling(624)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    background: Item {}
    header: null
    footer: null

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    QtObject {
        id: _private

        // From the reported code until the window answers: a code under check is never sent again.
        property bool checking: false

        function addDigit(digit) {
            if (checking || _errorSequence.running)
                return
            _codeInput.addLetter(digit)
        }

        function finishError() {
            _codeInput.reset()
            _dialog.errorText = ""
        }
    }

    Column {
        width: _dialog.width

        Rectangle {
            id: _card

            width: parent.width
            height: DpiSettings.scaling(552)
            radius: DpiSettings.scaling(8)
            color: Theme.colorBackgroundPrimary

            Label {
                objectName: "granteddialog.title"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: _card.width - DpiSettings.scaling(48)
                height: DpiSettings.scaling(48)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.colorTextPrimary
                text: qsTr("Для подтверждения доступа введите код авторизации")
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                y: DpiSettings.scaling(100)
                width: _card.width

                // A PIN digit is never shown, not even for a moment.
                ZTOTPInput {
                    id: _codeInput

                    objectName: "granteddialog.code"
                    anchors.horizontalCenter: parent.horizontalCenter
                    length: 4
                    maskInterval: 0
                    isError: _dialog.errorText.trim() !== "" || _errorSequence.running
                    transform: Translate {
                        id: _shake
                    }
                    onFilled: {
                        _private.checking = true
                        _dialog.pinInputed(_codeInput.password)
                    }
                }

                Item {
                    objectName: "granteddialog.errorline"
                    width: _card.width
                    height: DpiSettings.scaling(40)
                    visible: _dialog.errorText.trim() !== ""

                    Label {
                        objectName: "granteddialog.errorlabel"
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.colorRed
                        text: _dialog.errorText
                    }
                }

                Numpad {
                    objectName: "granteddialog.numpad"
                    anchors.horizontalCenter: parent.horizontalCenter
                    enableComma: false
                    onNumpadClicked: num => _private.addDigit(String(num))
                    onDeleteClicked: {
                        _dialog.errorText = ""
                        _codeInput.popLetter()
                    }
                }
            }
        }

        DialogFooter {
            width: _card.width
            height: DpiSettings.scaling(72)
            color: Theme.colorBackgroundPrimary
            visibleAccept: false
            onRejected: _dialog.rejectClicked()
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
