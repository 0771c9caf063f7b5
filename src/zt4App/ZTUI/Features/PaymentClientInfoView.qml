import QtQuick
import zt4App

// The guest's figures for the payment: name and balance, programme, discount and the
// bonuses this payment accrues; rows without a figure are hidden.
Item {
    id: _view

    property string clientfullname: ""
    property int clientBonuses: 0
    property int paymentBonuses: 0
    property string discountName: ""
    property int discountValue: 0
    required property string currency
    readonly property var model: [
        {
            "visible": true,
            "icon": "qrc:/icons/person-gray.svg",
            "title": clientfullname,
            "titleColor": Theme.colorBrand,
            "weight": Font.Bold,
            "value": bonusText(clientBonuses),
            "valueColor": Theme.colorGreen,
            "currency": qsTr("б."),
            "currencyColor": Theme.colorTextDisable
        },
        {
            "visible": discountName !== "",
            "icon": "",
            "title": qsTr("Программа"),
            "titleColor": Theme.colorTextPrimary,
            "weight": Font.Normal,
            "value": discountName,
            "valueColor": Theme.colorTextPrimary,
            "currency": "",
            "currencyColor": Theme.colorTextDisable
        },
        {
            "visible": discountValue > 0,
            "icon": "",
            "title": qsTr("Скидка"),
            "titleColor": Theme.colorTextPrimary,
            "weight": Font.Normal,
            "value": Utils.formatMoney(discountValue),
            "valueColor": Theme.colorTextPrimary,
            "currency": currency,
            "currencyColor": Theme.colorTextDisable
        },
        {
            "visible": paymentBonuses > 0,
            "icon": "",
            "title": qsTr("Начислим бонусов"),
            "titleColor": Theme.colorTextPrimary,
            "weight": Font.Normal,
            "value": "+ " + bonusText(paymentBonuses),
            "valueColor": Theme.colorGreen,
            "currency": "",
            "currencyColor": Theme.colorTextDisable
        }
    ]

    // Bonuses travel in hundredths and read as a bare decimal: 950 is 9.5, 300 is 3.
    function bonusText(hundredths) {
        return String(hundredths / 100)
    }

    width: parent ? parent.width : 0
    height: _rows.height + DpiSettings.scaling(16)

    Column {
        id: _rows

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(8)
        width: _view.width - DpiSettings.scaling(16)

        Repeater {
            model: _view.model

            PaymentClientInfoDelegate {
                required property var modelData
                required property int index

                objectName: "clientinfo.row" + (index + 1)
                width: _rows.width
                visible: modelData.visible
                icon: modelData.icon
                title: modelData.title
                titleColor: modelData.titleColor
                weight: modelData.weight
                fontTitleSize: 14
                value: modelData.value
                valueColor: modelData.valueColor
                currency: modelData.currency
                currencyColor: modelData.currencyColor
            }
        }
    }
}
