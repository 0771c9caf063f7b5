import QtQuick
import QtQuick.Layouts
import zt4App

// The local marking module of one legal entity; unfolds while it is the list's current item.
Item {
    id: _delegate

    required property int index
    required property int legalEntityId
    required property string legalEntityName
    required property bool isConnected
    required property string version
    required property string status
    required property string operationMode
    required property string inst
    required property bool requiresDownload
    required property var lastSync
    required property var lastUpdate
    property bool isCurrentItem: ListView.isCurrentItem
    readonly property var categoryModel: {
        const mode = operationModeFormat(operationMode)
        const download = requiresDownloadFormat(requiresDownload)
        const lines = [
            { "title": qsTr("Версия"), "value": version },
            { "title": qsTr("Требуется загрузка"), "value": download.text, "color": download.textColor },
            { "title": qsTr("Режим"), "value": mode.text, "color": mode.textColor },
            { "title": qsTr("inst"), "value": inst }
        ]
        if (isMoment(lastUpdate))
            lines.push({ "title": qsTr("Последнее обновление"), "value": formatMoment(lastUpdate) })
        if (isMoment(lastSync))
            lines.push({ "title": qsTr("Последняя синхронизация"), "value": formatMoment(lastSync) })
        return lines
    }

    signal arrowClicked
    signal initClicked(int legalEntityId)

    function operationModeFormat(operationMode) {
        if (operationMode === "active")
            return { "text": qsTr("Штатный режим обслуживания") }
        if (operationMode === "service")
            return { "text": qsTr("Cервисный режим обслуживания") }
        return { "text": operationMode, "textColor": Theme.colorRed }
    }

    function requiresDownloadFormat(requiresDownload) {
        return requiresDownload ? { "text": qsTr("Требуется"), "textColor": Theme.colorRed }
                                : { "text": qsTr("Не требуется"), "textColor": Theme.colorGreen }
    }

    function statusFormat(status) {
        switch (status) {
        case "not_configured": return { "text": qsTr("Не отконфигурирован"), "textColor": Theme.colorRed }
        case "initialization": return { "text": qsTr("Инициализация"), "textColor": Theme.colorTextPrimary }
        case "ready": return { "text": qsTr("Готов"), "textColor": Theme.colorGreen }
        case "sync_error": return { "text": qsTr("Ошибка синхронизации"), "textColor": Theme.colorRed }
        }
        return { "text": "", "textColor": Theme.colorRed }
    }

    function isMoment(value) {
        return value !== undefined && value !== null && Number(value) !== 0
    }

    // The module reports its moments in milliseconds.
    function formatMoment(milliseconds) {
        return Utils.formatDateTime(new Date(Number(milliseconds)), "dd MMM hh:mm")
    }

    width: parent ? parent.width : 0
    height: isCurrentItem ? _content.implicitHeight + DpiSettings.scaling(28) : DpiSettings.scaling(52) + 1
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Column {
        id: _content

        width: _delegate.width

        RowLayout {
            id: _header

            width: parent.width
            height: DpiSettings.scaling(52)

            Text {
                objectName: "lmchz.legalEntity"
                Layout.fillWidth: true
                Layout.preferredWidth: DpiSettings.scaling(268)
                Layout.alignment: Qt.AlignVCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                text: _delegate.legalEntityName
            }

            Item {
                Layout.preferredWidth: DpiSettings.scaling(8)
            }

            Text {
                id: _status

                objectName: "lmchz.status"
                readonly property var format: _delegate.statusFormat(_delegate.status)

                Layout.fillWidth: true
                Layout.preferredWidth: DpiSettings.scaling(268)
                Layout.alignment: Qt.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: format.textColor
                text: format.text

                ZTBadge {
                    objectName: "lmchz.connection"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: "m"
                    height: DpiSettings.scaling(20)
                    type: _delegate.isConnected ? "secondary" : "attention"
                    text: _delegate.isConnected ? qsTr("Подключен") : qsTr("Отключен")
                }
            }

            Item {
                Layout.preferredWidth: DpiSettings.scaling(32)
                Layout.fillHeight: true

                Image {
                    objectName: "lmchz.arrow"
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(24)
                    height: DpiSettings.scaling(24)
                    mipmap: true
                    antialiasing: true
                    source: "qrc:/icons/arrow-down-blue.svg"
                    sourceSize: Qt.size(width, height)
                    rotation: _delegate.isCurrentItem ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation { duration: 150 }
                    }
                }

                MouseArea {
                    objectName: "lmchz.arrowArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _delegate.arrowClicked()
                }
            }
        }

        ZTDivider {
            width: parent.width
        }

        Item {
            width: 1
            height: DpiSettings.scaling(12)
        }

        TextButton {
            objectName: "lmchz.init"
            size: "xs"
            type: "secondary"
            beforeIcon: "qrc:/icons/init-white.svg"
            text: qsTr("Инициализация")
            visible: _delegate.status === "not_configured"
            onClicked: _delegate.initClicked(_delegate.legalEntityId)
        }

        Repeater {
            model: _delegate.categoryModel

            LmchzInfoCategory {
                required property var modelData

                x: DpiSettings.scaling(8)
                width: _delegate.width
                title: modelData.title
                value: modelData.value
                color: modelData.color === undefined ? Theme.colorTextPrimary : modelData.color
                visible: modelData.value !== ""
            }
        }
    }
}
