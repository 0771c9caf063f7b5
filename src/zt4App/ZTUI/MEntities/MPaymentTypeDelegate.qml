import QtQuick
import zt4App

// One payment kind of the portrait payment: the amount as typed, its fiscalisation switch and its
// clear button. The amount and its text always stand for the same sum.
Rectangle {
    id: _row

    // The row's amount is a 32-bit number of kopecks: "no limit" is the desktop's cap, far below the wrap.
    readonly property int noLimit: 100000000
    property string type: ""
    property string title: ""
    property string icon: ""
    property int value: 0
    property real maxValue: noLimit
    property string currency: ""
    property bool availableFiskal: true
    property alias enableFiskal: _fiskal.checked
    property bool isSelected: false
    property bool isCurrent: false
    property bool isNewInput: true
    property string clearImage: "qrc:/icons/exit-white.svg"
    readonly property string defaultTextValue: "0,00"
    property alias textValue: _amount.value

    signal clicked()

    function limit() {
        return Math.min(maxValue, noLimit)
    }

    function kopecks(text) {
        return text === "" ? 0 : Math.max(Utils.parseMoney(text), 0)
    }

    function addNumber(key) {
        const text = String(key)
        let candidate
        if (textValue === defaultTextValue || isNewInput) {
            if (text === "0")
                return
            candidate = text
        } else {
            candidate = textValue + text
        }
        if (!/^\d+,?\d{0,2}$/.test(candidate) || kopecks(candidate) > limit())
            return
        textValue = candidate
        value = kopecks(candidate)
        isNewInput = false
    }

    function popNumber() {
        if (textValue === defaultTextValue)
            return
        const rest = textValue.slice(0, -1)
        value = kopecks(rest)
        textValue = rest === "" ? defaultTextValue : rest
        isNewInput = false
    }

    function sumValue(addend) {
        if (!(addend > 0) || value + addend > limit())
            return
        value += addend
        textValue = String(value / 100).replace(".", ",")
    }

    function softClear() {
        value = 0
        textValue = defaultTextValue
    }

    function clear() {
        softClear()
        isSelected = false
        isNewInput = true
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(availableFiskal ? 88 : 56)
    radius: DpiSettings.scaling(12)
    opacity: isSelected ? 1 : 0.3
    color: isCurrent ? Theme.colorSelected : Theme.colorBackgroundCardPay

    // A kind tapped and left empty drops out of the payment.
    onIsCurrentChanged: {
        if (!isCurrent && value === 0)
            isSelected = false
    }

    MouseArea {
        objectName: "mpaymenttype.tap"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _row.clicked()
    }

    Row {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(16)
        height: DpiSettings.scaling(24)
        spacing: DpiSettings.scaling(8)

        Image {
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            fillMode: Image.PreserveAspectFit
            source: _row.icon
            sourceSize: Qt.size(width, height)
        }

        Text {
            objectName: "mpaymenttype.title"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: _row.isSelected ? Theme.colorTextPrimary : Theme.colorTextDisable
            text: _row.title
        }
    }

    ZTSwitch {
        id: _fiskal

        objectName: "mpaymenttype.fiskal"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(52)
        leftPadding: 0
        leftInset: 0
        visible: _row.availableFiskal
        enabled: _row.isSelected
        font.pixelSize: 16
        text: qsTr("Фискализация")
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(16)
        y: DpiSettings.scaling(12)
        spacing: DpiSettings.scaling(8)

        Text {
            id: _amount

            // The text as typed; shown with a blank before each group of three whole digits.
            property string value: _row.defaultTextValue

            objectName: "mpaymenttype.amount"
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.bold: true
            color: _row.isSelected ? Theme.colorTextPrimary : Theme.colorTextDisable
            text: {
                const parts = value.split(",")
                parts[0] = parts[0].replace(/(\d)(?=(\d{3})+$)/g, "$1 ")
                return parts.join(",")
            }
        }

        Text {
            anchors.baseline: _amount.baseline
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: Theme.colorTextDisable
            text: _row.currency
        }

        ImageButton {
            objectName: "mpaymenttype.clear"
            anchors.verticalCenter: _amount.verticalCenter
            size: "xs"
            type: "clear"
            source: _row.clearImage
            // The white images take the theme's tint in the light theme.
            coloredImage: true
            visible: _row.textValue !== _row.defaultTextValue
            onClicked: _row.softClear()
        }
    }
}
