import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import zt4App

// The menu page: categories and dishes on the left, the order's lines and its total on the right.
Rectangle {
    id: _menuPage

    readonly property string headerTitle: qsTr("Меню")
    readonly property var controller: appCore.menuPage
    readonly property bool accessEditOrder: !!controller && controller.accessEditOrder

    signal paymentClicked
    signal ordersEnded
    signal clientPageClicked

    // Leaving the page ends whatever an action waits for, so no dish lands in another order.
    function rejectDialogs() {
        const dialogs = [_recipeDialog, _modifDialog, _bulkDialog, _scanDialog, _kegDialog, _causeDialog]
        for (let i = 0; i < dialogs.length; ++i) {
            if (dialogs[i].opened || dialogs[i].visible)
                dialogs[i].reject()
        }
    }

    objectName: "menupage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: if (controller) controller.enabled()
    StackView.onDeactivating: {
        rejectDialogs()
        if (controller)
            controller.disabled()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(16)

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: DpiSettings.scaling(8)

            RowLayout {
                Layout.fillWidth: true

                TextButton {
                    objectName: "menupage.back"
                    size: "s"
                    type: "clear"
                    text: qsTr("К заказам")
                    onClicked: _menuPage.ordersEnded()
                }
                TextButton {
                    size: "s"
                    type: "secondary"
                    text: qsTr("Все")
                    visible: !!_menuPage.controller && _menuPage.controller.pathLength > 0
                    onClicked: _menuPage.controller.resetFilterCaterogory()
                }
                Flickable {
                    Layout.fillWidth: true
                    Layout.preferredHeight: DpiSettings.scaling(44)
                    contentWidth: _categories.width
                    clip: true

                    Row {
                        id: _categories

                        spacing: DpiSettings.scaling(8)

                        Repeater {
                            objectName: "menupage.categories"
                            model: _menuPage.controller ? _menuPage.controller.menuCategoriesModel : null

                            TextButton {
                                required property int index
                                required property int idRole
                                required property int parentIdRole
                                required property string nameRole

                                size: "s"
                                type: "secondary"
                                text: nameRole
                                onClicked: _menuPage.controller.filterCategory(idRole, parentIdRole, index)
                            }
                        }
                    }
                }
            }

            GridView {
                id: _grid

                objectName: "menupage.menu_view"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                cellWidth: DpiSettings.scaling(180)
                cellHeight: DpiSettings.scaling(132)
                model: _menuPage.controller ? _menuPage.controller.filterMenuModel : null

                delegate: Item {
                    id: _tile

                    required property int menuId
                    required property string name
                    required property int price
                    required property string measurement
                    required property bool isBulk
                    required property bool isMod
                    required property bool isKeg
                    required property bool isMark
                    required property bool isStrongAlcohol
                    required property int countRecipe
                    required property int count
                    required property string saleSpecification
                    required property int paymentObjectCode
                    readonly property bool simple: !isBulk && !isMod && !isKeg && !isMark && !isStrongAlcohol && countRecipe <= 1

                    objectName: "menupage.menu." + menuId
                    width: _grid.cellWidth
                    height: _grid.cellHeight

                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: DpiSettings.scaling(4)
                        radius: DpiSettings.scaling(12)
                        color: Theme.colorBackgroundPrimary

                        Column {
                            anchors.fill: parent
                            anchors.margins: DpiSettings.scaling(10)
                            spacing: DpiSettings.scaling(4)

                            Text {
                                width: parent.width
                                height: DpiSettings.scaling(40)
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: _tile.name
                                color: Theme.colorTextPrimary
                                font.weight: Font.DemiBold
                            }
                            Text {
                                text: moneyFormatter.formatMoney(_tile.price) + " " + appCore.qmlEnv.currency
                                color: Theme.colorTextSecondary
                            }
                            Row {
                                spacing: DpiSettings.scaling(8)

                                TextButton {
                                    objectName: "menupage.menu." + _tile.menuId + ".add"
                                    size: "s"
                                    text: "+"
                                    visible: !(_tile.count > 0 && _tile.simple)
                                    onClicked: appCore.runAction("create_receipt_item_clicked", {
                                        "menu_id": _tile.menuId,
                                        "measurement": _tile.measurement,
                                        "is_bulk": _tile.isBulk,
                                        "is_mod": _tile.isMod,
                                        "sale_specification": _tile.saleSpecification,
                                        "payment_object": _tile.paymentObjectCode
                                    })
                                }
                                TextButton {
                                    objectName: "menupage.menu." + _tile.menuId + ".minus"
                                    size: "s"
                                    type: "secondary"
                                    text: "−"
                                    visible: _tile.count > 0 && _tile.simple
                                    onClicked: appCore.runAction("decrease_menu_clicked", {"menu_id": _tile.menuId, "qty": _tile.count - 1})
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: _tile.count
                                    visible: _tile.count > 0 && _tile.simple
                                    color: Theme.colorTextPrimary
                                }
                                TextButton {
                                    objectName: "menupage.menu." + _tile.menuId + ".plus"
                                    size: "s"
                                    type: "secondary"
                                    text: "+"
                                    visible: _tile.count > 0 && _tile.simple
                                    onClicked: appCore.runAction("increase_menu_clicked", {"menu_id": _tile.menuId, "qty": _tile.count + 1})
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            id: _orderItemWidget

            function disableWidget() {
                _orderBlocker.visible = true
            }
            function enableWidget() {
                _orderBlocker.visible = false
            }

            objectName: "menupage.order_item_widget"
            Layout.preferredWidth: DpiSettings.scaling(400)
            Layout.fillHeight: true
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: DpiSettings.scaling(12)

                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Заказ №%1").arg(appCore.qmlEnv.orderNumber)
                          + (appCore.qmlEnv.tableName !== "" ? " · " + appCore.qmlEnv.tableName : "")
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.fontScaling(20)
                    font.weight: Font.Bold
                }

                ListView {
                    objectName: "menupage.receipt_items"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: _menuPage.controller ? _menuPage.controller.receiptItemViewModel : null

                    delegate: ItemDelegate {
                        id: _line

                        required property string uuid
                        required property string name
                        required property real quantity
                        required property int total
                        required property bool isBulk

                        width: ListView.view.width
                        contentItem: RowLayout {
                            Text {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: _line.name
                                color: Theme.colorTextPrimary
                            }
                            Text {
                                text: "× " + _line.quantity
                                color: Theme.colorTextSecondary
                            }
                            Text {
                                text: moneyFormatter.formatMoney(_line.total)
                                color: Theme.colorTextPrimary
                            }
                        }
                        onClicked: {
                            _infoDialog.uuid = _line.uuid
                            _infoDialog.name = _line.name
                            _infoDialog.quantity = _line.quantity
                            _infoDialog.isBulk = _line.isBulk
                            _infoDialog.open()
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Итого")
                        color: Theme.colorTextPrimary
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "menupage.total"
                        text: moneyFormatter.formatMoney(_menuPage.controller ? _menuPage.controller.totalAmount : 0)
                              + " " + appCore.qmlEnv.currency
                        color: Theme.colorTextPrimary
                        font.weight: Font.Bold
                    }
                }

                TextButton {
                    objectName: "menupage.pay"
                    Layout.fillWidth: true
                    text: qsTr("К оплате")
                    enabled: !appCore.qmlEnv.orderIsPaid && !!_menuPage.controller && _menuPage.controller.userAccessPaymentOrder
                    onClicked: appCore.runAction("payment_clicked", {})
                }
            }

            MouseArea {
                id: _orderBlocker

                anchors.fill: parent
                visible: false
            }
        }
    }

    RecipeDialog {
        id: _recipeDialog

        objectName: "menupage.recipe_dialog"
        model: _menuPage.controller ? _menuPage.controller.recipeViewModel : null
    }

    ModifierDialog {
        id: _modifDialog

        objectName: "menupage.modif_dialog"
        model: _menuPage.controller ? _menuPage.controller.recipeChangeViewModel : null
    }

    BulkDialog {
        id: _bulkDialog

        objectName: "menupage.bulk_dialog"
        currency: qsTr("кг")
        weight: _menuPage.controller && _menuPage.controller.bulkDialog ? _menuPage.controller.bulkDialog.weight : 0
    }

    RequiredScanDialog {
        id: _scanDialog

        objectName: "menupage.required_scan_dialog"
        enabledSkipScan: !!_menuPage.controller && _menuPage.controller.enabledSkipMarkcode
    }

    SelectKegDialog {
        id: _kegDialog

        objectName: "menupage.select_keg_dialog"
        model: _menuPage.controller ? _menuPage.controller.tapKegViewModel : null
    }

    CauseDialog {
        id: _causeDialog

        objectName: "menupage.cause_dialog"
    }

    ReceiptItemInfoDialog {
        id: _infoDialog

        objectName: "menupage.receipt_item_info_dialog"
    }

    StatusDialog {
        objectName: "menupage.status_dialog"
        visibleCancel: false
        onAccepted: close()
        onRejected: close()
    }

    ZTTextAreaDialog {
        objectName: "menupage.text_area_dialog"
    }
}
