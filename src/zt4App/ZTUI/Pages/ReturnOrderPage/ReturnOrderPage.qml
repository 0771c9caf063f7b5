import QtQuick
import QtQuick.Controls
import zt4App

// The return page of a paid order: the receipts that still have something to return, the items of
// the chosen one with the operator's ticks, the amount to return and "Вернуть". The return action
// drives the page by its names from there on; Main leaves the page on returnFinished.
Rectangle {
    id: _returnPage

    readonly property var controller: appCore.returnOrderPage
    readonly property var items: controller ? controller.receiptItemViewModel : null
    readonly property string headerTitle: qsTr("Возврат")
    readonly property var taxationLabels: {
        "osn": qsTr("ОСН"),
        "usn_income": qsTr("УСН"),
        "usn_income_outcome": qsTr("УСН 'доходы минус расходы'"),
        "esn": qsTr("ЕСН"),
        "patent": qsTr("ПСН")
    }
    // The receipt the operator chose; empty means the controller's first one.
    property string currentReceiptUuid: ""

    signal returnFinished

    function receiptTitle(name, taxation) {
        const label = taxationLabels[taxation]
        return label ? qsTr("%1 (%2) ").arg(name).arg(label) : name
    }

    function chooseReceipt(uuid) {
        currentReceiptUuid = uuid
        if (controller)
            controller.filterByReceiptUuid(uuid)
    }

    function returnItems() {
        if (!controller)
            return
        appCore.runAction("return_payment", {
                              "receipt_uuid": currentReceiptUuid !== "" ? currentReceiptUuid
                                                                        : controller.firstReceiptUuid()
                          })
    }

    objectName: "returnorderpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        if (controller)
            controller.enabled()
    }
    StackView.onDeactivating: {
        currentReceiptUuid = ""
        if (controller)
            controller.disabled()
    }

    Item {
        id: _content

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(92)
        width: _returnPage.width - DpiSettings.scaling(16)
        height: _returnPage.height - y

        Rectangle {
            id: _info

            objectName: "returnorderpage.infowidget"
            width: DpiSettings.sideBarScaling(356)
            height: _content.height - DpiSettings.scaling(8)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _column

                x: DpiSettings.scaling(16)
                y: DpiSettings.scaling(16)
                width: _info.width - DpiSettings.scaling(32)
                spacing: DpiSettings.scaling(16)

                Text {
                    objectName: "returnorderpage.order_number"
                    width: _column.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: DpiSettings.fontScaling(18)
                    font.bold: true
                    color: Theme.colorBrand
                    text: qsTr("Заказ № %1").arg(appCore.qmlEnv ? appCore.qmlEnv.orderNumber : "")
                }

                // One chip per receipt, shown only when there is a choice.
                Flickable {
                    objectName: "returnorderpage.receipts"
                    width: _column.width
                    height: DpiSettings.scaling(40)
                    visible: _receipts.count > 1
                    contentWidth: _chipRow.width
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true

                    Row {
                        id: _chipRow

                        height: parent.height
                        spacing: DpiSettings.scaling(8)

                        Repeater {
                            id: _receipts

                            model: _returnPage.controller ? _returnPage.controller.receiptViewModel : null

                            ZTChip {
                                required property var model

                                objectName: "returnorderpage.receipt." + model.uuidRole
                                height: _chipRow.height
                                isCurrentItem: model.checkedRole
                                statusName: _returnPage.receiptTitle(model.nameRole, model.taxationRole)
                                count: -1
                                color: "transparent"
                                onClicked: {
                                    model.checkedRole = true
                                    if (_returnPage.items)
                                        _returnPage.items.fullChecked(true)
                                    _returnPage.chooseReceipt(model.uuidRole)
                                }
                            }
                        }
                    }
                }

                Row {
                    spacing: DpiSettings.scaling(8)

                    CheckBox {
                        objectName: "returnorderpage.all"
                        anchors.verticalCenter: parent.verticalCenter
                        checked: !!_returnPage.controller && _returnPage.controller.isFullChecked
                        onToggled: {
                            if (_returnPage.items)
                                _returnPage.items.fullChecked(checked)
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        font.pixelSize: DpiSettings.fontScaling(16)
                        color: Theme.colorTextPrimary
                        text: qsTr("Все товары")
                    }
                }
            }

            ListView {
                id: _list

                objectName: "returnorderpage.items"
                x: _column.x
                y: _column.y + _column.height + DpiSettings.scaling(8)
                width: _column.width
                height: _info.height - y - DpiSettings.scaling(16)
                clip: true
                spacing: DpiSettings.scaling(4)
                model: _returnPage.items

                delegate: Rectangle {
                    id: _row

                    required property var model
                    required property int index
                    required property string name
                    required property real quantity
                    required property real baseQuantity
                    required property int price
                    required property int total
                    required property bool isBulk
                    required property bool isCheck
                    required property string measurement

                    objectName: "returnorderpage.item." + index
                    width: ListView.view ? ListView.view.width : 0
                    height: DpiSettings.scaling(56)
                    radius: DpiSettings.scaling(8)
                    color: Theme.colorBackgroundPrimary

                    CheckBox {
                        id: _check

                        objectName: "returnorderpage.item." + _row.index + ".check"
                        x: DpiSettings.scaling(4)
                        anchors.verticalCenter: parent.verticalCenter
                        checked: _row.isCheck
                        onToggled: _row.model.isCheck = checked
                    }
                    Column {
                        x: _check.x + _check.width + DpiSettings.scaling(4)
                        anchors.verticalCenter: parent.verticalCenter
                        width: _row.width - x - _amount.width - DpiSettings.scaling(16)

                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            font.pixelSize: DpiSettings.fontScaling(16)
                            color: Theme.colorTextPrimary
                            text: _row.name
                        }
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            font.pixelSize: DpiSettings.fontScaling(12)
                            color: Theme.colorTextSecondary
                            // Weighed goods go back whole.
                            text: _row.isBulk
                                  ? qsTr("%1 %2").arg(String(Number(_row.baseQuantity.toFixed(3))).replace(".", ",")).arg(_row.measurement)
                                  : qsTr("%1 из %2").arg(_row.quantity).arg(_row.baseQuantity)
                        }
                    }
                    Text {
                        id: _amount

                        x: _row.width - width - DpiSettings.scaling(12)
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        font.pixelSize: DpiSettings.fontScaling(16)
                        font.bold: true
                        color: Theme.colorTextPrimary
                        text: qsTr("%1 %2").arg(Utils.formatMoney(_row.isBulk ? _row.total : Math.round(_row.price * _row.quantity)))
                                           .arg(appCore.qmlEnv ? appCore.qmlEnv.currency : "")
                    }
                }
            }
        }

        Rectangle {
            id: _side

            objectName: "returnorderpage.side"
            x: _content.width - width
            width: DpiSettings.sideBarScaling(356)
            height: _content.height - DpiSettings.scaling(8)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Rectangle {
                id: _amountPanel

                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(8)
                width: _side.width - DpiSettings.scaling(16)
                height: DpiSettings.scaling(104)
                radius: DpiSettings.scaling(8)
                color: Theme.colorBackgroundPrimary

                Text {
                    x: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(26)
                    textFormat: Text.PlainText
                    color: Theme.colorTextDisable
                    text: qsTr("Сумма к возврату")
                }
                Row {
                    x: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(46)
                    spacing: DpiSettings.scaling(4)

                    Text {
                        id: _total

                        objectName: "returnorderpage.amount"
                        font.pixelSize: DpiSettings.fontScaling(24, true)
                        font.bold: true
                        color: Theme.colorBrand
                        textFormat: Text.PlainText
                        text: Utils.formatMoney(_returnPage.controller ? _returnPage.controller.receiptAmount : 0)
                    }
                    Text {
                        anchors.baseline: _total.baseline
                        font.pixelSize: DpiSettings.fontScaling(14)
                        color: Theme.colorTextDisable
                        textFormat: Text.PlainText
                        text: appCore.qmlEnv ? appCore.qmlEnv.currency : ""
                    }
                }
            }

            TextButton {
                objectName: "returnorderpage.return_button"
                x: DpiSettings.scaling(8)
                y: _side.height - height - DpiSettings.scaling(8)
                width: _side.width - DpiSettings.scaling(16)
                type: "secondary"
                size: "l"
                text: qsTr("Вернуть")
                onClicked: _returnPage.returnItems()
            }
        }
    }

    ZTWaiter {
        objectName: "returnorderpage.waiter"
        anchors.centerIn: parent
        width: DpiSettings.scaling(120)
        height: width
        visible: false
    }
}
