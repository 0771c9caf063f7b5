import QtQuick
import QtQuick.Controls
import zt4App

Dialog {
    id: _acquiringDialog

    property var backgroundItem: UiSettings.contentItem
    property int amount: 0
    property string action: ""
    property string info: ""
    property string currency: ""
    property string acceptText: qsTr("Продолжить")
    property string acceptType: "primary"
    property bool visibleCancel: true
    property bool enableAccept: true
    property bool visibleAccept: true
    property bool visibleFooter: true

    function show(action, amount, info) {
        _acquiringDialog.amount = amount
        _acquiringDialog.action = action
        _acquiringDialog.info = info
        open()
    }

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: parent ? Math.min(DpiSettings.scaling(428), parent.width - DpiSettings.scaling(16)) : DpiSettings.scaling(428)
    height: DpiSettings.scaling(308)
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _acquiringDialog.backgroundItem
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        active: _acquiringDialog.visible
        sourceComponent: Column {
            width: _acquiringDialog.width

            Rectangle {
                id: _card

                width: parent.width
                height: _column.height + DpiSettings.scaling(48)
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundPrimary

                Column {
                    id: _column

                    x: DpiSettings.scaling(24)
                    y: DpiSettings.scaling(24)
                    width: _card.width - DpiSettings.scaling(48)
                    spacing: DpiSettings.scaling(10)

                    ZTWaiter {
                        objectName: "acquiring.waiter"
                        width: DpiSettings.scaling(60)
                        height: DpiSettings.scaling(60)
                        anchors.horizontalCenter: parent.horizontalCenter
                    }

                    Item {
                        width: 1
                        height: DpiSettings.scaling(1)
                    }

                    Text {
                        objectName: "acquiring.action"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        color: Theme.colorTextPrimary
                        text: _acquiringDialog.action
                    }

                    Row {
                        height: DpiSettings.scaling(24)
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: DpiSettings.scaling(8)

                        Text {
                            objectName: "acquiring.amount"
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: 24
                            font.bold: true
                            color: Theme.colorTextPrimary
                            textFormat: Text.PlainText
                            text: Utils.formatMoney(_acquiringDialog.amount)
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: 24
                            font.bold: true
                            color: Theme.colorTextSecondary
                            textFormat: Text.PlainText
                            text: _acquiringDialog.currency
                        }
                    }

                    Text {
                        objectName: "acquiring.info"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: _acquiringDialog.info
                    }
                }
            }

            DialogFooter {
                visible: _acquiringDialog.visibleFooter
                acceptText: _acquiringDialog.acceptText
                enableAccept: _acquiringDialog.enableAccept
                visibleAccept: _acquiringDialog.visibleAccept
                visibleReject: _acquiringDialog.visibleCancel
                acceptType: _acquiringDialog.acceptType
                fullWidthAccept: !_acquiringDialog.visibleCancel
                onAccepted: _acquiringDialog.accept()
                onRejected: _acquiringDialog.reject()
            }
        }
    }
}
