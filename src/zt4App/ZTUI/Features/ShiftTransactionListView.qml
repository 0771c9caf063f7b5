import QtQuick
import zt4App

// The current general shift's cash transactions, one expandable at a time, with the totals and the report.
Item {
    id: _view

    readonly property var typeModel: ({ "replenishment": qsTr("Приход"), "expense": qsTr("Расход") })
    readonly property var headerModel: [
        { "text": qsTr("Дата и время") },
        { "text": qsTr("Пользователь") },
        { "text": qsTr("Операция") },
        { "text": qsTr("Категория") },
        { "text": qsTr("Фискализация"), "alignment": "center" },
        { "text": qsTr("Сумма,%1").arg(currency), "alignment": "center" }
    ]
    property var model: []
    required property string currency
    property int totalReplenishment: 0
    property int totalExpense: 0
    property int totalFiscalExpense: 0
    property int totalNonFiscalExpense: 0
    property int totalFiscalReplenishment: 0
    property int totalNonFiscalReplenishment: 0

    Rectangle {
        id: _card

        width: parent.width
        height: parent.height - DpiSettings.scaling(88)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Column {
            id: _column

            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(12)
            width: parent.width - DpiSettings.scaling(48)
            height: parent.height - DpiSettings.scaling(24)

            ShiftTransactionListHeader {
                id: _header

                x: DpiSettings.scaling(8)
                width: _column.width - DpiSettings.scaling(40)
                model: _view.headerModel
            }

            ZTDivider {
                width: parent.width
            }

            ListView {
                id: _list

                objectName: "shifttransactionlist.list"
                width: parent.width
                height: _column.height - _header.height - 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                currentIndex: -1
                model: _view.model

                // A new model starts with every row collapsed.
                onModelChanged: currentIndex = -1

                delegate: ShiftTransactionDelegate {
                    required property int index
                    required property var createdAtRole
                    required property string firstNameRole
                    required property string lastNameRole
                    required property string typeRole
                    required property string categoryNameRole
                    required property bool isFiscalRole
                    required property int amountRole
                    required property string commentRole
                    required property string legalNameRole

                    width: ListView.view.width
                    date: Utils.formatDateTime(new Date(Number(createdAtRole) * 1000), "dd MMM hh:mm")
                    user: firstNameRole + " " + lastNameRole
                    operation: _view.typeModel[typeRole] ?? ""
                    category: categoryNameRole
                    isFiscal: isFiscalRole
                    amount: amountRole
                    comment: commentRole
                    legalName: legalNameRole

                    onArrowClicked: _list.currentIndex = _list.currentIndex === index ? -1 : index
                }
            }
        }
    }

    Footer {
        anchors.bottom: parent.bottom
        width: parent.width
        height: DpiSettings.scaling(104)
        color: Theme.colorBackgroundBasic

        Row {
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(26)
            width: DpiSettings.scaling(236)
            height: DpiSettings.scaling(38)
            spacing: DpiSettings.scaling(12)

            ZTTitleValueText {
                objectName: "shifttransactionlist.replenishment"
                title: qsTr("Итого внесено")
                value: "%1 %2".arg(Utils.formatMoney(_view.totalReplenishment)).arg(_view.currency)
                titlePixelSize: 12
                valuePixelSize: 14
            }

            ZTTitleValueText {
                objectName: "shifttransactionlist.expense"
                title: qsTr("Итого изъято")
                value: "%1 %2".arg(Utils.formatMoney(_view.totalExpense)).arg(_view.currency)
                titlePixelSize: 12
                valuePixelSize: 14
                valueWeight: Font.DemiBold
            }
        }

        TextButton {
            objectName: "shifttransactionlist.report"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            size: "l"
            type: "secondary"
            text: qsTr("Отчёт")
            onClicked: _report.open()
        }
    }

    ShiftTransactionReportDialog {
        id: _report

        objectName: "shifttransactionlist.reportDialog"
        currency: _view.currency
        totalFiscalExpense: _view.totalFiscalExpense
        totalNonFiscalExpense: _view.totalNonFiscalExpense
        totalFiscalReplenishment: _view.totalFiscalReplenishment
        totalNonFiscalReplenishment: _view.totalNonFiscalReplenishment

        onAccepted: close()
    }
}
