import QtQuick
import QtQuick.Controls
import zt4App

// How a remote-control start goes: connecting, the access code to read out, or the failure.
// It never closes itself: its user closes it on closeClicked or on the service's statuses.
Dialog {
    id: _dialog

    property string status: "start"
    property string errorString: ""
    property string accessCode: ""

    signal closeClicked

    function setStatus(status, data) {
        if (status === "wait_connect_receiver")
            accessCode = data === undefined || data === null ? "" : String(data)
        else if (status === "error_start")
            errorString = data === undefined || data === null ? "" : String(data)
        _dialog.status = status
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(384)
    height: DpiSettings.scaling(180)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: false
    dim: true
    closePolicy: Popup.NoAutoClose
    header: null
    footer: null

    Overlay.modeless: Rectangle {
        color: "#80000000"
    }

    background: Rectangle {
        radius: DpiSettings.scaling(10)
        color: Theme.colorBackgroundPrimary
    }

    contentItem: Item {
        id: _content

        Column {
            x: DpiSettings.scaling(20)
            y: DpiSettings.scaling(20)
            width: _content.width - DpiSettings.scaling(40)

            Column {
                objectName: "remotecontroldialog.start"
                width: parent.width
                spacing: DpiSettings.scaling(24)
                visible: _dialog.status === "start"

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: qsTr("Устанавливается соединение с сервером")
                }

                ZTWaiter {
                    objectName: "remotecontroldialog.waiter"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: DpiSettings.scaling(60)
                    height: DpiSettings.scaling(60)
                }
            }

            Column {
                objectName: "remotecontroldialog.wait_connect_receiver"
                width: parent.width
                spacing: DpiSettings.scaling(24)
                visible: _dialog.status === "wait_connect_receiver"

                Column {
                    width: parent.width
                    spacing: DpiSettings.scaling(12)

                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                        text: qsTr("Сообщите этот код сотруднику технической поддержки")
                    }

                    Label {
                        objectName: "remotecontroldialog.code"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 24
                        font.bold: true
                        font.letterSpacing: 2
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                        text: _dialog.accessCode
                    }
                }

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    textFormat: Text.PlainText
                    text: qsTr("Ожидание подключения сотрудника")
                }
            }

            Column {
                objectName: "remotecontroldialog.error_start"
                width: parent.width
                spacing: DpiSettings.scaling(24)
                visible: _dialog.status === "error_start"

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: qsTr("Не удалось подключиться к серверу")
                }

                Label {
                    objectName: "remotecontroldialog.error"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    color: Theme.colorTextPrimary
                    // A network error's text: never markup.
                    textFormat: Text.PlainText
                    text: _dialog.errorString
                }
            }
        }

        ImageButton {
            objectName: "remotecontroldialog.close"
            x: _content.width - width
            y: 0
            type: "clear"
            size: "xxs"
            source: "qrc:/icons/exit-white.svg"
            onClicked: _dialog.closeClicked()
        }
    }
}
