import QtQuick
import zt4App

// One fiscal register: its header line, and unfolded by its own arrow, the shift buttons and its facts.
Item {
    id: _delegate

    required property int index
    required property string uuid
    required property string name
    required property string type
    required property bool isConnected
    required property bool isBusy
    required property string legalEntityName
    required property string deviceModel
    required property string serialNumber
    required property string configurationVersion
    required property string ffdVersion
    required property string firmwareVersion
    required property int receiptLineLength
    required property int receiptLineLengthPix
    required property string fnNumber
    required property string fnFfdVersion
    required property bool fnContainsKeysUpdaterServerUri
    required property string fnLivePhase
    required property string fnNumberOfRegistrations
    required property string fnRegistrationsRemaining
    required property var fnValidityDate
    required property string fnVersion
    required property bool fnCriticalError
    required property bool fnMemoryOverflow
    required property bool fnNeedReplacement
    required property bool fnOfdTimeout
    required property bool fnResourceExhausted
    required property string fnStateDescription
    required property string shiftStateName
    required property int modelCode
    required property string registrationNumber
    required property string ofdName
    required property var lastSuccessConnectionAt
    required property var notSentCount
    required property string networkError
    required property string ofdError
    required property string fnError
    property bool isFullShow: false
    // An expired shift still has to be closed, so it counts as open.
    readonly property bool isShiftOpen: shiftStateName === "opened" || shiftStateName === "expired"
    readonly property int shortHeight: DpiSettings.scaling(44)
    readonly property var details: [
        { "key": qsTr("Состояние смены"), "value": shiftStateNameFormat(shiftStateName),
          "color": shiftStateName === "expired" ? Theme.colorRed : Theme.colorTextPrimary },
        { "key": qsTr("Заводской номер ККТ"), "value": serialNumber },
        { "key": qsTr("Номер фискального накопителя"), "value": fnNumber },
        { "key": qsTr("Версия фискального накопителя"), "value": fnVersion },
        { "key": qsTr("Версия конфигурации ККТ"), "value": configurationVersion },
        { "key": qsTr("Версия ФФД"), "value": ffdVersion },
        { "key": qsTr("Версия ФФД фискального накопителя"), "value": fnFfdVersion },
        { "key": qsTr("Количество проведенных регистраций"), "value": fnNumberOfRegistrations },
        { "key": qsTr("Количество оставшихся регистраций"), "value": fnRegistrationsRemaining },
        { "key": qsTr("Срок действия фискального накопителя"), "value": formatMoment(fnValidityDate) },
        { "key": qsTr("Регистрационный номер"), "value": registrationNumber },
        { "key": qsTr("ОФД"), "value": ofdName },
        { "key": qsTr("Последнее соединение с ОФД"), "value": formatMoment(lastSuccessConnectionAt) },
        { "key": qsTr("Количество неотправленных документов"), "value": String(Number(notSentCount)) },
        { "key": qsTr("Ошибки сети"), "value": networkError },
        { "key": qsTr("Ошибки ОФД"), "value": ofdError },
        { "key": qsTr("Ошибки ФН"), "value": fnError }
    ]

    signal editClicked(string uuid)
    signal removeClicked(string uuid)
    signal openShiftClicked
    signal closeShiftClicked
    signal ofdDiagnosticsClicked
    signal xReportClicked
    signal syncTime

    function shiftStateNameFormat(shiftStateName) {
        switch (shiftStateName) {
        case "opened": return qsTr("Открыта")
        case "closed": return qsTr("Закрыта")
        case "expired": return qsTr("Смена истекла")
        }
        return shiftStateName
    }

    function formatMoment(seconds) {
        return Utils.formatDateTime(new Date(Number(seconds) * 1000), "hh:mm dd.MM.yyyy")
    }

    width: parent ? parent.width : 0
    height: isFullShow ? shortHeight + _body.height : shortHeight
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Row {
        id: _header

        width: _delegate.width - DpiSettings.scaling(120)
        height: _delegate.shortHeight

        Item { width: DpiSettings.scaling(8); height: 1 }

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            source: "qrc:/icons/terminal-gray.svg"
            sourceSize: Qt.size(width, height)
        }

        Item { width: DpiSettings.scaling(8); height: 1 }

        Text {
            objectName: "kkt.name"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: _delegate.name
        }

        Item { width: DpiSettings.scaling(16); height: 1 }

        Text {
            id: _model

            objectName: "kkt.model"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: Theme.colorTextPrimary
            text: _delegate.deviceModel
        }

        // Pushes the two badges to the right of the header.
        Item {
            id: _stretch

            width: Math.max(0, _header.width - x - (_legal.visible ? _legal.width : 0) - DpiSettings.scaling(100))
            height: 1
        }

        ZTBadge {
            id: _legal

            objectName: "kkt.legalEntity"
            anchors.verticalCenter: parent.verticalCenter
            size: "m"
            type: "info"
            visible: _delegate.legalEntityName !== ""
            text: _delegate.legalEntityName
        }

        Item { width: DpiSettings.scaling(16); height: 1 }

        ZTBadge {
            objectName: "kkt.connection"
            anchors.verticalCenter: parent.verticalCenter
            size: "m"
            type: _delegate.isConnected ? "secondary" : "attention"
            text: _delegate.isConnected ? qsTr("Подключен") : qsTr("Не подключен")
        }
    }

    Row {
        x: _delegate.width - width - DpiSettings.scaling(8)
        height: _delegate.shortHeight

        ImageButton {
            objectName: "kkt.edit"
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            source: Theme.isDark ? "qrc:/icons/pen-white.svg" : "qrc:/icons/pen-gray.svg"
            onClicked: _delegate.editClicked(_delegate.uuid)
        }

        ImageButton {
            objectName: "kkt.remove"
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            source: Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"
            onClicked: _delegate.removeClicked(_delegate.uuid)
        }

        Item {
            width: DpiSettings.scaling(24)
            height: _delegate.shortHeight

            Image {
                objectName: "kkt.arrow"
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(24)
                height: DpiSettings.scaling(24)
                mipmap: true
                antialiasing: true
                source: "qrc:/icons/arrow-down-blue.svg"
                sourceSize: Qt.size(width, height)
                rotation: _delegate.isFullShow ? 180 : 0

                Behavior on rotation {
                    NumberAnimation { duration: 150 }
                }
            }

            MouseArea {
                objectName: "kkt.arrowArea"
                width: parent.width + DpiSettings.scaling(16)
                height: parent.height
                cursorShape: Qt.PointingHandCursor
                onClicked: _delegate.isFullShow = !_delegate.isFullShow
            }
        }
    }

    ZTDivider {
        y: _delegate.shortHeight - 1
        width: _delegate.width
    }

    Column {
        id: _body

        x: DpiSettings.scaling(8)
        y: _delegate.shortHeight
        width: _delegate.width - DpiSettings.scaling(16)

        Item { width: 1; height: DpiSettings.scaling(8) }

        Row {
            height: DpiSettings.scaling(48)
            spacing: DpiSettings.scaling(8)

            TextButton {
                objectName: "kkt.openShift"
                size: "xs"
                type: "secondary"
                visible: !_delegate.isShiftOpen
                text: qsTr("Открыть смену")
                onClicked: _delegate.openShiftClicked()
            }

            TextButton {
                objectName: "kkt.closeShift"
                size: "xs"
                type: "attention"
                visible: _delegate.isShiftOpen
                text: qsTr("Закрыть смену")
                onClicked: _delegate.closeShiftClicked()
            }

            TextButton {
                objectName: "kkt.ofdDiagnostics"
                size: "xs"
                type: "primary"
                text: qsTr("Диагностика ОФД")
                onClicked: _delegate.ofdDiagnosticsClicked()
            }

            TextButton {
                objectName: "kkt.xReport"
                size: "xs"
                type: "primary"
                text: qsTr("X-отчет")
                onClicked: _delegate.xReportClicked()
            }

            TextButton {
                objectName: "kkt.syncTime"
                size: "xs"
                type: "secondary"
                visible: !_delegate.isShiftOpen
                text: qsTr("Синхронизировать время")
                onClicked: _delegate.syncTime()
            }
        }

        Repeater {
            model: _delegate.details

            Column {
                required property var modelData
                required property int index

                objectName: "kkt.detail" + index
                width: _body.width

                Row {
                    width: parent.width
                    topPadding: DpiSettings.scaling(12)
                    bottomPadding: DpiSettings.scaling(12)

                    Text {
                        width: DpiSettings.scaling(400)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: modelData.key
                    }

                    Text {
                        objectName: "kkt.detailValue"
                        width: parent.width - DpiSettings.scaling(400)
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: modelData.color === undefined ? Theme.colorTextPrimary : modelData.color
                        text: modelData.value
                    }
                }

                ZTDivider {
                    width: parent.width
                }
            }
        }
    }
}
