import QtQuick
import zt4App

// One general shift of the portrait shift list: its number, times and state; a tap selects it.
Item {
    id: _shift

    property string shiftId: ""
    property int number: 0
    property var openDate
    property var closeDate
    property bool isCurrent: ListView.isCurrentItem
    // 0 or nothing while the shift is open.
    readonly property bool isClosed: closeDate !== undefined && closeDate !== null && closeDate !== ""
                                     && Number(closeDate) !== 0

    signal clicked

    function formatMoment(seconds) {
        return Utils.formatDateTime(new Date(Number(seconds) * 1000), "dd MMM hh:mm")
    }

    width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
    height: DpiSettings.scaling(64)

    Rectangle {
        objectName: "mlastshift.background"
        anchors.fill: parent
        radius: DpiSettings.scaling(8)
        color: _shift.isCurrent ? Theme.colorSelected : Theme.colorBackgroundSecondary
    }

    Column {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(12)
        width: _badge.x - x - DpiSettings.scaling(8)

        Text {
            objectName: "mlastshift.title"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: Theme.colorTextPrimary
            text: qsTr("Общая смена №%1").arg(_shift.number)
        }

        Text {
            objectName: "mlastshift.times"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextSecondary
            text: _shift.isClosed ? qsTr("%1 - %2").arg(_shift.formatMoment(_shift.openDate)).arg(_shift.formatMoment(_shift.closeDate))
                                  : qsTr("%1").arg(_shift.formatMoment(_shift.openDate))
        }
    }

    ZTBadge {
        id: _badge

        objectName: "mlastshift.badge"
        x: _shift.width - width - DpiSettings.scaling(24)
        anchors.verticalCenter: parent.verticalCenter
        enabled: _shift.isCurrent
        type: _shift.isClosed ? "attention" : "secondary"
        text: _shift.isClosed ? qsTr("Закрыта") : qsTr("Открыта")
    }

    MouseArea {
        objectName: "mlastshift.area"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _shift.clicked()
    }
}
