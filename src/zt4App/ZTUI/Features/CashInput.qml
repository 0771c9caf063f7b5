import QtQuick
import zt4App

// A cash amount typed on a numpad, over the cash already in the till.
Rectangle {
    id: _cashInput

    required property real cashInKass
    property string cashTotal: ""
    required property string currency
    readonly property var reg: /^[0-9]{1}[0-9]{0,5}[,.]{0,1}[0-9]{0,2}$/

    function addNumber(number) {
        const next = _cashInput.cashTotal + number
        // Without a separator the pattern would read a seventh digit as kopecks.
        if (!_cashInput.reg.test(next) || /^[0-9]{7}/.test(next))
            return
        // An amount that begins with 0 can only go on with kopecks.
        _cashInput.cashTotal = next === "0" ? "0," : next
    }

    function popNumber() {
        _cashInput.cashTotal = _cashInput.cashTotal.slice(0, -1)
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(104)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundMain

    Text {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(16)
        font.pixelSize: 12
        color: Theme.colorTextDisable
        textFormat: Text.PlainText
        text: qsTr("Внести наличные")
    }

    Row {
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(36)
        height: DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(6)

        Text {
            objectName: "cashinput.total"
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 18
            font.bold: true
            color: Theme.colorBrand
            textFormat: Text.PlainText
            text: _cashInput.cashTotal
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: _cashInput.currency
        }
    }

    Text {
        objectName: "cashinput.inKass"
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(72)
        font.pixelSize: 12
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: qsTr("Всего в кассе %1 %2").arg(_cashInput.cashInKass).arg(_cashInput.currency)
    }
}
