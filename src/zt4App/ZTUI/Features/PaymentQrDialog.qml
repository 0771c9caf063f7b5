import QtQuick
import QtQuick.Controls
import zt4App

// Payment by QR code: the payment system's panel over the amount due, the discount and the bonuses to accrue.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    required property int totalMoney
    property int discountValue: 0
    property int paymentBonuses: 0
    required property string currency

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: parent ? Math.min(DpiSettings.scaling(428), parent.width - DpiSettings.scaling(16)) : DpiSettings.scaling(428)
    height: _column.height + DpiSettings.scaling(48)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    header: null
    footer: null
    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundPrimary
    }

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    Column {
        id: _column

        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        width: _dialog.width - DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(20)

        Rectangle {
            width: parent.width
            height: DpiSettings.scaling(332)
            radius: DpiSettings.scaling(12)
            color: "#0A0A0A"

            Image {
                objectName: "paymentqr.logo"
                x: parent.width / 2 - width / 2
                y: DpiSettings.scaling(42)
                width: DpiSettings.scaling(60)
                height: DpiSettings.scaling(60)
                sourceSize: Qt.size(width, height)
                source: "qrc:/icons/payment/sbp.svg"
            }
        }

        Column {
            width: parent.width

            PaymentClientInfoDelegate {
                objectName: "paymentqr.total"
                fontTitleSize: DpiSettings.scaling(14)
                fontValueSize: DpiSettings.scaling(14)
                title: qsTr("Сумма к оплате")
                value: Utils.formatMoney(_dialog.totalMoney)
                currency: _dialog.currency
                currencyColor: Theme.colorTextDisable
                dividerVisible: _dialog.paymentBonuses > 0 && _dialog.discountValue > 0
            }

            PaymentClientInfoDelegate {
                objectName: "paymentqr.discount"
                visible: _dialog.discountValue > 0
                fontTitleSize: DpiSettings.scaling(14)
                fontValueSize: DpiSettings.scaling(14)
                title: qsTr("Скидка")
                value: Utils.formatMoney(_dialog.discountValue)
                currency: _dialog.currency
                currencyColor: Theme.colorTextDisable
                dividerVisible: _dialog.paymentBonuses > 0
            }

            PaymentClientInfoDelegate {
                objectName: "paymentqr.bonuses"
                visible: _dialog.paymentBonuses > 0
                fontTitleSize: DpiSettings.scaling(14)
                fontValueSize: DpiSettings.scaling(14)
                title: qsTr("Начислим бонусов")
                value: "+ " + _dialog.paymentBonuses
                valueColor: Theme.colorGreen
                dividerVisible: false
            }
        }
    }
}
