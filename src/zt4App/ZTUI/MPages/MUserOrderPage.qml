import QtQuick
import zt4App

// The current order after the menu, with a dish card beside it that nothing opens yet.
MBasePage {
    id: _page

    signal openClientPageClicked()
    signal paymentClicked()

    objectName: "muserorderpage"
    headerTitle: Utils.orderTitle(appCore && appCore.qmlEnv ? appCore.qmlEnv.orderNumber : 0)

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
