import QtQuick
import zt4App

// A table of the hall plan: green while free, red while an order sits at it.
Rectangle {
    id: _table

    property string name: ""
    property int maxGuest: 0
    property var bookingDate
    property int totalMoney: 0
    property string currency: ""
    property string shape: "rectangle"
    property int countOrder: 0
    property int tableId: 0
    property string tableName: ""
    property string hallName: ""
    readonly property string status: countOrder > 0 ? "busy" : "free"
    property bool isCurrent: true
    readonly property string bookingText: {
        const date = new Date(bookingDate)
        return bookingDate === undefined || bookingDate === null || isNaN(date.getTime())
            ? "" : Utils.formatDateTime(date, "hh:mm")
    }
    readonly property string moneyText: qsTr("%1 %2").arg(totalMoney).arg(currency)

    signal clicked

    color: countOrder === 0 ? Theme.colorGreen : Theme.colorRed
    opacity: isCurrent ? 1 : 0.5
    radius: shape === "rectangle" ? DpiSettings.scaling(16) : Math.min(width, height) / 2

    component Seats: Row {
        spacing: DpiSettings.scaling(2)

        Image {
            width: DpiSettings.scaling(18)
            height: DpiSettings.scaling(18)
            sourceSize: Qt.size(width, height)
            source: "qrc:/icons/person-white.svg"
        }

        Text {
            objectName: "ordertable.seats"
            height: DpiSettings.scaling(18)
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colorTextButton
            textFormat: Text.PlainText
            text: _table.maxGuest
        }
    }

    Item {
        objectName: "ordertable.rectangle"
        anchors.fill: parent
        visible: _table.shape === "rectangle"

        Column {
            x: DpiSettings.scaling(12)
            y: DpiSettings.scaling(12)
            width: parent.width - DpiSettings.scaling(12)
            spacing: DpiSettings.scaling(4)

            Text {
                objectName: "ordertable.name"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.colorTextButton
                text: _table.name
            }

            Text {
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextDark
                textFormat: Text.PlainText
                text: _table.bookingText
            }
        }

        Text {
            objectName: "ordertable.money"
            x: DpiSettings.scaling(12)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: DpiSettings.scaling(12)
            visible: _table.totalMoney > 0
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colorTextButton
            textFormat: Text.PlainText
            text: _table.moneyText
        }

        Seats {
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(12)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: DpiSettings.scaling(12)
        }
    }

    Item {
        objectName: "ordertable.ellipse"
        anchors.fill: parent
        visible: _table.shape === "ellipse"

        Text {
            width: parent.width / 2
            anchors.horizontalCenter: parent.horizontalCenter
            y: DpiSettings.scaling(16)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.colorTextButton
            text: _table.name
        }

        Text {
            x: DpiSettings.scaling(12)
            y: parent.height / 2
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colorTextDark
            textFormat: Text.PlainText
            text: _table.bookingText
        }

        Seats {
            y: parent.height / 2
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(12)
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: DpiSettings.scaling(12)
            visible: _table.totalMoney > 0
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: "#1D1D1D"
            textFormat: Text.PlainText
            text: _table.moneyText
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _table.clicked()
    }
}
