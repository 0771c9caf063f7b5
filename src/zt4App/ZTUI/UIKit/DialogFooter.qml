import QtQuick
import zt4App

Footer {
    id: _dialogFooter

    property bool visibleAccept: true
    property bool visibleReject: true
    property bool fullWidthAccept: !visibleReject
    property string acceptText: qsTr("Продолжить")
    property string acceptType: "secondary"
    property string rejectText: qsTr("Отмена")
    property string rejectType: "clear-white"
    property bool enableAccept: true
    property string buttonSize: "s"

    signal accepted
    signal rejected

    color: Theme.colorBackgroundSecondary
    width: parent ? parent.width : 0
    height: 72
    y: parent ? parent.height - height : 0

    // The buttons are made while the footer is shown: a closed dialog's footer leaves the script
    // engine's collector nothing to walk.
    Loader {
        anchors.fill: parent
        active: _dialogFooter.visible
        sourceComponent: Item {
            TextButton {
                id: _rejectButton

                objectName: "statusdialog.reject_button"
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                visible: _dialogFooter.visibleReject
                size: _dialogFooter.buttonSize
                type: _dialogFooter.rejectType
                text: _dialogFooter.rejectText
                onClicked: _dialogFooter.rejected()
            }

            TextButton {
                id: _acceptButton

                objectName: "statusdialog.accept_button"
                x: _dialogFooter.width - width - 24
                anchors.verticalCenter: parent.verticalCenter
                width: !_dialogFooter.visibleReject && _dialogFooter.fullWidthAccept ? _dialogFooter.width - 48 : contentWidth
                visible: _dialogFooter.visibleAccept
                enabled: _dialogFooter.enableAccept
                size: _dialogFooter.buttonSize
                type: _dialogFooter.acceptType
                text: _dialogFooter.acceptText
                onClicked: _dialogFooter.accepted()
            }
        }
    }
}
