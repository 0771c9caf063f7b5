import QtQuick
import QtQuick.Controls
import zt4App

// The support panel sliding in from the window's right edge; the main window holds the only one.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property var networkInfo
    property string pointName: ""
    property string terminalName: ""
    property string domain: ""
    property string partner: ""
    property string email: ""
    property string versioName: ""
    property string supportPhone: ""
    property bool enableRemote: true
    property bool visibleRemoveButton: false
    property bool visibleExitButton: false
    property alias remoteDialog: _widget.remoteDialog

    signal openRemoveDialogClicked
    signal allStopAndRemove
    signal remoteClicked
    signal remoteDialogClosed

    function openAnswerDialog() {
        _widget.openAnswerDialog()
    }

    objectName: "supportdialog"
    parent: Overlay.overlay
    width: DpiSettings.scaling(428)
    height: parent ? Math.min(DpiSettings.scaling(760), parent.height - DpiSettings.scaling(16)) : DpiSettings.scaling(760)
    x: parent ? parent.width - width - DpiSettings.scaling(8) : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    dim: true
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    background: Item {}
    header: null
    footer: null

    enter: Transition {
        NumberAnimation {
            property: "x"
            from: _dialog.parent ? _dialog.parent.width : 0
            to: _dialog.parent ? _dialog.parent.width - _dialog.width - DpiSettings.scaling(8) : 0
            duration: 200
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "x"
            from: _dialog.parent ? _dialog.parent.width - _dialog.width - DpiSettings.scaling(8) : 0
            to: _dialog.parent ? _dialog.parent.width : 0
            duration: 200
        }
    }

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    contentItem: SupportWidget {
        id: _widget

        width: _dialog.availableWidth
        height: _dialog.height
        networkInfo: _dialog.networkInfo
        pointName: _dialog.pointName
        terminalName: _dialog.terminalName
        domain: _dialog.domain
        partner: _dialog.partner
        email: _dialog.email
        versioName: _dialog.versioName
        supportPhone: _dialog.supportPhone
        enableRemote: _dialog.enableRemote
        visibleRemoveButton: _dialog.visibleRemoveButton
        visibleExitButton: _dialog.visibleExitButton
        onOpenRemoveDialogClicked: _dialog.openRemoveDialogClicked()
        onAllStopAndRemove: _dialog.allStopAndRemove()
        onRemoteClicked: _dialog.remoteClicked()
        onRemoteDialogClosed: _dialog.remoteDialogClosed()
        onBackClicked: _dialog.reject()
    }
}
