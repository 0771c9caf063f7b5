import QtQuick
import zt4App

// One general shift of the recent-shifts list; a tap selects it.
Item {
    id: _shift

    property string shiftUuid: ""
    property int number: 0
    property var openDate
    property var closeDate
    property bool isCurrent: ListView.isCurrentItem
    readonly property bool isClosed: closeDate !== undefined && closeDate !== null && Number(closeDate) !== 0

    signal clicked

    function formatMoment(seconds) {
        return Utils.formatDateTime(new Date(Number(seconds) * 1000), "dd MMM hh:mm")
    }

    width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
    height: DpiSettings.scaling(64)

    Rectangle {
        objectName: "lastShift.background"
        x: DpiSettings.scaling(8)
        width: _shift.width - DpiSettings.scaling(16)
        height: _shift.height
        radius: DpiSettings.scaling(8)
        color: _shift.isCurrent ? Theme.colorSelected : "transparent"

        Column {
            x: DpiSettings.paddingScaling(24)
            y: DpiSettings.scaling(12)

            Text {
                objectName: "lastShift.title"
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Theme.colorTextPrimary
                text: qsTr("Общая смена №%1").arg(_shift.number)
            }

            Text {
                objectName: "lastShift.times"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                text: _shift.isClosed ? qsTr("%1 - %2").arg(_shift.formatMoment(_shift.openDate)).arg(_shift.formatMoment(_shift.closeDate))
                                      : qsTr("%1").arg(_shift.formatMoment(_shift.openDate))
            }
        }

        ZTBadge {
            objectName: "lastShift.badge"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.paddingScaling(24)
            type: _shift.isClosed ? "attention" : "secondary"
            text: _shift.isClosed ? qsTr("Закрыта") : qsTr("Открыта")
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _shift.clicked()
    }
}
