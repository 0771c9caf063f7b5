import QtQuick
import zt4App

// The general shifts of the portrait shift page, with the button that starts a new one.
Rectangle {
    id: _widget

    required property bool visibleOpenButton
    required property var model

    signal shiftClicked(string id)
    signal openShiftClicked

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundPrimary

    // A disabled list (a selection under way) keeps no row highlighted, and none comes back.
    onEnabledChanged: _list.currentIndex = -1

    ListView {
        id: _list

        objectName: "mlastshifts.list"
        width: parent.width
        // The button's place is kept whether or not it is shown.
        height: Math.max(0, _openButton.y - DpiSettings.scaling(16))
        bottomMargin: DpiSettings.scaling(64)
        clip: true
        spacing: DpiSettings.scaling(8)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: -1
        model: _widget.model

        delegate: MLastShiftDelegate {
            required property int index
            required property string uuidRole
            required property int numberRole
            required property var createdAtRole
            required property var closedAtRole

            objectName: "mlastshifts.shift"
            shiftId: uuidRole
            number: numberRole
            openDate: createdAtRole
            closeDate: closedAtRole
            onClicked: {
                _list.currentIndex = index
                _widget.shiftClicked(shiftId)
            }
        }
    }

    TextButton {
        id: _openButton

        objectName: "mlastshifts.openshift"
        width: parent.width
        y: parent.height - height - DpiSettings.scaling(16)
        visible: _widget.visibleOpenButton
        text: qsTr("Новая смена")
        onClicked: _widget.openShiftClicked()
    }

    Rectangle {
        objectName: "mlastshifts.veil"
        anchors.fill: parent
        visible: !_widget.enabled
        radius: _widget.radius
        color: Theme.colorBackgroundSecondary
        opacity: 0.5
    }
}
