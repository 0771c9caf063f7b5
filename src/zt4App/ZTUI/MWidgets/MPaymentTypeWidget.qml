import QtQuick
import zt4App

// The payment methods of the portrait payment: amount due and change, the kinds the amount is split
// over, the keypad drawer for the current kind and the pay button.
Column {
    id: _widget

    required property int totalMoney
    required property int oddMoney
    required property var model
    required property string currency

    signal payment(var types)

    function invalidateOdd() {
        oddMoney = Math.max(0, _list.sumValues() - totalMoney)
    }

    spacing: DpiSettings.scaling(8)

    MPaymentMoneyInfo {
        objectName: "mpaymenttypewidget.info"
        width: _widget.width
        totalMoney: _widget.totalMoney
        oddMoney: _widget.oddMoney
        currency: _widget.currency
    }

    MPaymentTypeView {
        id: _list

        objectName: "mpaymenttypewidget.list"
        width: _widget.width
        height: Math.max(0, _widget.height - y - DpiSettings.scaling(88))
        totalMoney: _widget.totalMoney
        currency: _widget.currency
        model: _widget.model
        onClicked: _drawer.open()
        onValueChanged: _widget.invalidateOdd()
    }

    Rectangle {
        width: _widget.width
        height: DpiSettings.scaling(88)
        color: Theme.colorBackgroundPrimary

        TextButton {
            objectName: "mpaymenttypewidget.pay"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: parent.width - DpiSettings.scaling(16)
            type: "secondary"
            size: "l"
            text: qsTr("Оплатить")
            onClicked: console.debug(JSON.stringify(_list.toJSON()))
        }
    }

    MPaymentTypeDrawer {
        id: _drawer

        // The row whose clear button shows the backspace while the keypad is up.
        property Item editedRow: null

        objectName: "mpaymenttypewidget.drawer"
        // Dragged open only from the payment page itself: a closed drawer of a hidden page would
        // otherwise take the window's bottom edge from every other page.
        interactive: opened || _widget.visible
        paymentElement: _list.currentItem
        enableSwitch: _list.currentItem ? _list.currentItem.availableFiskal : false
        onOpened: {
            editedRow = _list.currentItem
            if (editedRow)
                editedRow.clearImage = "qrc:/icons/delete-white.svg"
        }
        onClosed: {
            if (editedRow)
                editedRow.clearImage = "qrc:/icons/exit-white.svg"
            editedRow = null
        }
        onSwitchClicked: {
            if (_list.currentItem)
                _list.currentItem.enableFiskal = !_list.currentItem.enableFiskal
        }
        onPopClicked: {
            if (_list.currentItem)
                _list.currentItem.popNumber()
        }
    }

    Connections {
        target: _drawer.numpad

        function onNumpadClicked(num) {
            if (_list.currentItem)
                _list.currentItem.addNumber(String(num))
        }
        function onCommaClicked() {
            if (_list.currentItem)
                _list.currentItem.addNumber(",")
        }
    }

    Connections {
        target: _drawer.numpadPresett

        function onClicked(num) {
            if (_list.currentItem)
                _list.currentItem.sumValue(num * 100)
        }
    }
}
