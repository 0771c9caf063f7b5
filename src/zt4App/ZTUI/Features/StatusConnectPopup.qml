import QtQuick
import QtQuick.Controls
import zt4App

// Connection state under the header's connection button: back office, MQTT, unsynchronised
// changes and the last exchange; the strip along the bottom fills up with the exchange interval.
Popup {
    id: _popup

    required property bool httpIsConnected
    required property bool mqttIsEnabled
    required property bool mqttIsConnected
    property int allOperationCount: 0
    property real lastUpdate: 0
    // The strip is filling or emptying; with the effects off it never is.
    readonly property bool progressRunning: _progress.running

    function startTimeout(ms) {
        if (ms - 150 >= 0)
            _private.fillDuration = ms - 150
        _private.restartProgress()
    }

    width: DpiSettings.scaling(418)
    height: _column.height + DpiSettings.scaling(36)
    padding: 0
    margins: DpiSettings.scaling(8)
    modal: false
    dim: false
    closePolicy: Popup.CloseOnPressOutsideParent
    background: Rectangle {
        id: _background

        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundAdditive
        layer.enabled: UiSettings.isEnabledEffects
        layer.effect: ZTRoundMask {
            radius: _background.radius
        }

        Rectangle {
            id: _strip

            objectName: "statusconnectpopup.progress"
            x: 1
            anchors.bottom: parent.bottom
            width: 0
            height: DpiSettings.scaling(4)
            color: Theme.colorBrand
        }
    }

    onLastUpdateChanged: _private.updateLastUpdateText()
    Component.onCompleted: {
        _private.updateLastUpdateText()
        _private.restartProgress()
    }

    QtObject {
        id: _private

        property int fillDuration: 250
        property string lastUpdateText: ""

        // Worked out on change only: a time shown before midnight stays a time until the next exchange.
        function updateLastUpdateText() {
            const moment = new Date(_popup.lastUpdate * 1000)
            const day = Utils.formatDateTime(moment, "d MMM yyyy")
            const today = Utils.formatDateTime(new Date(), "d MMM yyyy")
            lastUpdateText = day === today ? Utils.formatDateTime(moment, "hh:mm") : day
        }

        // A blank before every whole group of three digits up to the end: 1234567 is "1 234 567".
        // Written out, since the engine's replace of a look-ahead match doubles the blanks.
        function groupDigits(count) {
            const digits = String(count)
            let text = ""
            for (let i = 0; i < digits.length; ++i) {
                text += digits[i]
                const left = digits.length - 1 - i
                if (left > 0 && left % 3 === 0 && digits[i] >= "0" && digits[i] <= "9")
                    text += " "
            }
            return text
        }

        function restartProgress() {
            _progress.stop()
            _strip.width = 0
            if (UiSettings.isEnabledEffects)
                _progress.start()
        }
    }

    Connections {
        target: UiSettings

        function onIsEnabledEffectsChanged() {
            _private.restartProgress()
        }
    }

    SequentialAnimation {
        id: _progress

        loops: UiSettings.isEnabledEffects ? 1 : 0

        NumberAnimation {
            target: _strip
            property: "width"
            from: 0
            to: _background.width
            duration: _private.fillDuration
        }
        NumberAnimation {
            target: _strip
            property: "width"
            to: 0
            duration: 150
        }
    }

    Column {
        id: _column

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(20)
        width: _popup.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Repeater {
            model: [
                { "key": "mqtt", "caption": qsTr("Статус соединения с mqtt:") },
                { "key": "http", "caption": qsTr("Статус соединения с облаком:") },
                { "key": "count", "caption": qsTr("Всего несинхронизированных операций:") },
                { "key": "last", "caption": qsTr("Последняя синхронизация:") }
            ]

            Label {
                id: _line

                required property var modelData
                readonly property bool isStatus: modelData.key === "mqtt" || modelData.key === "http"
                readonly property bool isUp: modelData.key === "mqtt" ? _popup.mqttIsConnected : _popup.httpIsConnected

                objectName: "statusconnectpopup." + modelData.key
                width: _column.width
                height: DpiSettings.scaling(20)
                visible: modelData.key !== "mqtt" || _popup.mqttIsEnabled
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 14
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: modelData.caption

                Label {
                    objectName: "statusconnectpopup." + _line.modelData.key + ".value"
                    anchors.right: parent.right
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: !_line.isStatus ? Theme.colorTextPrimary : _line.isUp ? Theme.colorGreen : Theme.colorRed
                    textFormat: Text.PlainText
                    text: _line.modelData.key === "count"
                          ? _private.groupDigits(_popup.allOperationCount)
                          : _line.modelData.key === "last" ? _private.lastUpdateText
                                                           : _line.isUp ? qsTr("Online") : qsTr("Offline")
                }
            }
        }
    }
}
