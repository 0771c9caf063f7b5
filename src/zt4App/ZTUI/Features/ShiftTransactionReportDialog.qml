import QtQuick
import QtQuick.Controls
import zt4App

// The shift's deposits, withdrawals and balance, fiscal and non-fiscal apart, and their overall balance.
// "ОК" only reports accepted: the view that holds the dialog closes it.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property int totalFiscalExpense: 0
    property int totalNonFiscalExpense: 0
    property int totalFiscalReplenishment: 0
    property int totalNonFiscalReplenishment: 0
    readonly property var fiscalTransactionsModel: [
        { "text": qsTr("Внесено"), "amount": totalFiscalReplenishment },
        { "text": qsTr("Изъято"), "amount": totalFiscalExpense },
        { "text": qsTr("Остаток"), "amount": totalFiscalReplenishment - totalFiscalExpense }
    ]
    readonly property var nonFiscalTransactionsModel: [
        { "text": qsTr("Внесено"), "amount": totalNonFiscalReplenishment },
        { "text": qsTr("Изъято"), "amount": totalNonFiscalExpense },
        { "text": qsTr("Остаток"), "amount": totalNonFiscalReplenishment - totalNonFiscalExpense }
    ]
    required property string currency

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: DpiSettings.scaling(520)
    height: _content.height
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    background: Item {}
    header: null
    footer: null

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    component GroupTitle: Text {
        width: parent.width
        height: DpiSettings.scaling(44)
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
    }

    component GroupRows: ListView {
        width: parent.width
        height: contentHeight
        interactive: false
        delegate: ShiftTransactionReportDelegate {
            required property var modelData

            width: ListView.view.width
            height: DpiSettings.scaling(40)
            text: modelData.text
            amount: String(modelData.amount)
            currency: _dialog.currency
        }
    }

    Column {
        id: _content

        width: parent.width

        Rectangle {
            width: parent.width
            height: DpiSettings.scaling(454)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(40)

                GroupTitle {
                    text: qsTr("Фискальные транзакции")
                }

                GroupRows {
                    objectName: "shifttransactionreport.fiscal"
                    model: _dialog.fiscalTransactionsModel
                }

                ZTDivider {
                    width: parent.width
                    height: DpiSettings.scaling(16)
                }

                GroupTitle {
                    text: qsTr("Нефискальные транзакции")
                }

                GroupRows {
                    objectName: "shifttransactionreport.nonfiscal"
                    model: _dialog.nonFiscalTransactionsModel
                }

                ZTDivider {
                    width: parent.width
                    height: DpiSettings.scaling(33)
                }

                Item {
                    width: parent.width
                    height: DpiSettings.scaling(44)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                        text: qsTr("Итого:")
                    }

                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter

                        Text {
                            objectName: "shifttransactionreport.total"
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: Theme.colorTextPrimary
                            textFormat: Text.PlainText
                            text: Utils.formatMoney(_dialog.totalFiscalReplenishment + _dialog.totalNonFiscalReplenishment
                                                    - _dialog.totalFiscalExpense - _dialog.totalNonFiscalExpense)
                        }

                        Text {
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: Theme.colorTextSecondary
                            textFormat: Text.PlainText
                            text: " " + _dialog.currency
                        }
                    }
                }
            }
        }

        Footer {
            width: parent.width
            height: DpiSettings.scaling(88)
            color: Theme.colorBackgroundBasic

            TextButton {
                objectName: "shifttransactionreport.ok"
                x: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - DpiSettings.scaling(48)
                size: "s"
                type: "secondary"
                text: qsTr("ОК")
                onClicked: _dialog.accepted()
            }
        }
    }
}
