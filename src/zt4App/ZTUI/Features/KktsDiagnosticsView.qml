import QtQuick
import QtQuick.Layouts
import zt4App

// The state of a register's exchange with the OFD: unsent documents, the last errors of the
// network, the OFD and the fiscal drive, and the dates of the last connection and key update.
Item {
    id: _view

    property int notSentCount: 0
    property int notSentFirstDocNumber: 0
    property string notSentFirstDocDateTime: ""
    property string lastSuccessKeysUpdate: ""
    property int networkCode: 0
    property string networkDescription: ""
    property int ofdCode: 0
    property string ofdDescription: ""
    property int fnCode: 0
    property string fnDescription: ""
    property int documentNumber: 0
    property int fnCommandCode: 0
    property string lastSuccessConnectionDateTime: ""
    property bool dataForSendIsEmpty: false
    // Rebuilt from every value whenever one of them changes.
    property var model: rows()

    signal backClicked

    function orDash(text) {
        return text === "" ? "-" : text
    }

    function formatMoment(iso) {
        const moment = new Date(iso)
        return isNaN(moment.getTime()) ? iso : Utils.formatDateTime(moment, "dd MMM hh:mm")
    }

    function rows() {
        const list = [
            { "key": qsTr("Количество неотправленных ФД"), "value": String(notSentCount) },
            { "key": qsTr("Номер первого неотправленного ФД"), "value": String(notSentFirstDocNumber) },
            { "key": qsTr("Ошибка сети"), "value": orDash(networkDescription) },
            { "key": qsTr("Код ошибки сети"), "value": String(networkCode) },
            { "key": qsTr("Ошибка ОФД"), "value": orDash(ofdDescription) },
            { "key": qsTr("Код ошибки ОФД"), "value": String(ofdCode) },
            { "key": qsTr("Ошибка фискального накопителя"), "value": orDash(fnDescription) },
            { "key": qsTr("Код ошибки фискального накопителя"), "value": String(fnCode) },
            { "key": qsTr("Номер ФД, на котором произошла ошибка"), "value": String(documentNumber) },
            { "key": qsTr("Команда ФН, на которой произошла ошибка"), "value": String(fnCommandCode) },
            { "key": qsTr("Контейнер для отправки пуст"), "value": dataForSendIsEmpty ? qsTr("Да") : qsTr("Нет") }
        ]
        const dates = [
            [qsTr("Дата и время первого неотправленного ФД"), notSentFirstDocDateTime],
            [qsTr("Дата и время последнего успешного соединения с ОФД"), lastSuccessConnectionDateTime],
            [qsTr("Дата и время последнего обновления ключей"), lastSuccessKeysUpdate]
        ]
        for (const [key, iso] of dates) {
            if (iso !== "")
                list.push({ "key": key, "value": formatMoment(iso) })
        }
        return list
    }

    Rectangle {
        anchors.fill: parent
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Row {
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            height: DpiSettings.scaling(32)
            spacing: DpiSettings.scaling(12)

            ImageButton {
                objectName: "kktsdiagnosticsview.back"
                size: "xs"
                width: DpiSettings.scaling(32)
                height: DpiSettings.scaling(32)
                enabledColor: Theme.colorBackgroundPrimary
                // The white arrow alone would vanish on the light card.
                source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
                onClicked: _view.backClicked()
            }

            Text {
                textFormat: Text.PlainText
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: qsTr("Диагностика ОФД")
            }
        }

        ListView {
            objectName: "kktsdiagnosticsview.list"
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(92)
            width: parent.width - DpiSettings.scaling(48)
            height: parent.height - y
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            model: _view.model

            delegate: Column {
                id: _row

                required property var modelData

                width: ListView.view.width

                RowLayout {
                    width: parent.width - DpiSettings.scaling(32)
                    height: DpiSettings.scaling(38)

                    Text {
                        textFormat: Text.PlainText
                        Layout.preferredWidth: DpiSettings.scaling(450)
                        wrapMode: Text.WordWrap
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: _row.modelData.key
                    }

                    // What the register reports: plain text.
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        text: _row.modelData.value
                    }
                }

                ZTDivider {
                    width: parent.width
                    height: 1
                }
            }
        }
    }
}
