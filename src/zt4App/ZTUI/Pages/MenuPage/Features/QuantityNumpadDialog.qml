import QtQuick
import QtQuick.Controls
import zt4App

// A quantity typed on the keypad. The shown value is replaced by the first key; an empty or zero
// entry keeps the dialog open.
Dialog {
    id: _dialog

    property string currency: ""
    property bool enableComma: true
    property var reg: /^[0-9]{0,5}([,.][0-9]{0,3})?$/
    property alias cash: _input.cash
    property var backgroundItem: ApplicationWindow.contentItem
    readonly property alias numpad: _numpad

    signal closeClicked(double value)

    function openWith(value) {
        _input.cash = String(value).replace(".", ",")
        _input.resetInput = true
        open()
    }
    function confirm() {
        const value = Number(_input.cash.replace(",", "."))
        if (_input.cash === "" || !(value > 0))
            return
        close()
        closeClicked(value)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: DpiSettings.scaling(356)
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    header: Item {}
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    Column {
        width: _dialog.availableWidth

        Rectangle {
            width: parent.width
            height: _inner.height + DpiSettings.scaling(48)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _inner

                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(16)
                spacing: DpiSettings.scaling(32)

                NumpadInput {
                    id: _input

                    objectName: "quantitynumpad.input"
                    title: _dialog.title
                    currency: _dialog.currency
                    isBigCurrencyInput: true
                    color: Theme.colorBackgroundMain
                    reg: _dialog.reg
                    numpad: _numpad
                }
                Numpad {
                    id: _numpad

                    anchors.horizontalCenter: parent.horizontalCenter
                    enableComma: _dialog.enableComma
                }
            }
        }
        DialogFooter {
            objectName: "quantitynumpad.footer"
            width: parent.width
            color: Theme.colorBackgroundBasic
            onAccepted: _dialog.confirm()
            onRejected: _dialog.close()
        }
    }
}
