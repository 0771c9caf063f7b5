import QtQuick
import zt4App

// The lines of the receipt being paid (or of the whole order) with quantity and amount.
Item {
    id: _view

    property var model: []
    property bool isPaid: false
    required property string currency

    // Three decimals, then the trailing zeros and a bare comma go: 10.000 is 10, 0.250 is 0,25.
    function quantityText(quantity) {
        return Utils.formatDecimal(quantity, 3, true)
    }

    Text {
        objectName: "receiptdetails.title"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(22)
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: qsTr("Детали заказа")
    }

    Text {
        objectName: "receiptdetails.paid"
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(8)
        y: DpiSettings.scaling(22)
        visible: _view.isPaid
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colorGreen
        textFormat: Text.PlainText
        text: qsTr("Оплачен")
    }

    ListView {
        id: _lines

        objectName: "receiptdetails.list"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(56)
        width: _view.width - DpiSettings.scaling(16)
        height: _view.height - DpiSettings.scaling(72)
        clip: true
        interactive: contentHeight > height
        model: _view.model

        delegate: Item {
            id: _line

            required property int index
            required property string name
            required property real quantity
            required property string measurement
            required property real total

            width: ListView.view.width
            height: DpiSettings.scaling(36)

            Row {
                id: _cells

                height: _line.height
                spacing: DpiSettings.scaling(10)

                // The name gives way when a large amount would otherwise run into the quantity.
                Text {
                    id: _name

                    objectName: "receiptdetails.name"
                    width: Math.min(_line.width * 2 / 3 - DpiSettings.scaling(32),
                                    _line.width - _quantity.implicitWidth - _amount.implicitWidth
                                    - 2 * _cells.spacing - DpiSettings.scaling(14))
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: _line.name
                }

                Text {
                    id: _quantity

                    objectName: "receiptdetails.quantity"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.colorTextSecondary
                    text: _view.quantityText(_line.quantity) + " " + _line.measurement
                }

                Text {
                    id: _amount

                    objectName: "receiptdetails.amount"
                    width: _line.width - _name.width - _quantity.width - 2 * _cells.spacing - DpiSettings.scaling(14)
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.colorTextSecondary
                    textFormat: Text.PlainText
                    text: Utils.formatMoney(Math.round(_line.total))
                }
            }

            Text {
                x: _line.width - width
                width: DpiSettings.scaling(14)
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextDisable
                textFormat: Text.PlainText
                text: _view.currency
            }

            ZTDivider {
                objectName: "receiptdetails.divider"
                y: _line.height - 1
                width: _line.width
                visible: _line.index < _lines.count - 1
            }
        }
    }
}
