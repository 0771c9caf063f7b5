import QtQuick
import QtQuick.Controls
import zt4App

// The finance page: cash transactions of the shift are recorded and listed, and cash drawers are
// opened. The side menu offers what the user's rights allow; "create_transaction_action" takes the
// transaction form over by its name while the form is shown.
Rectangle {
    id: _financePage

    readonly property var controller: appCore.financePage
    readonly property string headerTitle: qsTr("Финансы")
    readonly property var settingsWidgetModel: [
        {
            "title": qsTr("Финансы"),
            "type": "finance",
            "visible": true,
            "model": [
                {
                    "type": "create_transaction",
                    "visible": true,
                    "image": "qrc:/icons/receipt-white.svg",
                    "action": "new_shift_transaction",
                    "backgroundImageColor": Theme.colorBrand,
                    "text": qsTr("Создать транзакцию")
                },
                {
                    "type": "transaction_list",
                    "visible": true,
                    "image": "qrc:/icons/hamburger-arrow-white.svg",
                    "action": "shift_transaction_list",
                    "backgroundImageColor": Theme.colorBrand,
                    "text": qsTr("Список транзакций")
                },
                {
                    "type": "open_cash_box",
                    "visible": true,
                    "image": "qrc:/icons/cashier-white.svg",
                    "action": "open_cashbox",
                    "backgroundImageColor": Theme.colorBrand,
                    "text": qsTr("Денежный ящик")
                }
            ]
        }
    ]
    // The action of the view shown on the right; empty shows nothing.
    property string current: ""

    // The menu as the user's rights allow it: creating and listing transactions each need their
    // right; the cash drawers are always offered.
    function filterModel(originalModel, createTransaction, viewTransaction) {
        return originalModel.map(function (section) {
            const items = section.type !== "finance" ? section.model : section.model.filter(function (item) {
                if (item.type === "create_transaction")
                    return createTransaction
                if (item.type === "transaction_list")
                    return viewTransaction
                return true
            })
            return { "type": section.type, "title": section.title, "model": items }
        })
    }

    function activate() {
        const create = !!controller && controller.userAccessCreateTransaction
        const view = !!controller && controller.userViewTransaction
        _side.model = filterModel(settingsWidgetModel, create, view)
        if (controller)
            controller.enabled()
    }

    function deactivate() {
        _side.reset()
        current = ""
        if (controller)
            controller.disabled()
    }

    function openDrawer(view, row) {
        view.enabled = false
        appCore.cashdrawService.open(row, function (failure) {
            view.enabled = true
            if (failure)
                Utils.showErrorDialog(_financePage, qsTr("Не удалось открыть денежный ящик"), "").objectName
                        = "financepage.error_dialog"
            else
                Utils.showSuccessDialog(_financePage, qsTr("Денежный ящик открыт"), "").objectName
                        = "financepage.success_dialog"
        })
    }

    objectName: "financepage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: activate()
    StackView.onDeactivating: deactivate()

    Row {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(88)
        width: parent.width - DpiSettings.scaling(16)
        height: parent.height - DpiSettings.scaling(96)
        spacing: DpiSettings.scaling(16)

        SettingsWidget {
            id: _side

            objectName: "financepage.sidebar"
            width: DpiSettings.sideBarScaling(356)
            height: parent.height
            onClicked: action => _financePage.current = action
        }

        Loader {
            id: _content

            objectName: "financepage.content"
            width: parent.width - _side.width - parent.spacing
            height: parent.height
            sourceComponent: _financePage.current === "new_shift_transaction" ? _transaction
                           : _financePage.current === "shift_transaction_list" ? _transactions
                           : _financePage.current === "open_cashbox" ? _drawers : null

            // The action takes the new form over; it ends with the form's closeClicked.
            onLoaded: {
                if (item.objectName === "financepage.shifttransaction")
                    appCore.runAction("create_transaction_action", {})
            }
        }
    }

    Component {
        id: _transaction

        ShiftTransactionView {
            objectName: "financepage.shifttransaction"
            enabledCategory: _financePage.controller.enabledFinanceModule
            // The moment the form was made, not the moment of saving.
            timestamp: Date.now() / 1000
            currency: appCore.qmlEnv.currency
            categoryModel: _financePage.controller.financeCategoryViewModel
            legalEntityModel: _financePage.controller.legalEntityModel
            paymentTypeModel: _financePage.controller.filterPaymentTypeViewModel
            onChangeOperation: value => {
                if (value === "expense")
                    _financePage.controller.financeCategoryViewModel.filterByExpense()
                else
                    _financePage.controller.financeCategoryViewModel.filterByReplenishment()
            }
            // Later: the action hears the same signal and must finish with the form still there.
            onCloseClicked: Qt.callLater(function () { _financePage.current = "" })
        }
    }

    Component {
        id: _transactions

        ShiftTransactionListView {
            readonly property var transactions: _financePage.controller.shiftTransactionViewModel

            objectName: "financepage.transactionlist"
            model: transactions
            currency: appCore.qmlEnv.currency
            totalExpense: transactions.totalExpense
            totalReplenishment: transactions.totalReplenishment
            totalFiscalExpense: transactions.fiscalExpense
            totalNonFiscalExpense: transactions.nonFiscalExpense
            totalFiscalReplenishment: transactions.fiscalReplenishment
            totalNonFiscalReplenishment: transactions.nonFiscalReplenishment
        }
    }

    Component {
        id: _drawers

        CashdrawView {
            id: _drawerView

            objectName: "financepage.cashdraw"
            model: appCore.cashdrawService.model
            onOpenClicked: row => _financePage.openDrawer(_drawerView, row)
        }
    }
}
