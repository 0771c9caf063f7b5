import QtQuick
import zt4App

// One unpaid order of a table in the table's dialog.
Item {
    id: _openTable

    required property string orderUuid
    required property string orderNumber
    required property string clientFirstname
    required property string clientLastname
    required property string clientPatronymic
    required property string userFirstname
    required property string userLastname
    required property string userPatronymic
    required property int totalAmount
    required property var openDate
    required property color statusColor
    property string currency: ""
    readonly property string waiterName: "%1 %2 %3".arg(userFirstname).arg(userLastname).arg(userPatronymic).trim()
    readonly property string clientName: "%1 %2 %3".arg(clientFirstname).arg(clientLastname).arg(clientPatronymic).trim()

    signal clicked

    width: DpiSettings.scaling(378)
    // The gap under the number row is not counted: the closing spacer takes it.
    height: DpiSettings.scaling(4) + _numberRow.height + _details.height

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _openTable.clicked()
    }

    Item {
        id: _numberRow

        x: DpiSettings.scaling(6)
        y: DpiSettings.scaling(4)
        width: _openTable.width - DpiSettings.scaling(14)
        height: Math.max(_left.height, _right.height)

        Row {
            id: _left

            spacing: DpiSettings.scaling(8)

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(8)
                height: DpiSettings.scaling(8)
                radius: width / 2
                color: _openTable.statusColor
            }

            Text {
                objectName: "opentable.number"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: "#%1".arg(_openTable.orderNumber)
            }

            Text {
                objectName: "opentable.openDate"
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: Utils.formatDateTime(new Date(Number(_openTable.openDate) * 1000), "dd MMM hh:mm")
            }
        }

        Row {
            id: _right

            anchors.right: parent.right
            spacing: DpiSettings.scaling(8)

            Text {
                objectName: "opentable.total"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: Utils.formatMoney(_openTable.totalAmount)
            }

            Text {
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: _openTable.currency
            }
        }
    }

    Column {
        id: _details

        x: DpiSettings.scaling(6)
        y: _numberRow.y + _numberRow.height + DpiSettings.scaling(8)
        spacing: DpiSettings.scaling(4)

        Row {
            objectName: "opentable.waiter"
            spacing: DpiSettings.scaling(4)
            visible: _openTable.waiterName.length > 1

            Image {
                width: DpiSettings.scaling(16)
                height: DpiSettings.scaling(16)
                sourceSize: Qt.size(width, height)
                source: "qrc:/icons/waiter-white.svg"
            }

            Text {
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                text: _openTable.waiterName
            }
        }

        Row {
            objectName: "opentable.client"
            spacing: DpiSettings.scaling(4)
            visible: _openTable.clientName.length > 1

            Image {
                width: DpiSettings.scaling(16)
                height: DpiSettings.scaling(16)
                sourceSize: Qt.size(width, height)
                source: "qrc:/icons/person-white.svg"
            }

            Text {
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                text: _openTable.clientName
            }
        }

        Item {
            width: 1
            height: DpiSettings.scaling(8)
        }

        ZTDivider {
            width: _openTable.width - DpiSettings.scaling(10)
        }

        Item {
            width: 1
            height: DpiSettings.scaling(12)
        }
    }
}
