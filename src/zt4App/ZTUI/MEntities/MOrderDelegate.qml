import QtQuick
import zt4App

// One order of the portrait order list: number, status, opening time, total and table; its
// details go up as entries for the details page.
Rectangle {
    id: _order

    property int number: 0
    // A date, or milliseconds since the epoch.
    property var openDate
    property string status: ""
    property color statusColor: "transparent"
    property string tableName: ""
    property string hallName: ""
    property double totalMoney: 0
    property bool isPaid: false
    property string currency: ""
    property string clientName: ""
    property string clientPhone: ""
    property string comment: ""
    property string content: ""
    property bool isCurrentItem: ListView.isCurrentItem

    signal detailsClicked(var details)

    function details() {
        return [
            { "title": qsTr("Клиент"), "icon": "", "value": clientName + "\n" + clientPhone },
            { "title": qsTr("Комментарий"), "icon": "", "value": comment },
            { "title": qsTr("Состав"), "icon": "", "value": content }
        ]
    }

    height: DpiSettings.scaling(128)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundSecondary

    Column {
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _order.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Item {
            width: parent.width
            height: DpiSettings.scaling(42)

            Column {
                width: parent.width / 2
                spacing: DpiSettings.scaling(4)

                Item {
                    width: parent.width
                    height: DpiSettings.scaling(18)

                    Rectangle {
                        objectName: "morder.statusDot"
                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(8)
                        height: DpiSettings.scaling(8)
                        radius: width / 2
                        color: _order.statusColor
                    }

                    Text {
                        objectName: "morder.number"
                        x: DpiSettings.scaling(16)
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        text: qsTr("#%1").arg(_order.number)
                    }
                }

                Text {
                    objectName: "morder.openDate"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Normal
                    color: Theme.colorTextSecondary
                    text: _order.openDate === undefined || _order.openDate === null ? ""
                          : Utils.formatDateTime(new Date(_order.openDate), "dd MMM hh:mm")
                }
            }

            Column {
                anchors.right: parent.right
                width: DpiSettings.scaling(138)
                spacing: DpiSettings.scaling(4)

                Item {
                    width: parent.width
                    height: _total.implicitHeight

                    Text {
                        id: _total

                        objectName: "morder.total"
                        width: parent.width
                        rightPadding: DpiSettings.scaling(14)
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideLeft
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        text: Utils.formatMoney(_order.totalMoney)
                    }

                    Text {
                        objectName: "morder.currency"
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.colorTextDisable
                        text: _order.currency
                    }
                }

                Text {
                    objectName: "morder.paid"
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Normal
                    color: Theme.colorGreen
                    text: qsTr("Оплачен")
                    // Hidden, it keeps its room: the tile's height stays.
                    opacity: _order.isPaid ? 1 : 0
                }
            }
        }

        Item {
            width: parent.width
            height: DpiSettings.scaling(42)

            Column {
                width: parent.width / 2
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "morder.table"
                    width: parent.width
                    height: DpiSettings.scaling(18)
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    text: qsTr("%1 стол").arg(_order.tableName)
                }

                Text {
                    objectName: "morder.hall"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Normal
                    color: Theme.colorTextSecondary
                    text: _order.hallName
                }
            }

            TextButton {
                objectName: "morder.details_button"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: "s"
                type: "stroke"
                text: qsTr("Детали заказа")
                onClicked: _order.detailsClicked(_order.details())
            }
        }
    }
}
