import QtQuick
import QtQuick.Controls
import zt4App

// The support panel: the terminal's data, remote access, the way out, and the deletion of all
// local data behind a confirmation that can be accepted only after its countdown.
Column {
    id: _widget

    property string pointName: ""
    property string terminalName: ""
    property string domain: ""
    property string partner: ""
    property string email: ""
    property string versioName: ""
    property string supportPhone: ""
    property var networkInfo
    // Seconds left before the deletion can be confirmed.
    property alias timerCount: _removeDialog.timerCount
    property bool enableRemote: true
    property bool visibleRemoveButton: false
    property bool visibleExitButton: false
    property alias remoteDialog: _remoteDialog

    signal openRemoveDialogClicked
    signal backClicked
    signal allStopAndRemove
    signal remoteClicked
    signal remoteDialogClosed

    function openAnswerDialog() {
        _removeDialog.open()
    }

    Rectangle {
        id: _card

        width: _widget.width
        height: _widget.height - DpiSettings.scaling(104)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundPrimary

        Row {
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            height: DpiSettings.scaling(48)
            spacing: DpiSettings.scaling(12)

            ImageButton {
                objectName: "supportwidget.back"
                anchors.verticalCenter: parent.verticalCenter
                size: "xs"
                width: DpiSettings.scaling(32)
                height: DpiSettings.scaling(32)
                // The white arrow would vanish on the light theme's background.
                source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
                onClicked: _widget.backClicked()
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                height: DpiSettings.scaling(32)
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Техническая поддержка")
            }
        }

        SupportView {
            objectName: "supportwidget.view"
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(92)
            width: _card.width - DpiSettings.scaling(48)
            height: _card.height - DpiSettings.scaling(92) - DpiSettings.scaling(24)
            pointName: _widget.pointName
            terminalName: _widget.terminalName
            domain: _widget.domain
            partner: _widget.partner
            email: _widget.email
            versioName: _widget.versioName
            networkInfo: _widget.networkInfo
            visibleRemoveButton: _widget.visibleRemoveButton
            visibleExitButton: _widget.visibleExitButton
            enableRemote: _widget.enableRemote
            onRemoveAllClicked: _widget.openRemoveDialogClicked()
            onRemoteClicked: _widget.remoteClicked()
            // The engine's quit: the entry ends the application on it.
            onLogoutClicked: Qt.quit()
        }
    }

    SupportPhoneView {
        width: _widget.width
        phone: _widget.supportPhone
        isLogoutVisible: false
    }

    RemoveDataDialog {
        id: _removeDialog

        objectName: "supportdialog.status_dialog"
        onAccepted: _widget.allStopAndRemove()
    }

    RemoteControlDialog {
        id: _remoteDialog

        onCloseClicked: {
            close()
            _widget.remoteDialogClosed()
        }
    }
}
