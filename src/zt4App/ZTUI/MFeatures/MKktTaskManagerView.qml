import QtQuick
import zt4App

// The portrait register task journal: one line per task, one open at a time; an unfinished task
// can be sent again.
Rectangle {
    id: _view

    required property var model

    signal repeatTaskClicked(string uuid)
    signal removeTaskClicked(string uuid)

    color: Theme.colorBackgroundPrimary

    ListView {
        id: _list

        objectName: "mkkttasks.list"
        y: DpiSettings.scaling(16)
        width: _view.width
        height: Math.max(0, _view.height - DpiSettings.scaling(16))
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: -1
        model: _view.model

        header: Row {
            width: ListView.view.width
            height: DpiSettings.scaling(60)

            Repeater {
                model: [qsTr("Дата и время"), qsTr("Задача"), qsTr("Статус")]

                delegate: Text {
                    required property string modelData

                    width: parent.width / 3
                    height: parent.height
                    leftPadding: DpiSettings.scaling(8)
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.colorTextSecondary
                    text: modelData
                }
            }
        }

        delegate: MKktTaskDelegate {
            id: _row

            objectName: "mkkttasks.task." + uuid
            width: ListView.view.width
            onClicked: _list.currentIndex = _list.currentIndex === _row.index ? -1 : _row.index
            onRepeatClicked: uuid => _view.repeatTaskClicked(uuid)
            onRemoveClicked: uuid => _view.removeTaskClicked(uuid)
        }
    }
}
