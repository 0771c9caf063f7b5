import QtQuick
import QtQuick.Layouts
import zt4App

// The row's texts (and the other roles of text) are the C++ card's required properties, with the texts
// shown of them: as properties declared here each refill of a card handed on made a dozen strings for the
// script engine's collector. The card writes the summary's texts and its status colour into the labels
// named order.number, order.openDate, order.client, order.phone, order.table, order.hall, order.total and
// order.statusDot, and hides itself while the list keeps it for another order.
OrderCard {
    id: _order

    required property int index
    required property bool isPaid
    required property bool isReturned
    required property bool isPartReturned
    required property bool isPartPaid
    required property bool isFullPaid
    required property bool isDelivery
    required property string currency
    required property bool viewReadinessItem
    property bool isCurrentItem: ListView.isCurrentItem
    required property bool canReturdOrder
    required property int totalAmountReturn
    required property int totalAmountIsPaid
    // Its sale was cut short: paying the order again finishes it.
    required property bool isInterrupted
    // A screen whose status chooser or removal is not there yet hides the button.
    property bool visibleStatusButton: true
    property bool visibleRemoveButton: true
    // The payment badge's texts read once per card: a translation looked up at each refill would be
    // a new string each time.
    readonly property string partPaidText: qsTr("Частично оплачен")
    readonly property string paidText: qsTr("Оплачен")
    readonly property string returnedText: qsTr("Возвращен")
    readonly property string partReturnedText: qsTr("Частично возвращен")
    readonly property string unknownPaymentText: qsTr("Неизвестный статус")

    signal clicked
    signal arrowClicked
    signal returnClicked(string uuid)
    signal removeClicked(string uuid)
    signal statusClicked(string uuid, string statusName)

    height: isCurrentItem ? _content.height + DpiSettings.scaling(28) : DpiSettings.scaling(76)
    readinessFormat: qsTr("Готово %1/%2")
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Column {
        id: _content

        width: _order.width

        RowLayout {
            id: _summary

            x: DpiSettings.scaling(16)
            width: _order.width - DpiSettings.scaling(32)
            height: DpiSettings.scaling(76)
            spacing: DpiSettings.scaling(16)

            Column {
                Layout.preferredWidth: DpiSettings.scaling(120)
                Layout.alignment: Qt.AlignVCenter

                Row {
                    spacing: DpiSettings.scaling(8)

                    Rectangle {
                        objectName: "order.statusDot"
                        width: DpiSettings.scaling(8)
                        height: DpiSettings.scaling(8)
                        radius: width / 2
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    Text {
                        objectName: "order.number"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                    }
                }

                Text {
                    objectName: "order.openDate"
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    textFormat: Text.PlainText
                }

                Text {
                    objectName: "order.interrupted"
                    visible: _order.isInterrupted
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    text: qsTr("Оплата прервана")
                }
            }

            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "order.client"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                }

                Text {
                    objectName: "order.phone"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                }
            }

            Column {
                Layout.preferredWidth: DpiSettings.scaling(120)
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "order.table"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                }

                Text {
                    objectName: "order.hall"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                }
            }

            ZTBadge {
                objectName: "order.readinessBadge"
                Layout.alignment: Qt.AlignVCenter
                size: "m"
                visible: _order.viewReadinessItem && _order.totalReceiptCount > 0
                type: _order.readinessType
                text: _order.readinessText
            }

            Column {
                Layout.preferredWidth: DpiSettings.scaling(138)
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(4)

                Item {
                    width: parent.width
                    height: _total.height

                    Text {
                        id: _total

                        objectName: "order.total"
                        width: parent.width - DpiSettings.scaling(14)
                        horizontalAlignment: Text.AlignRight
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                    }

                    Text {
                        anchors.right: parent.right
                        font.pixelSize: 16
                        font.bold: true
                        color: Theme.colorTextDisable
                        textFormat: Text.PlainText
                        text: _order.currency
                    }
                }

                ZTBadge {
                    objectName: "order.paymentBadge"
                    anchors.right: parent.right
                    size: "s"
                    visible: _order.isPaid || _order.isPartPaid
                    type: _order.isPartReturned || _order.isPartPaid ? "warning"
                        : _order.isFullPaid ? "secondary"
                        : _order.isReturned ? "attention" : "info"
                    text: _order.isPartPaid ? _order.partPaidText
                        : _order.isFullPaid ? _order.paidText
                        : _order.isReturned ? _order.returnedText
                        : _order.isPartReturned ? _order.partReturnedText : _order.unknownPaymentText
                }
            }

            Item {
                id: _arrowColumn

                Layout.preferredWidth: DpiSettings.scaling(24)
                Layout.fillHeight: true

                Image {
                    objectName: "order.arrow"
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
            width: 1
            height: DpiSettings.scaling(16)
        }

        Column {
            x: DpiSettings.scaling(16)
            width: _order.width - DpiSettings.scaling(32)
            spacing: DpiSettings.scaling(16)

            Row {
                height: DpiSettings.scaling(54)
                spacing: DpiSettings.scaling(8)
                visible: _order.visibleStatusButton || _order.visibleRemoveButton
                         || (_order.isPaid && !_order.isReturned && _order.canReturdOrder)

                // Each button is made only while the card is open and it shows: the list makes cards as it
                // scrolls, and the orders page shows none of them. Name and visibility stay on the slot.
                Loader {
                    objectName: "delegate.status_button"
                    visible: _order.visibleStatusButton
                    active: visible && _details.active
                    sourceComponent: TextButton {
                        size: "s"
                        type: "primary"
                        beforeIcon: "qrc:/icons/bell-white.svg"
                        text: qsTr("Статус заказа")
                        onClicked: _order.statusClicked(_order.orderUuid, _order.statusName)
                    }
                }

                Loader {
                    objectName: "delegate.return_button"
                    visible: _order.isPaid && !_order.isReturned && _order.canReturdOrder
                    active: visible && _details.active
                    sourceComponent: TextButton {
                        size: "s"
                        type: "primary"
                        beforeIcon: "qrc:/icons/arrow-return-back-white.svg"
                        text: qsTr("Возврат")
                        onClicked: _order.returnClicked(_order.orderUuid)
                    }
                }

                Loader {
                    objectName: "delegate.remove_button"
                    visible: _order.visibleRemoveButton
                    active: visible && _details.active
                    sourceComponent: TextButton {
                        size: "s"
                        type: "attention"
                        beforeIcon: "qrc:/icons/trash-white.svg"
                        text: qsTr("Удалить")
                        onClicked: _order.removeClicked(_order.orderUuid)
                    }
                }
            }

            // The details are made only for the expanded card (and while it folds): cards enter the list as it scrolls.
            Loader {
                id: _details

                width: parent.width
                active: _order.isCurrentItem || _order.height > DpiSettings.scaling(76)
                visible: active
                sourceComponent: Column {
                    id: _detailRows

                    // Made with the details: a list of rows held by every card would feed the collector as the list scrolls.
                    readonly property var receiptModel: [
                        { "title": qsTr("Комментарий"), "icon": "", "properties": [_order.comment] },
                        { "title": qsTr("Состав"), "icon": "", "properties": [] }
                    ]

                    spacing: DpiSettings.scaling(16)

                    Repeater {
                        model: _detailRows.receiptModel

                        OrderInfoCategory {
                            required property var modelData
                            required property int index

                            objectName: "order.detail" + index
                            width: parent.width
                            title: modelData.title
                            icon: modelData.icon
                            visible: modelData.properties.join("") !== ""
                            description: modelData.properties.join(", ")

                            ZTDivider {
                                width: parent.width
                                visible: index < _detailRows.receiptModel.length - 1
                            }
                        }
                    }
                }
            }
        }
    }

    // The card's face, under its content (the content stays the card's first child).
    Rectangle {
        z: -1
        width: _order.width
        height: _order.height
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic
    }

    // The summary's tap area lies above its badges and texts; the expanded part has none.
    MouseArea {
        objectName: "order.tapArea"
        width: _arrowColumn.x
        height: DpiSettings.scaling(76)
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _order.forceActiveFocus()
            _order.clicked()
        }
    }

    MouseArea {
        objectName: "order.arrowArea"
        x: _summary.x + _arrowColumn.x
        width: _arrowColumn.width + DpiSettings.scaling(16)
        height: DpiSettings.scaling(76)
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _order.forceActiveFocus()
            _order.arrowClicked()
        }
    }
}
