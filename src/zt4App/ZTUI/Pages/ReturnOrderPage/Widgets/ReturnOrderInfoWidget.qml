import QtQuick
import QtQuick.Controls
import zt4App

// The return page's left panel: the order's facts, the choice among its returnable receipts and
// the items of the chosen one. Ticks, quantities and write-off switches go straight into the item
// model, which keeps them consistent and lets the controller recount the amount.
Rectangle {
    id: _widget

    property string clientfullname: ""
    property int orderNumber: 0
    property bool isFullChecked: false
    property var orderCreatedAt: 0
    required property string currency
    property var paymentModel
    property var receiptModel
    required property var receiptItemModel
    readonly property var taxationLabels: ({
        "osn": qsTr("ОСН"),
        "usn_income": qsTr("УСН"),
        "usn_income_outcome": qsTr("УСН 'доходы минус расходы'"),
        "esn": qsTr("ЕСН"),
        "patent": qsTr("ПСН")
    })

    signal receiptClicked(string uuid)
    signal allChecked(bool checked)

    function reset() {
        _receipts.currentIndex = 0
        _receipts.positionViewAtBeginning()
    }

    function chipText(name, taxation) {
        if (!taxationLabels.hasOwnProperty(taxation))
            return name
        return name + qsTr(" (%1) ").arg(taxationLabels[taxation])
    }

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    component Fact: Item {
        id: _fact

        property alias title: _title.text
        property alias value: _value.text
        property alias icon: _icon.source
        property bool accent: false

        width: parent ? parent.width : 0
        height: DpiSettings.scaling(24)

        Image {
            id: _icon

            width: visible ? DpiSettings.scaling(24) : 0
            height: DpiSettings.scaling(24)
            visible: source != ""
            sourceSize: Qt.size(width, height)
        }
        Text {
            id: _title

            x: _icon.width + (_icon.visible ? DpiSettings.scaling(8) : 0)
            width: _fact.accent ? _fact.width - x : Math.min(implicitWidth, _value.x - x - DpiSettings.scaling(8))
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: _fact.accent ? 16 : 14
            font.bold: _fact.accent
            color: _fact.accent ? Theme.colorBrand : Theme.colorTextSecondary
        }
        Text {
            id: _value

            // The value whole, the title giving way to it.
            x: _fact.width - width
            width: Math.min(implicitWidth, _fact.width * 0.6)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: Theme.colorTextPrimary
        }
    }

    Column {
        id: _column

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _widget.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(16)

        Column {
            width: _column.width
            spacing: DpiSettings.scaling(8)

            Fact {
                objectName: "returnorderinfowidget.client"
                icon: Theme.isDark ? "qrc:/icons/person-white.svg" : "qrc:/icons/person-gray.svg"
                accent: true
                title: _widget.clientfullname
            }
            Fact {
                objectName: "returnorderinfowidget.number"
                title: qsTr("Заказ №")
                value: String(_widget.orderNumber)
            }
            Fact {
                objectName: "returnorderinfowidget.createdAt"
                title: qsTr("Дата и время заказа")
                value: _widget.orderCreatedAt > 0
                       ? Utils.formatDateTime(new Date(_widget.orderCreatedAt * 1000), "dd MMM hh:mm") : ""
            }
        }

        // One chip per receipt, shown only when there is a choice.
        ListView {
            id: _receipts

            objectName: "returnorderinfowidget.receipts"
            width: _column.width
            height: DpiSettings.scaling(40)
            visible: count > 1
            orientation: ListView.Horizontal
            spacing: DpiSettings.scaling(2)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            model: _widget.receiptModel

            delegate: ZTChip {
                required property var model
                required property int index

                objectName: "returnorderinfowidget.receipt." + model.uuidRole
                height: _receipts.height
                isCurrentItem: model.checkedRole
                statusName: _widget.chipText(model.nameRole, model.taxationRole)
                count: -1
                color: "transparent"
                onClicked: {
                    // The model unticks the other receipts.
                    model.checkedRole = true
                    _receipts.currentIndex = index
                    _receipts.positionViewAtIndex(index, ListView.Contain)
                    _all.checked = true
                    _widget.receiptClicked(model.uuidRole)
                }
            }
        }

        ZTCheckBox {
            id: _all

            objectName: "returnorderinfowidget.all"
            padding: 0
            text: qsTr("Все товары")
            checked: _widget.isFullChecked
            onToggled: _widget.allChecked(checked)
        }
    }

    ListView {
        id: _items

        objectName: "returnorderinfowidget.items"
        x: _column.x
        y: _column.y + _column.height + DpiSettings.scaling(16)
        width: _column.width
        height: _widget.height - y - DpiSettings.scaling(16)
        clip: true
        spacing: DpiSettings.scaling(12)
        boundsBehavior: Flickable.StopAtBounds
        model: _widget.receiptItemModel

        delegate: ReturnItemDelegate {
            id: _row

            required property var model
            required property int index
            required name
            required baseQuantity
            required total
            required price
            required isBulk
            required measurement
            required property real quantity
            required property bool isCheck
            required property bool isWriteoff

            objectName: "returnorderinfowidget.item." + index
            width: ListView.view ? ListView.view.width : 0
            currency: _widget.currency
            quantityState: quantity
            isCheckedState: isCheck
            isWriteOffMode: isWriteoff
            // After a tick or a quantity the box follows the model's verdict again.
            onChangeCheck: check => {
                _row.model.isCheck = check
                _all.checked = Qt.binding(function () { return _widget.isFullChecked })
            }
            onChangeQty: value => {
                _row.model.quantity = value
                _all.checked = Qt.binding(function () { return _widget.isFullChecked })
            }
            onWriteOffCheck: check => _row.model.isWriteoff = check
        }
    }
}
