import QtQuick
import zt4App

// The journal of the tasks sent to the fiscal registers; an unfinished task can be sent again.
Rectangle {
    id: _widget

    required property var model

    signal backClicked
    signal repeatTaskClicked(string uuid)

    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic

    Row {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        height: DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(8)

        ImageButton {
            objectName: "kkttaskmanager.back"
            size: "xs"
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
            enabledColor: Theme.colorBackgroundMain
            // The white arrow alone would vanish on the light card.
            source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
            onClicked: _widget.backClicked()
        }

        Text {
            textFormat: Text.PlainText
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            text: qsTr("Диспетчер команд")
        }
    }

    ListView {
        id: _list

        objectName: "kkttaskmanager.list"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(76)
        width: parent.width - DpiSettings.scaling(40)
        height: parent.height - y
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        currentIndex: -1
        model: _widget.model

        header: Item {
            width: ListView.view.width
            height: DpiSettings.scaling(60)

            Row {
                anchors.fill: parent

                Repeater {
                    model: [qsTr("Дата и время"), qsTr("Имя ККТ"), qsTr("Задача"), qsTr("Статус")]

                    delegate: Text {
                        required property string modelData

                        textFormat: Text.PlainText
                        width: parent.width / 5
                        height: parent.height
                        leftPadding: DpiSettings.scaling(4)
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.colorTextSecondary
                        text: modelData
                    }
                }
            }

            ZTDivider {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
            }
        }

        delegate: KktTaskDelegate {
            id: _row

            objectName: "kkttaskmanager.task." + uuid
            width: ListView.view.width
            onClicked: _list.currentIndex = _list.currentIndex === _row.index ? -1 : _row.index
            onRepeatClicked: uuid => _widget.repeatTaskClicked(uuid)
        }
    }
}
