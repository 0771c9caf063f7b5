import QtQuick
import zt4App

// The shift's cash transactions for the portrait layout, one unfolding at a time, with the totals
// put in and taken out and the fiscal report.
Item {
    id: _view

    property var model: []
    required property string currency
    property int totalReplenishment: 0
    property int totalExpense: 0
    property int totalFiscalExpense: 0
    property int totalNonFiscalExpense: 0
    property int totalFiscalReplenishment: 0
    property int totalNonFiscalReplenishment: 0
    readonly property var operationModel: ({ "replenishment": qsTr("Приход"), "expense": qsTr("Расход") })
    readonly property var categoryModel: ({
        "nocategory": qsTr("Без категории"),
        "sales_income": qsTr("Доходы от продаж"),
        "sales_return": qsTr("Возврат от продаж")
    })
    readonly property var headerModel: [
        { "text": qsTr("Дата и время") },
        { "text": qsTr("Операция") },
        { "text": qsTr("Сумма,%1").arg(currency) }
    ]

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundPrimary
    }

    Column {
        id: _column

        y: DpiSettings.scaling(12)
        width: _view.width
        height: Math.max(0, _view.height - y - DpiSettings.scaling(72))

        ShiftTransactionListHeader {
            id: _header

            x: DpiSettings.scaling(8)
            width: _view.width - DpiSettings.scaling(40)
            height: DpiSettings.scaling(58)
            model: _view.headerModel
        }

        ZTDivider {
            width: _column.width
        }

        ListView {
            id: _list

            objectName: "mshifttransactionlist.list"
            width: _column.width
            height: Math.max(0, _column.height - _header.height - 1)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            model: _view.model

            // A new model starts with every row collapsed.
            onModelChanged: currentIndex = -1

            delegate: MShiftTransactionDelegate {
                required property int index
                required property var createdAtRole
                required property string firstNameRole
                required property string lastNameRole
                required property string typeRole
                required property string categoryNameRole
                required property bool isFiscalRole
                required property int amountRole
                required property string commentRole

                width: ListView.view.width
                date: Utils.formatDateTime(new Date(Number(createdAtRole) * 1000), "dd MMM hh:mm")
                user: firstNameRole + " " + lastNameRole
                operation: _view.operationModel[typeRole] ?? ""
                // The back office names its finance categories itself.
                category: categoryNameRole
                isFiscal: isFiscalRole
                amount: amountRole
                comment: commentRole
                onArrowClicked: _list.currentIndex = _list.currentIndex === index ? -1 : index
            }
        }
    }

    Item {
        objectName: "mshifttransactionlist.footer"
        y: _view.height - height
        width: _view.width
        height: DpiSettings.scaling(72)

        Row {
            x: DpiSettings.scaling(8)
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(236)
            height: DpiSettings.scaling(38)
            spacing: DpiSettings.scaling(12)

            ZTTitleValueText {
                objectName: "mshifttransactionlist.replenishment"
                width: DpiSettings.scaling(112)
                title: qsTr("Итого внесено")
                value: "%1 %2".arg(Utils.formatMoney(_view.totalReplenishment)).arg(_view.currency)
                titlePixelSize: 12
                valuePixelSize: 14
            }

            ZTTitleValueText {
                objectName: "mshifttransactionlist.expense"
                width: DpiSettings.scaling(112)
                title: qsTr("Итого изъято")
                value: "%1 %2".arg(Utils.formatMoney(_view.totalExpense)).arg(_view.currency)
                titlePixelSize: 12
                valuePixelSize: 14
                valueWeight: Font.DemiBold
            }
        }

        TextButton {
            objectName: "mshifttransactionlist.report"
            x: parent.width - width - DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            size: "s"
            type: "secondary"
            text: qsTr("Отчёт")
            onClicked: _report.open()
        }
    }

    ShiftTransactionReportDialog {
        id: _report

        objectName: "mshifttransactionlist.reportDialog"
        width: DpiSettings.scaling(359)
        currency: _view.currency
        totalFiscalExpense: _view.totalFiscalExpense
        totalNonFiscalExpense: _view.totalNonFiscalExpense
        totalFiscalReplenishment: _view.totalFiscalReplenishment
        totalNonFiscalReplenishment: _view.totalNonFiscalReplenishment
        onAccepted: close()
    }
}
