import QtQuick
import zt4App

// One delivery order of the portrait delivery list: source, number, times, guests, the time
// left as a bar, and its details for the details page.
Rectangle {
    id: _delivery

    property string source: ""
    property int number: 0
    property date createDate
    property color statusColor: "transparent"
    property string clientFullname: ""
    property string clientPhone: ""
    property string deliveryDateTime: ""
    property int guestCount: 0
    // Minutes.
    property int deliveryTime: 0
    property int deliveryRemainingTime: 0
    property int totalMoney: 0
    property int overMoney: 0
    property bool isPaid: false
    property string deliveryAdress: ""
    property string courierName: ""
    property string courierPhoneNumber: ""
    property string courierStatus: ""
    property string comment: ""
    property string content: ""
    property bool isAccepted: false
    property string currency: ""

    signal detailsClicked(var details)
    signal acceptClicked()

    // The filled share of the time bar: no full time gives an empty bar, and the share stays
    // within the track whatever the times say.
    function fillRatio(remaining, full) {
        if (!(full > 0) || !(remaining > 0))
            return 0
        return Math.min(1, remaining / full)
    }

    function fillColor(ratio) {
        if (ratio > 0.75)
            return Theme.colorGreenDark
        if (ratio > 0.5)
            return Theme.colorGreen
        if (ratio > 0.25)
            return Theme.colorOrange
        return Theme.colorRed
    }

    function sourceIcon(name) {
        if (name === "yandex-eda")
            return "qrc:/icons/yandex-eda.png"
        if (name === "delivery-club")
            return "qrc:/icons/delivery-club.png"
        return ""
    }

    function formatDate(value) {
        const date = value instanceof Date ? value : new Date(value)
        return isNaN(date.getTime()) ? "" : Utils.formatDateTime(date, "dd MMM hh:mm")
    }

    function details() {
        return [
            { "title": qsTr("Адрес доставки"), "icon": "qrc:/icons/metro-red.png", "value": deliveryAdress },
            { "title": qsTr("Клиент"), "icon": "", "value": clientFullname + "\n" + clientPhone },
            { "title": qsTr("Курьер"), "icon": "", "value": courierName + "\n" + courierPhoneNumber },
            { "title": qsTr("Статус курьера"), "icon": "", "value": courierStatus },
            { "title": qsTr("Комментарий"), "icon": "", "value": comment },
            { "title": qsTr("Состав"), "icon": "", "value": content }
        ]
    }

    height: DpiSettings.scaling(186)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundSecondary

    Column {
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _delivery.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Item {
            width: parent.width
            height: DpiSettings.scaling(42)

            Image {
                objectName: "mdelivery.source"
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(20)
                sourceSize: Qt.size(width, height)
                source: _delivery.sourceIcon(_delivery.source)
                visible: source != ""
            }

            Column {
                x: DpiSettings.scaling(28)
                width: parent.width / 2
                spacing: DpiSettings.scaling(4)

                Item {
                    width: parent.width
                    height: DpiSettings.scaling(18)

                    Rectangle {
                        objectName: "mdelivery.statusDot"
                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(8)
                        height: DpiSettings.scaling(8)
                        radius: width / 2
                        color: _delivery.statusColor
                    }

                    Text {
                        objectName: "mdelivery.number"
                        x: DpiSettings.scaling(16)
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        text: qsTr("#%1").arg(_delivery.number)
                    }
                }

                Text {
                    objectName: "mdelivery.createDate"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: _delivery.formatDate(_delivery.createDate)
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

                        objectName: "mdelivery.total"
                        width: parent.width
                        rightPadding: DpiSettings.scaling(14)
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideLeft
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        text: Utils.formatMoney(_delivery.totalMoney)
                    }

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.colorTextDisable
                        text: _delivery.currency
                    }
                }

                Text {
                    objectName: "mdelivery.payment"
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: _delivery.isPaid ? Theme.colorGreen : Theme.colorTextSecondary
                    text: _delivery.isPaid ? qsTr("Оплачен") : qsTr("Сдача с %1").arg(Utils.formatMoney(_delivery.overMoney))
                }
            }
        }

        Item {
            x: DpiSettings.scaling(16)
            width: parent.width - DpiSettings.scaling(16)
            height: DpiSettings.scaling(48)

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width / 2
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "mdelivery.deliveryDate"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    text: _delivery.formatDate(_delivery.deliveryDateTime)
                }

                Row {
                    spacing: DpiSettings.scaling(8)

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(15)
                        height: DpiSettings.scaling(15)
                        radius: width / 2
                        color: Theme.colorBrand

                        Text {
                            objectName: "mdelivery.guests"
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: Theme.colorTextButton
                            text: _delivery.guestCount
                        }
                    }

                    Text {
                        objectName: "mdelivery.guestWord"
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: Utils.personWord(_delivery.guestCount)
                    }
                }
            }

            Rectangle {
                anchors.right: parent.right
                width: DpiSettings.scaling(144)
                height: parent.height
                radius: DpiSettings.scaling(8)
                color: Theme.colorBackgroundPrimary

                Rectangle {
                    id: _track

                    objectName: "mdelivery.track"
                    x: DpiSettings.scaling(16)
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(52)
                    height: DpiSettings.scaling(6)
                    radius: DpiSettings.scaling(40)
                    color: Theme.colorBackgroundAdditive

                    Rectangle {
                        readonly property real ratio: _delivery.fillRatio(_delivery.deliveryRemainingTime,
                                                                          _delivery.deliveryTime)

                        objectName: "mdelivery.fill"
                        width: _track.width * ratio
                        height: _track.height
                        radius: _track.radius
                        color: _delivery.fillColor(ratio)
                    }
                }

                Text {
                    objectName: "mdelivery.remaining"
                    x: DpiSettings.scaling(76)
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: qsTr("%1 мин").arg(_delivery.deliveryRemainingTime)
                }
            }
        }

        Item {
            width: parent.width
            height: DpiSettings.scaling(40)

            TextButton {
                objectName: "mdelivery.accept_button"
                width: DpiSettings.scaling(151)
                size: "s"
                type: "secondary"
                text: qsTr("Принять")
                enabled: _delivery.isAccepted
                onClicked: _delivery.acceptClicked()
            }

            TextButton {
                objectName: "mdelivery.details_button"
                anchors.right: parent.right
                width: DpiSettings.scaling(151)
                size: "s"
                type: "stroke"
                text: qsTr("Детали заказа")
                onClicked: _delivery.detailsClicked(_delivery.details())
            }
        }
    }
}
