import QtQuick
import QtQuick.Controls
import zt4App

// Asks for one quantity on the numpad and reports it with closeClicked.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property string currency: ""
    property alias input: _input
    property alias numpad: _numpad
    property string textWarning: ""
    property bool visibleWarning: false
    property string inputTitle: qsTr("Количество")

    signal closeClicked(double count)

    function acceptCount() {
        const count = Number(_input.cash.replace(",", "."))
        if (_input.cash === "" || isNaN(count) || count === 0) {
            visibleWarning = true
            return
        }
        closeClicked(count)
        close()
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(356)
    height: _content.height
    margins: DpiSettings.scaling(8)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    background: Item {}
    header: Item {}
    footer: null

    // A quantity the screen put in stays until the first key replaces it.
    onAboutToShow: _input.resetInput = true
    onClosed: _input.cash = ""

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    Column {
        id: _content

        width: _dialog.width

        Rectangle {
            width: parent.width
            height: _inner.height + DpiSettings.scaling(16)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _inner

                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(16)

                NumpadInput {
                    id: _input

                    objectName: "numpaddialog.input"
                    width: parent.width
                    color: Theme.colorBackgroundMain
                    title: _dialog.inputTitle
                    numpad: _numpad
                    currency: _dialog.currency
                }

                Item {
                    width: 1
                    height: DpiSettings.scaling(24)
                }

                Label {
                    objectName: "numpaddialog.warning"
                    anchors.horizontalCenter: parent.horizontalCenter
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colorRedNeutral
                    textFormat: Text.PlainText
                    text: _dialog.visibleWarning ? _dialog.textWarning : " "
                }

                Numpad {
                    id: _numpad

                    anchors.horizontalCenter: parent.horizontalCenter
                }

                Item {
                    width: 1
                    height: DpiSettings.scaling(32)
                }
            }
        }

        DialogFooter {
            objectName: "numpaddialog.footer"
            width: parent.width
            height: DpiSettings.scaling(90)
            color: Theme.colorBackgroundBasic
            onAccepted: _dialog.acceptCount()
            onRejected: _dialog.close()
        }
    }
}
