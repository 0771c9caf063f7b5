import QtQuick
import QtQuick.Controls
import zt4App

// The portrait payment of the current order: what the order holds and how it is paid.
MBasePage {
    id: _page

    // The current order's total, 0 without one.
    readonly property int totalMoney: appCore && appCore.menuPage ? appCore.menuPage.totalAmount || 0 : 0
    property int oddMoney: 0
    // Cash may take more than is due; its "no limit" is the cap a row's amount can hold.
    readonly property var paymentTypeModel: [
        { "type": "cash", "title": "Наличные", "icon": "qrc:/icons/payment/cash.svg", "value": 0,
          "overflow": true, "maxValue": 100000000, "availableFiskal": true, "enableFiskal": true },
        { "type": "cart", "title": "Карта", "icon": "qrc:/icons/payment/card.svg", "value": 0,
          "overflow": false, "maxValue": totalMoney, "availableFiskal": true, "enableFiskal": true },
        { "type": "bonuse", "title": "Бонусы", "icon": "qrc:/icons/payment/bonuse.svg", "value": 0,
          "overflow": false, "maxValue": 204000, "availableFiskal": false, "enableFiskal": false },
        { "type": "qr", "title": "Qr", "icon": "qrc:/icons/payment/qr2.svg", "value": 0,
          "overflow": false, "maxValue": totalMoney, "availableFiskal": true, "enableFiskal": false },
        { "type": "sbp", "title": "Перевод", "icon": "qrc:/icons/payment/sbp.svg", "value": 0,
          "overflow": false, "maxValue": totalMoney, "availableFiskal": false, "enableFiskal": false }
    ]

    headerTitle: Utils.orderTitle(appCore && appCore.qmlEnv ? appCore.qmlEnv.orderNumber : 0)

    content: Item {
        id: _body

        anchors.fill: parent

        Rectangle {
            width: _body.width
            height: _body.height + DpiSettings.scaling(68)
            color: Theme.colorBackgroundMain
        }

        ZTToolBar {
            id: _tabs

            objectName: "mpaymentpage.tabs"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: _body.width - DpiSettings.scaling(16)
            toolbarWidth: width
            model: [qsTr("О заказе"), qsTr("Способы оплаты")]
        }

        // Ends at the page's bottom: below it the main page keeps its navigation bar.
        SwipeView {
            id: _panels

            objectName: "mpaymentpage.panels"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(68)
            width: _body.width - DpiSettings.scaling(16)
            height: Math.max(0, _body.height - y)
            spacing: DpiSettings.scaling(8)
            clip: true
            interactive: false
            currentIndex: _tabs.currentIndex

            MPaymentInfoWidget {
                objectName: "mpaymentpage.info"
                currency: appCore.qmlEnv.currency
                clientfullname: qsTr("Имя клиента")
                clientBonuses: 2040
                discountName: "Бонусная (15%)"
                discountValue: 256900
                paymentBonuses: 280
                orderModel: 50
            }

            MPaymentTypeWidget {
                objectName: "mpaymentpage.types"
                totalMoney: _page.totalMoney
                oddMoney: _page.oddMoney
                model: _page.paymentTypeModel
                currency: appCore.qmlEnv.currency
            }
        }
    }
}
