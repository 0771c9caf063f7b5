import QtQuick
import zt4App

// The cashiers' personal shifts, the current user's own marked, and the button that opens or closes it.
Rectangle {
    id: _widget

    property string currentPersonalShiftUuid: ""
    property bool isVertical: false
    required property bool enabledOpenClosePersonalShift
    required property bool isOpenPersonalShift
    required property var model
    required property string currency

    signal openShiftClicked
    signal closeShiftClicked

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Text {
        x: DpiSettings.paddingScaling(24)
        y: DpiSettings.scaling(24)
        width: parent.width - 2 * x
        visible: !_widget.isVertical
        elide: Text.ElideRight
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: qsTr("Личные смены")
    }

    ListView {
        id: _list

        objectName: "personalshiftwidget.list"
        x: _widget.isVertical ? 0 : DpiSettings.scaling(8)
        y: _widget.isVertical ? 0 : DpiSettings.scaling(64)
        width: _widget.isVertical ? _widget.width : _widget.width - DpiSettings.scaling(16)
        height: _widget.isVertical ? _widget.height - DpiSettings.scaling(88)
                                   : _widget.height - DpiSettings.scaling(64) - DpiSettings.scaling(80)
        spacing: _widget.isVertical ? DpiSettings.scaling(8) : 0
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        model: _widget.model

        delegate: PersonalShiftDelegate {
            required property string uuidRole
            required property string firstnameRole
            required property string lastnameRole
            required property var createdAtRole
            required property var closedAtRole

            objectName: "personalshiftwidget.shift"
            width: ListView.view.width
            height: DpiSettings.scaling(92)
            isCurrent: uuidRole !== "" && uuidRole === _widget.currentPersonalShiftUuid
            isVertical: _widget.isVertical
            firstname: firstnameRole
            lastname: lastnameRole
            openDate: createdAtRole
            closeDate: closedAtRole
            houseDurationShift: 12
            totalMoney: 0
        }
    }

    TextButton {
        objectName: "personalshiftwidget.button"
        x: _widget.isVertical ? 0 : DpiSettings.scaling(8)
        y: parent.height - height - DpiSettings.scaling(8)
        width: _widget.isVertical ? _widget.width : _widget.width - DpiSettings.scaling(16)
        visible: _widget.enabledOpenClosePersonalShift
        size: "l"
        type: _widget.isOpenPersonalShift ? "attention" : "secondary"
        text: _widget.isOpenPersonalShift ? qsTr("Закрыть личную смену") : qsTr("Открыть личную смену")
        onClicked: _widget.isOpenPersonalShift ? _widget.closeShiftClicked() : _widget.openShiftClicked()
    }
}
