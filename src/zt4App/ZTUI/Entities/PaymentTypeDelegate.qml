import QtQuick
import zt4App

Rectangle {
    id: _line

    property string type: ""
    property string icon: ""
    property string title: ""
    property int value: 0
    property int maxValue: 100000000
    property string currency: ""
    property bool isSelected: false
    property bool isFiscal: true
    property bool isNewInput: true
    property string state: ""
    property bool acquiringEnabled: false
    property string acquiringName: ""
    property alias fiscalStatus: _fiscal.state
    property bool availableFiscal: true
    property bool isCurrent: false
    property int defaultValue: 0
    property bool isCentMode: calculateCentMode()
    // A shown share only (the return page): no clear button.
    property bool editable: true

    signal clicked
    signal setIsAdd(bool flag)
    signal setValue(int value)
    signal addValue(int value)
    signal setNewInput(bool flag)
    signal softClear
    signal clear
    signal setIsSelected(bool flag)

    // The entry starts every key from the shown amount: whole part and kopecks, group spaces dropped.
    function readAmount(text) {
        const pieces = String(text).replace(/\s/g, "").split(",")
        return { "whole": pieces[0], "cents": pieces.length > 1 ? pieces[1] : "00" }
    }

    function toKopecks(text) {
        return Math.max(Utils.parseMoney(text), 0)
    }

    function addIntegerPart(originalStr, newDigit, maxValue) {
        const amount = readAmount(originalStr)
        const whole = amount.whole + String(newDigit)
        if (isNewInput)
            return String(newDigit) + ",00"
        if (parseInt(whole + amount.cents, 10) > maxValue)
            return originalStr
        return whole + "," + amount.cents
    }

    function addFractionalPart(originalStr, newDigit) {
        const amount = readAmount(originalStr)
        if (isNewInput)
            return String(newDigit) + ",00"
        let cents = amount.cents
        if (cents === "00")
            cents = String(newDigit) + "0"
        else if (cents.charAt(0) !== "0" && cents.charAt(1) === "0")
            cents = cents.charAt(0) + String(newDigit)
        else
            return originalStr
        return amount.whole + "," + cents
    }

    function addNumber(num) {
        if (num === ",") {
            isCentMode = true
            return
        }
        const shown = _amount.text
        // A digit that replaces the amount starts a new entry: whole roubles first.
        const replaces = isNewInput
        const candidate = isCentMode ? addFractionalPart(shown, num) : addIntegerPart(shown, num, maxValue)
        if (!/^\d+,?\d{0,2}$/.test(candidate))
            return
        if (replaces)
            isCentMode = false
        setIsAdd(true)
        setValue(toKopecks(candidate.replace(",", ".")))
    }

    function popNumber() {
        if (value === defaultValue) {
            isCentMode = false
            return
        }
        const amount = readAmount(_amount.text)
        let whole = amount.whole
        let cents = amount.cents
        if (cents.charAt(1) !== "0") {
            cents = cents.charAt(0) + "0"
            isCentMode = true
        } else if (cents.charAt(0) !== "0") {
            cents = "00"
            isCentMode = true
        } else {
            whole = whole.slice(0, -1)
            isCentMode = false
        }
        if (whole === "" || whole === "-")
            whole = "0"
        setIsAdd(false)
        setValue(toKopecks(whole + "." + cents))
        setNewInput(false)
    }

    function sumValue(val) {
        if (val <= 0 || value + val > maxValue)
            return
        setIsAdd(true)
        addValue(val)
    }

    function calculateCentMode() {
        return readAmount(Utils.formatMoney(value)).cents !== "00"
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(100)
    radius: DpiSettings.scaling(12)
    opacity: isSelected ? 1 : 0.5
    color: isCurrent ? Theme.colorBackgroundBasic : Theme.colorBackgroundCardPay
    border.width: isCurrent ? DpiSettings.scaling(2) : 0
    border.color: Theme.colorBrand

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _line.clicked()
    }

    Column {
        x: DpiSettings.scaling(16)
        anchors.verticalCenter: parent.verticalCenter
        width: _line.width - _valueRow.width
        spacing: DpiSettings.scaling(4)

        Row {
            id: _titleRow

            width: parent.width
            height: DpiSettings.scaling(32)
            spacing: DpiSettings.scaling(8)

            Image {
                width: _titleRow.height
                height: _titleRow.height
                fillMode: Image.PreserveAspectFit
                visible: _line.icon !== ""
                source: _line.icon
                sourceSize: Qt.size(width, height)
            }

            Text {
                objectName: "payment.title"
                width: _titleRow.width - DpiSettings.scaling(80)
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: DpiSettings.fontScaling(24, true)
                font.bold: true
                color: _line.isSelected ? Theme.colorTextPrimary : Theme.colorTextDisable
                text: _line.title
            }
        }

        ZTBadge {
            objectName: "payment.acquiringBadge"
            type: "primary"
            size: "s"
            beforeIcon: "qrc:/icons/acquiring-gray.svg"
            text: _line.acquiringName
            visible: _line.acquiringEnabled
        }

        Row {
            id: _fiscalRow

            objectName: "payment.fiscalRow"
            height: DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(2)
            visible: _line.isSelected && _line.fiscalStatus !== "bonuses"

            Image {
                id: _fiscalIcon

                width: DpiSettings.scaling(16)
                height: DpiSettings.scaling(16)
                sourceSize: Qt.size(width, height)
            }

            Text {
                id: _fiscalLabel

                objectName: "payment.fiscalLabel"
                height: _fiscalRow.height
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                color: Theme.colorGreen
            }
        }
    }

    Row {
        id: _valueRow

        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: DpiSettings.scaling(8)

        Text {
            id: _amount

            objectName: "payment.amount"
            font.pixelSize: DpiSettings.fontScaling(32, true)
            font.bold: true
            color: _line.isSelected ? Theme.colorTextPrimary : Theme.colorTextDisable
            textFormat: Text.PlainText
            text: Utils.formatMoney(_line.value)
        }

        Text {
            anchors.baseline: _amount.baseline
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextDisable
            textFormat: Text.PlainText
            text: _line.currency
        }

        ImageButton {
            objectName: "payment.clearButton"
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            type: "clear"
            source: "qrc:/icons/exit-white.svg"
            visible: _line.editable && _line.value !== _line.defaultValue
            // Clearing ends cent mode too: the next entry starts with whole roubles.
            onClicked: {
                _line.isCentMode = false
                if (_line.isCurrent)
                    _line.softClear()
                else
                    _line.clear()
            }
        }
    }

    StateGroup {
        id: _fiscal

        state: _line.availableFiscal ? _line.state : "unavailable"
        states: [
            State {
                name: "enable"
                PropertyChanges { target: _fiscalIcon; source: "qrc:/icons/success-green.svg" }
                PropertyChanges { target: _fiscalLabel; color: Theme.colorGreen; text: qsTr("Фискализация включена") }
            },
            State {
                name: "disable"
                PropertyChanges { target: _fiscalIcon; source: "qrc:/icons/exit-red.svg" }
                PropertyChanges { target: _fiscalLabel; color: Theme.colorRed; text: qsTr("Фискализация выключена") }
            },
            State {
                name: "unavailable"
                PropertyChanges { target: _fiscalIcon; source: "qrc:/icons/attention-gray.svg" }
                PropertyChanges { target: _fiscalLabel; color: Theme.colorTextDisable; text: qsTr("Фискализация недоступна") }
            },
            State {
                name: "bonuses"
            }
        ]
    }
}
