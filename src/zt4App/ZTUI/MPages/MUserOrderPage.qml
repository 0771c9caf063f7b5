import QtQuick
import zt4App

// The current order after the menu: a sample for now, with the sample dish's card beside it.
MBasePage {
    id: _page

    signal openClientPageClicked()
    signal paymentClicked()

    objectName: "muserorderpage"
    headerTitle: qsTr("Заказы #%1").arg(3215)

    MMenuInfoDrawer {
        objectName: "muserorderpage.drawer"
        name: qsTr("Блинчики")
        // The sample pictogram lies on a server of its own: its address is a setting, none by default.
        icon: UiSettings.sampleDishIcon
        iconColor: Theme.colorOrange
        price: 17639
        oldPrice: 500
        currency: appCore && appCore.qmlEnv ? appCore.qmlEnv.currency : ""
    }
}
