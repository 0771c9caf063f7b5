import QtQuick
import zt4App

// One personal shift: the waiter, the times and, when both are known, its length and takings.
Item {
    id: _shift

    property bool isVertical: false
    property color backgroundColor: isVertical ? Theme.colorBackgroundSecondary : "transparent"
    property string firstname: ""
    property string lastname: ""
    property var openDate
    property var closeDate
    property int houseDurationShift: 0
    property int totalMoney: 0
    property string currency: ""
    property bool isCurrent: ListView.isCurrentItem
    readonly property bool isClosed: closeDate !== undefined && closeDate !== null && Number(closeDate) !== 0

    function formatMoment(seconds) {
        return Utils.formatDateTime(new Date(Number(seconds) * 1000), "dd MMM hh:mm")
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(92)

    Rectangle {
        objectName: "personalShift.background"
        anchors.fill: parent
        radius: DpiSettings.scaling(8)
        color: _shift.isCurrent ? Theme.colorSelected : _shift.backgroundColor

        Row {
            x: DpiSettings.paddingScaling(24)
            y: DpiSettings.scaling(12)
            width: parent.width - 2 * x
            spacing: DpiSettings.scaling(12)

            WaiterAvatar {
                firstname: _shift.firstname
                lastname: _shift.lastname
            }

            Column {
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "personalShift.name"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: Theme.colorTextPrimary
                    text: _shift.firstname + " " + _shift.lastname
                }

                Text {
                    objectName: "personalShift.times"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: _shift.isClosed ? qsTr("%1 - %2").arg(_shift.formatMoment(_shift.openDate)).arg(_shift.formatMoment(_shift.closeDate))
                                          : _shift.formatMoment(_shift.openDate)
                }

                Text {
                    objectName: "personalShift.totals"
                    visible: _shift.totalMoney !== 0 && _shift.houseDurationShift !== 0
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    text: qsTr("%1 ч %2 %3").arg(_shift.houseDurationShift).arg(Utils.formatMoney(_shift.totalMoney)).arg(_shift.currency)
                }
            }
        }
    }
}
