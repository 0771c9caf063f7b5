import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import zt4App

// The orders page: the orders of the shift on the left, the hall's tables on the right.
Rectangle {
    id: _ordersPage

    readonly property string headerTitle: qsTr("Заказы")
    readonly property var controller: appCore.orderPage

    signal orderClicked
    signal returnOrderClicked

    objectName: "orderpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        if (controller) {
            controller.enabled()
            controller.filterByFirstHall()
        }
    }
    StackView.onDeactivating: if (controller) controller.disabled()

    RowLayout {
        anchors.fill: parent
        anchors.margins: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(16)

        ColumnLayout {
            Layout.preferredWidth: DpiSettings.scaling(420)
            Layout.fillHeight: true
            spacing: DpiSettings.scaling(8)

            RowLayout {
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Заказы")
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.fontScaling(22)
                    font.weight: Font.Bold
                }
                TextButton {
                    objectName: "orderpage.new_order"
                    size: "s"
                    text: qsTr("Новый заказ")
                    visible: !!_ordersPage.controller && _ordersPage.controller.userAccessCreateOrder
                    onClicked: appCore.runAction("create_order_clicked")
                }
            }

            ListView {
                id: _orders

                objectName: "orderpage.orders"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: DpiSettings.scaling(8)
                model: _ordersPage.controller ? _ordersPage.controller.filterOrderViewModel : null

                delegate: Rectangle {
                    id: _order

                    required property string orderUuid
                    required property int orderNumber
                    required property string tableName
                    required property string hallName
                    required property string statusTitle
                    required property int totalAmount
                    required property bool isPaid

                    width: ListView.view.width
                    height: DpiSettings.scaling(64)
                    radius: DpiSettings.scaling(12)
                    color: Theme.colorBackgroundPrimary

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: DpiSettings.scaling(12)

                        Column {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                text: qsTr("Заказ №%1").arg(_order.orderNumber)
                                color: Theme.colorTextPrimary
                                font.weight: Font.Bold
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: [_order.hallName, _order.tableName, _order.statusTitle].filter(function (t) { return t !== "" }).join(" · ")
                                color: Theme.colorTextSecondary
                            }
                        }
                        Text {
                            text: moneyFormatter.formatMoney(_order.totalAmount) + " " + appCore.qmlEnv.currency
                                  + (_order.isPaid ? " ✓" : "")
                            color: Theme.colorTextPrimary
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: appCore.runAction("open_order_clicked", {"order_uuid": _order.orderUuid})
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: DpiSettings.scaling(8)

            Row {
                spacing: DpiSettings.scaling(8)

                Repeater {
                    objectName: "orderpage.halls"
                    model: _ordersPage.controller ? _ordersPage.controller.hallViewModel : null

                    TextButton {
                        required property int idRole
                        required property string textRole

                        size: "s"
                        type: "secondary"
                        text: textRole
                        onClicked: _ordersPage.controller.tableViewModel.filterByHallId(idRole)
                    }
                }
            }

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: _plan.childrenRect.width + DpiSettings.scaling(40)
                contentHeight: _plan.childrenRect.height + DpiSettings.scaling(40)

                Item {
                    id: _plan

                    Repeater {
                        objectName: "orderpage.tables"
                        model: _ordersPage.controller ? _ordersPage.controller.tableViewModel : null

                        Rectangle {
                            id: _table

                            required property int idRole
                            required property string nameRole
                            required property double xRole
                            required property double yRole
                            required property double widthRole
                            required property double heightRole
                            required property string shapeRole
                            required property bool statusRole

                            objectName: "orderpage.table." + idRole
                            x: DpiSettings.scaling(xRole)
                            y: DpiSettings.scaling(yRole)
                            width: DpiSettings.scaling(widthRole)
                            height: DpiSettings.scaling(heightRole)
                            radius: shapeRole === "circle" ? width / 2 : DpiSettings.scaling(12)
                            color: statusRole ? Theme.colorBrand : Theme.colorBackgroundPrimary

                            Text {
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: _table.nameRole
                                color: _table.statusRole ? Theme.colorTextButton : Theme.colorTextPrimary
                                font.pixelSize: DpiSettings.fontScaling(20)
                                font.weight: Font.Bold
                            }

                            MouseArea {
                                anchors.fill: parent
                                onClicked: appCore.runAction("create_order_clicked", {"table_id": _table.idRole})
                            }
                        }
                    }
                }
            }
        }
    }

    StatusDialog {
        id: _statusDialog

        objectName: "orderpage.status_dialog"
        visibleCancel: false
        onAccepted: close()
        onRejected: close()
    }
}
