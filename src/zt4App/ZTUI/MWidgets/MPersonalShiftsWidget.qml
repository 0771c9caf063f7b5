import QtQuick
import zt4App

// The personal shifts as a strip of cards, with the button that opens or closes the user's own.
// As on the desktop panel: an open personal shift offers its closing.
Rectangle {
    id: _widget

    property string currentUserId: ""
    required property bool enabledOpenClosePersonalShift
    required property bool isOpenPersonalShift
    required property string currency
    required property var model

    signal openShiftClicked
    signal closeShiftClicked

    width: DpiSettings.scaling(660)
    height: DpiSettings.scaling(200)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundSecondary

    Text {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        width: (_button.visible ? _button.x : _widget.width) - x - DpiSettings.scaling(8)
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: 18
        color: Theme.colorTextPrimary
        text: qsTr("Личная смена")
    }

    TextButton {
        id: _button

        objectName: "mpersonalshifts.button"
        x: _widget.width - width - DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        width: DpiSettings.scaling(220)
        size: "s"
        visible: _widget.enabledOpenClosePersonalShift
        type: _widget.isOpenPersonalShift ? "attention" : "secondary"
        text: _widget.isOpenPersonalShift ? qsTr("Закрыть личную смену") : qsTr("Открыть личную смену")
        onClicked: _widget.isOpenPersonalShift ? _widget.closeShiftClicked() : _widget.openShiftClicked()
    }

    ListView {
        objectName: "mpersonalshifts.list"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(84)
        width: _widget.width - x
        height: DpiSettings.scaling(92)
        orientation: ListView.Horizontal
        spacing: DpiSettings.scaling(8)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: _widget.model

        delegate: PersonalShiftDelegate {
            required property var userIdRole
            required property string firstnameRole
            required property string lastnameRole
            required property var createdAtRole
            required property var closedAtRole

            objectName: "mpersonalshifts.card"
            width: DpiSettings.scaling(340)
            height: ListView.view.height
            isCurrent: _widget.currentUserId !== "" && String(userIdRole) === _widget.currentUserId
            firstname: firstnameRole
            lastname: lastnameRole
            openDate: createdAtRole
            closeDate: closedAtRole
            // Sample figures: the personal shift model carries no length or takings.
            houseDurationShift: 12
            totalMoney: 12580
            currency: _widget.currency
            backgroundColor: Theme.colorBackgroundPrimary
        }
    }
}
