import QtQuick
import QtQuick.Layouts
import zt4App

// One delivery order of the shift: folded to its summary, unfolded while it is the list's current item.
Rectangle {
    id: _order

    required property int index
    required property string orderUuid
    required property string statusName
    required property string source
    required property int orderNumber
    required property var openDate
    required property var deliveryOpenDate
    required property color statusColor
    required property string clientName
    required property string clientPhone
    required property string additionalPhoneNumbersRole
    required property string realPhoneNumber
    required property bool isPaid
    required property string comment
    required property string currency
    required property double totalAmount
    required property int totalAmountIsPaid
    required property int guestCount
    required property string pickupCode
    required property var arrivementDate
    required property int change
    required property string image
    property bool isCurrentItem: ListView.isCurrentItem
    readonly property var receiptModel: [
        { "title": qsTr("Комментарий"), "icon": "", "properties": [comment] },
        { "title": qsTr("Доп. средства связи"), "icon": "", "properties": [additionalPhoneNumbersRole] },
        { "title": qsTr("Код заказа"), "icon": "", "properties": [pickupCode] },
        { "title": qsTr("Tелефон клиента"), "icon": "", "properties": [clientPhone] }
    ]

    signal clicked
    signal arrowClicked
    signal acceptOrderClicked(string uuid)
    signal cancelOrderClicked(string uuid)

    height: isCurrentItem ? _content.implicitHeight + DpiSettings.scaling(28)
                          : _summary.height + DpiSettings.scaling(32)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundSecondary
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Column {
        id: _content

        y: DpiSettings.scaling(16)
        width: _order.width
        spacing: DpiSettings.scaling(16)

        RowLayout {
            id: _summary

            x: DpiSettings.scaling(16)
            width: _order.width - DpiSettings.scaling(32)
            height: DpiSettings.scaling(44)
            spacing: DpiSettings.scaling(16)

            Image {
                objectName: "delivery.source"
                Layout.preferredWidth: DpiSettings.scaling(20)
                Layout.preferredHeight: DpiSettings.scaling(20)
                Layout.alignment: Qt.AlignVCenter
                visible: _order.image !== ""
                source: _order.image
                sourceSize: Qt.size(width, height)
            }

            Column {
                objectName: "delivery.numberColumn"
                // Never narrower than the opening time, which would run into the client.
                Layout.preferredWidth: Math.max(DpiSettings.scaling(84), childrenRect.width)
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(4)

                Row {
                    spacing: DpiSettings.scaling(8)

                    Rectangle {
                        width: DpiSettings.scaling(8)
                        height: DpiSettings.scaling(8)
                        radius: width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        color: _order.statusColor
                    }

                    Text {
                        objectName: "delivery.number"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                        text: "#%1".arg(_order.orderNumber)
                    }
                }

                Text {
                    objectName: "delivery.openDate"
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    textFormat: Text.PlainText
                    text: Utils.formatDateTime(new Date(Number(_order.openDate) * 1000), "dd MMM hh:mm")
                }
            }

            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "delivery.client"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    text: _order.clientName
                }

                Text {
                    objectName: "delivery.phone"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: _order.realPhoneNumber
                }
            }

            Column {
                Layout.preferredWidth: DpiSettings.scaling(120)
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "delivery.arrival"
                    width: parent.width
                    // An order without a delivery record has no arrival time to show.
                    visible: Number(_order.arrivementDate) > 0
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    // The arrival time comes in milliseconds, unlike the opening time.
                    text: Utils.formatDateTime(new Date(Number(_order.arrivementDate)), "dd MMM hh:mm")
                }

                Row {
                    spacing: DpiSettings.scaling(8)

                    Rectangle {
                        width: DpiSettings.scaling(15)
                        height: DpiSettings.scaling(15)
                        radius: width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.colorBrand

                        Text {
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: Theme.colorTextButton
                            text: _order.guestCount
                        }
                    }

                    Text {
                        objectName: "delivery.persons"
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: Utils.personWord(_order.guestCount)
                    }
                }
            }

            Column {
                Layout.fillWidth: true
                Layout.preferredWidth: DpiSettings.scaling(138)
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(4)

                Item {
                    width: parent.width
                    height: _total.height

                    Text {
                        id: _total

                        objectName: "delivery.total"
                        width: parent.width - DpiSettings.scaling(14)
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        text: Utils.formatMoney(_order.totalAmount)
                    }

                    Text {
                        anchors.right: parent.right
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.colorTextDisable
                        text: _order.currency
                    }
                }

                Text {
                    objectName: "delivery.paid"
                    width: parent.width
                    visible: _order.isPaid
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorGreen
                    text: qsTr("Оплачено")
                }

                Text {
                    objectName: "delivery.change"
                    width: parent.width
                    visible: !_order.isPaid && _order.change !== 0
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: qsTr("Сдача с %1").arg(Utils.formatMoney(_order.change))
                }
            }

            TextButton {
                id: _accept

                objectName: "delivery.accept"
                Layout.preferredWidth: DpiSettings.scaling(87)
                Layout.preferredHeight: DpiSettings.scaling(32)
                Layout.alignment: Qt.AlignVCenter
                size: "xs"
                type: "secondary"
                text: qsTr("Принять")
                enabled: _order.statusName === "created"
                onClicked: _order.acceptOrderClicked(_order.orderUuid)
            }

            Item {
                id: _arrowColumn

                Layout.preferredWidth: DpiSettings.scaling(24)
                Layout.fillHeight: true

                Image {
                    objectName: "delivery.arrow"
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(24)
                    height: DpiSettings.scaling(24)
                    smooth: true
                    source: "qrc:/icons/arrow-down-blue.svg"
                    sourceSize: Qt.size(width, height)
                    rotation: _order.isCurrentItem ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation { duration: 150 }
                    }
                }
            }
        }

        ZTDivider {
            width: _order.width
        }

        Item {
            x: DpiSettings.scaling(16)
            width: _order.width - DpiSettings.scaling(32)
            height: DpiSettings.scaling(48)

            TextButton {
                objectName: "delivery.cancel"
                anchors.verticalCenter: parent.verticalCenter
                size: "xs"
                type: "attention"
                beforeIcon: "qrc:/icons/exit-white.svg"
                text: qsTr("Отменить")
                onClicked: _order.cancelOrderClicked(_order.orderUuid)
            }
        }

        Repeater {
            model: _order.receiptModel

            OrderInfoCategory {
                required property var modelData
                required property int index

                objectName: "delivery.detail" + index
                x: DpiSettings.scaling(16)
                width: _order.width - DpiSettings.scaling(32)
                title: modelData.title
                icon: modelData.icon
                visible: modelData.properties.join("") !== ""
                description: modelData.properties.join(", ")

                ZTDivider {
                    objectName: "delivery.detailDivider"
                    width: parent.width
                    visible: index < 3
                }
            }
        }
    }

    MouseArea {
        objectName: "delivery.tapArea"
        // Stops short of the accept button, which lies under it otherwise.
        width: _summary.x + _accept.x
        height: DpiSettings.scaling(76)
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _order.forceActiveFocus()
            _order.clicked()
        }
    }

    MouseArea {
        objectName: "delivery.arrowArea"
        x: _summary.x + _arrowColumn.x
        y: _content.y + _summary.y - DpiSettings.scaling(16)
        width: _arrowColumn.width + DpiSettings.scaling(16)
        height: _summary.height + DpiSettings.scaling(32)
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _order.forceActiveFocus()
            _order.arrowClicked()
        }
    }
}
