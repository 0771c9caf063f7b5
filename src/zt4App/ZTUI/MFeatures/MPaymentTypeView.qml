import QtQuick
import zt4App

// The payment kinds of the portrait payment. A tapped kind becomes the one the keypad edits and is
// filled from what is still due.
ListView {
    id: _view

    required property int totalMoney
    required property string currency

    signal clicked()
    signal valueChanged()

    function rows() {
        const result = []
        for (let i = 0; i < count; ++i) {
            const row = itemAtIndex(i)
            if (row)
                result.push(row)
        }
        return result
    }

    function sumValues() {
        return rows().reduce((sum, row) => sum + row.value, 0)
    }

    function toJSON() {
        return rows().filter(row => row.value > 0)
                     .map(row => ({ "type": row.type, "value": row.value, "enableFiskal": row.enableFiskal }))
    }

    function select(row, index) {
        clicked()
        if (currentIndex === index)
            return
        row.isNewInput = true
        row.isSelected = true
        currentIndex = index
        const total = totalMoney
        let sum = 0
        let filled = 0
        let last = null
        for (const other of rows()) {
            sum += other.value
            if (other.value > 0) {
                ++filled
                last = other
            }
        }
        const entry = row.modelData
        if (!entry.overflow) {
            const most = entry.maxValue
            if (filled === 0 || (filled === 1 && sum !== total))
                row.maxValue = Math.min(total, most)
            else if (filled === 1)
                row.maxValue = most
            else
                row.maxValue = Math.max(0, Math.min(total - sum + row.value, most))
        }
        if (filled === 0) {
            row.sumValue(Math.min(total, row.maxValue))
        } else if (filled === 1 && sum === total) {
            // The whole amount moves to the tapped kind; a kind that already holds it keeps it.
            if (last !== row) {
                last.clear()
                row.sumValue(Math.min(total, row.maxValue))
            }
        } else {
            row.sumValue(Math.min(total - sum, row.maxValue))
        }
    }

    clip: true
    spacing: DpiSettings.scaling(2)
    interactive: contentHeight > height
    currentIndex: -1
    // The rows hold the amounts: none may be dropped while scrolled away.
    cacheBuffer: DpiSettings.scaling(2000)

    delegate: MPaymentTypeDelegate {
        id: _kind

        required property var modelData
        required property int index

        objectName: "mpaymenttypeview.row" + index
        width: ListView.view.width
        type: modelData.type
        title: modelData.title
        icon: modelData.icon
        value: modelData.value
        maxValue: modelData.maxValue
        availableFiskal: modelData.availableFiskal
        enableFiskal: modelData.enableFiskal
        currency: _view.currency
        isCurrent: ListView.isCurrentItem
        onClicked: _view.select(_kind, index)
        onValueChanged: _view.valueChanged()
        Component.onCompleted: textValue = value > 0 ? String(value / 100).replace(".", ",") : defaultTextValue
    }
}
