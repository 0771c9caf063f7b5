import QtQuick
import zt4App

// What the portrait payment shows about the order: the client and the bonus programme, the
// discount, the bonuses to accrue, then the order lines.
Flickable {
    id: _info

    property string clientfullname: ""
    property int clientBonuses: 0
    property int paymentBonuses: 0
    property string discountName: ""
    property int discountValue: 0
    property var orderModel: []
    required property string currency
    readonly property var model: [
        {
            "visible": true,
            "title": clientfullname,
            "titleColor": Theme.colorBrand,
            "icon": "qrc:/icons/person-gray.svg",
            "value": String(clientBonuses),
            "valueColor": Theme.colorGreen,
            "currency": qsTr("б."),
            "currencyColor": Theme.colorTextPrimary
        },
        {
            "visible": discountName !== "",
            "title": qsTr("Программа"),
            "titleColor": Theme.colorTextPrimary,
            "icon": "",
            "value": discountName,
            "valueColor": Theme.colorTextPrimary,
            "currency": "",
            "currencyColor": Theme.colorTextSecondary
        },
        {
            "visible": discountValue > 0,
            "title": qsTr("Скидка"),
            "titleColor": Theme.colorTextPrimary,
            "icon": "",
            "value": Utils.formatMoney(discountValue),
            "valueColor": Theme.colorTextPrimary,
            "currency": currency,
            "currencyColor": Theme.colorTextSecondary
        },
        {
            "visible": paymentBonuses > 0,
            "title": qsTr("Начислим бонусов"),
            "titleColor": Theme.colorTextPrimary,
            "icon": "",
            "value": "+ " + paymentBonuses,
            "valueColor": Theme.colorGreen,
            "currency": "",
            "currencyColor": Theme.colorTextSecondary
        }
    ]

    clip: true
    contentWidth: width
    contentHeight: _column.height
    interactive: contentHeight > height
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: _column

        width: _info.width

        Repeater {
            model: _info.model

            PaymentClientInfoDelegate {
                required property var modelData
                required property int index

                objectName: "mpaymentinfowidget.info" + index
                width: _column.width
                visible: modelData.visible
                icon: modelData.icon
                title: modelData.title
                titleColor: modelData.titleColor
                value: modelData.value
                valueColor: modelData.valueColor
                currency: modelData.currency
                currencyColor: modelData.currencyColor
            }
        }

        Text {
            width: _column.width
            height: DpiSettings.scaling(36)
            verticalAlignment: Text.AlignBottom
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: qsTr("Детали заказа")
        }

        Repeater {
            id: _lines

            objectName: "mpaymentinfowidget.lines"
            model: _info.orderModel

            Item {
                id: _line

                required property int index

                width: _column.width
                height: DpiSettings.scaling(56)

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: DpiSettings.scaling(16)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: _line.width * 2 / 3 - DpiSettings.scaling(32)
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: "Антрекот марокканский слабосоленый"
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: _line.width / 6 - DpiSettings.scaling(16)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: qsTr("2 шт")
                    }

                    Text {
                        objectName: "mpaymentinfowidget.price"
                        anchors.verticalCenter: parent.verticalCenter
                        width: _line.width / 6
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: Utils.formatMoney(42500) + " " + _info.currency
                    }
                }

                ZTDivider {
                    objectName: "mpaymentinfowidget.divider"
                    y: _line.height - height
                    width: _line.width
                    visible: _line.index < _lines.count - 1
                    color: Theme.colorStrokeDark
                }
            }
        }
    }
}
