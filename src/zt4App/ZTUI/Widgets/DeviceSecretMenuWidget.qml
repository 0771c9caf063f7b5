import QtQuick
import QtQuick.Controls
import zt4App

// The service menu's performance page: the test's scores per mode, the threads, the overall
// score and its verdict. Everything shown comes from the bound properties.
Column {
    id: _widget

    property var threadInfo: []
    property int threadCount: 0
    property int totalScore: 0
    property bool enabledButton: false

    signal launchTestClicked

    function resultAnswer(scores) {
        const score = Number(scores)
        if (score === 0)
            return { "text": qsTr("Неизвестно"), "color": Theme.colorTextPrimary }
        if (score > 500)
            return { "text": qsTr("Отлично"), "color": Theme.colorGreen }
        if (score >= 400 && score <= 500)
            return { "text": qsTr("Хорошо"), "color": Theme.colorBrand }
        if (score >= 200 && score < 400)
            return { "text": qsTr("Удовлетворительно"), "color": Theme.colorOrange }
        return { "text": qsTr("Плохо"), "color": Theme.colorRed }
    }

    // Rows already there when the page opens show zeros until the next run fills them.
    Component.onCompleted: {
        for (let i = 0; i < _list.count; ++i) {
            const row = _list.itemAtIndex(i)
            if (row)
                row.reset()
        }
    }

    Rectangle {
        id: _card

        width: _widget.width
        height: _widget.height - DpiSettings.scaling(104)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Text {
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: qsTr("Производительность")
        }

        Column {
            objectName: "devicesecretmenu.results"
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(84)
            width: _card.width - DpiSettings.scaling(48)
            spacing: DpiSettings.scaling(12)
            visible: _list.count > 0

            ListView {
                id: _list

                objectName: "devicesecretmenu.list"
                width: parent.width
                height: contentHeight
                interactive: false
                clip: true
                currentIndex: -1
                model: _widget.threadInfo

                header: DeviceTestDelegate {
                    width: _list.width
                    height: DpiSettings.scaling(32)
                    isHeader: true
                    dbScore: qsTr("Базы данных")
                    calcScore: qsTr("Расчеты")
                    listScore: qsTr("Списки")
                    fullScore: qsTr("Общие баллы")
                }

                delegate: DeviceTestDelegate {
                    required property var modelData

                    width: _list.width
                    height: DpiSettings.scaling(32)
                    name: modelData.name !== undefined ? modelData.name : qsTr("Название режима")
                    dbScore: modelData.db_test !== undefined ? String(modelData.db_test) : "0"
                    calcScore: modelData.calc_test !== undefined ? String(modelData.calc_test) : "0"
                    listScore: modelData.list_test !== undefined ? String(modelData.list_test) : "0"
                    fullScore: modelData.full !== undefined ? String(modelData.full) : "0"
                }
            }

            ZTDivider {
                width: parent.width
            }

            Text {
                objectName: "devicesecretmenu.threads"
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Количество потоков: %1").arg(_widget.threadCount)
            }

            Text {
                objectName: "devicesecretmenu.total"
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Всего: %1").arg(_widget.totalScore)
            }

            Row {
                spacing: DpiSettings.scaling(8)

                Text {
                    height: DpiSettings.scaling(32)
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 16
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: qsTr("Результат:")
                }

                Text {
                    objectName: "devicesecretmenu.verdict"
                    height: DpiSettings.scaling(32)
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 16
                    color: _widget.resultAnswer(_widget.totalScore).color
                    textFormat: Text.PlainText
                    text: _widget.resultAnswer(_widget.totalScore).text
                }
            }
        }
    }

    Footer {
        width: _widget.width
        height: DpiSettings.scaling(104)
        color: Theme.colorBackgroundBasic

        TextButton {
            objectName: "devicesecretmenu.launch"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            size: "l"
            type: "secondary"
            enabled: _widget.enabledButton
            text: qsTr("Тестировать")
            onClicked: _widget.launchTestClicked()
        }
    }
}
