import QtQuick
import QtQuick.Layouts
import zt4App

// One client of the guest choice list; the order's own client is framed, the picked one filled.
Item {
    id: _row

    property string uuid: ""
    property string orderClientUuid: ""
    property string fullname: ""
    property string phone: ""
    property string email: ""
    property var bornDate
    property bool isMale: false
    property string cardNumber: ""
    property string comment: ""
    property int discountId: 0
    property bool isCurent: ListView.isCurrentItem

    signal clicked(string uuid)

    function bornDateText(value) {
        if (value === undefined || value === null || value === "")
            return ""
        // A stored "yyyy-MM-dd" is a calendar day, not UTC midnight: read it as a local day so
        // that a zone west of Greenwich does not show the day before.
        const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(value))
        const date = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(value)
        return isNaN(date.getTime()) ? "" : Utils.formatDateTime(date, "dd.MM.yyyy")
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(52)

    ZTDivider {
        x: DpiSettings.scaling(12)
        y: _row.height - 1
        width: _row.width - DpiSettings.scaling(24)
    }

    Rectangle {
        objectName: "client.orderFrame"
        anchors.fill: parent
        radius: DpiSettings.scaling(8)
        border.width: DpiSettings.scaling(1)
        border.color: Theme.colorBrand
        color: Theme.colorBackgroundSecondary
        visible: _row.uuid === _row.orderClientUuid
    }

    Rectangle {
        objectName: "client.selection"
        anchors.fill: parent
        radius: DpiSettings.scaling(8)
        color: Theme.colorBrand
        visible: _row.isCurent
    }

    RowLayout {
        x: DpiSettings.scaling(16)
        width: _row.width
        height: _row.height
        spacing: DpiSettings.scaling(4)

        Repeater {
            model: [
                { "name": "client.fullname", "text": _row.fullname, "preferred": 170, "minimum": 162, "wrap": false },
                { "name": "client.phone", "text": _row.phone, "preferred": 170, "minimum": 160, "wrap": false },
                { "name": "client.email", "text": _row.email, "preferred": 170, "minimum": 162, "wrap": true },
                { "name": "client.bornDate", "text": _row.bornDateText(_row.bornDate), "preferred": 150, "minimum": 116, "wrap": false },
                { "name": "client.gender", "text": _row.isMale ? qsTr("муж.") : qsTr("жен."), "preferred": 90, "minimum": 40, "wrap": false },
                { "name": "client.card", "text": _row.cardNumber, "preferred": 170, "minimum": 160, "wrap": false }
            ]

            Text {
                required property var modelData

                objectName: modelData.name
                Layout.fillWidth: true
                Layout.preferredWidth: DpiSettings.scaling(modelData.preferred)
                Layout.minimumWidth: DpiSettings.scaling(modelData.minimum)
                Layout.preferredHeight: _row.height
                verticalAlignment: Text.AlignVCenter
                wrapMode: modelData.wrap ? Text.WrapAnywhere : Text.NoWrap
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Theme.colorTextPrimary
                text: modelData.text
            }
        }

        Item {
            Layout.preferredWidth: DpiSettings.scaling(90)
            Layout.minimumWidth: DpiSettings.scaling(90)
            Layout.preferredHeight: _row.height
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _row.clicked(_row.uuid)
    }
}
