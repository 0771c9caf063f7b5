import QtQuick
import zt4App

// One returnable item: its amount at the chosen quantity, the tick, the quantity (weighed goods go
// back whole, so they show their weight instead) and the write-off switch. It changes nothing
// itself: the owner writes the model on the signals, and the model keeps ticks and quantities
// consistent.
Item {
    id: _delegate

    property string name: ""
    property real baseQuantity: 0
    property int total: 0
    property int price: 0
    property bool isBulk: false
    property string measurement: ""
    property string currency: ""
    property real quantityState: 0
    property bool isCheckedState: false
    property bool isWriteOffMode: false

    signal changeQty(real value)
    signal changeCheck(bool check)
    signal writeOffCheck(bool check)

    // Three decimals at most, no trailing zeros or point, a Russian comma.
    function weightText(value) {
        return Number(value).toFixed(3).replace(/\.?0+$/, "").replace(".", ",")
    }

    width: parent ? parent.width : 0
    height: _column.height

    Column {
        id: _column

        width: _delegate.width
        spacing: DpiSettings.scaling(8)

        Item {
            width: _column.width
            height: Math.max(_name.height, _check.height)

            Text {
                id: _name

                objectName: "returnitemdelegate.name"
                width: parent.width - _amountRow.width - _check.width - DpiSettings.scaling(16)
                anchors.verticalCenter: parent.verticalCenter
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Theme.colorTextPrimary
                text: _delegate.name
            }

            Row {
                id: _amountRow

                x: _check.x - width - DpiSettings.scaling(8)
                anchors.verticalCenter: parent.verticalCenter
                spacing: DpiSettings.scaling(4)

                Text {
                    id: _amount

                    objectName: "returnitemdelegate.amount"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.colorTextPrimary
                    text: Utils.formatMoney(Math.round(_delegate.price * _delegate.quantityState))
                }
                Text {
                    anchors.baseline: _amount.baseline
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextDisable
                    text: _delegate.currency
                }
            }

            ZTCheckBox {
                id: _check

                objectName: "returnitemdelegate.check"
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                checked: _delegate.isCheckedState
                onToggled: {
                    if (checked !== _delegate.isCheckedState)
                        _delegate.changeCheck(checked)
                    // The model decides; the box shows what it holds.
                    checked = Qt.binding(function () { return _delegate.isCheckedState })
                }
            }
        }

        ZTSpinBox {
            objectName: "returnitemdelegate.quantity"
            visible: !_delegate.isBulk
            value: _delegate.quantityState
            min: 0
            max: _delegate.baseQuantity
            onIncreaseClicked: {
                if (_delegate.quantityState < _delegate.baseQuantity)
                    _delegate.changeQty(_delegate.quantityState + 1)
            }
            onDecreaseClicked: {
                if (_delegate.quantityState > 0)
                    _delegate.changeQty(_delegate.quantityState - 1)
            }
        }

        Text {
            objectName: "returnitemdelegate.weight"
            visible: _delegate.isBulk
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextSecondary
            text: _delegate.weightText(_delegate.baseQuantity) + " " + _delegate.measurement
        }

        ZTSwitch {
            id: _writeOff

            objectName: "returnitemdelegate.writeoff"
            height: DpiSettings.scaling(26)
            leftPadding: 0
            font.pixelSize: 14
            text: qsTr("Списать товар со склада")
            checked: _delegate.isWriteOffMode
            // The model takes the flag without announcing it: the switch keeps what was chosen.
            onToggled: {
                if (checked !== _delegate.isWriteOffMode)
                    _delegate.writeOffCheck(checked)
            }
        }

        ZTDivider {
            width: _column.width
        }
    }
}
