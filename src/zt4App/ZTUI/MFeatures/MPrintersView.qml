import QtQuick
import zt4App

// The printers of the portrait settings: each row edited or removed, a new printer below.
Item {
    id: _view

    required property var model
    required property string currentPrinterName

    signal addClicked
    signal editClicked(var index)
    // A printer is removed by its uuid: two printers may carry one name.
    signal removeClicked(string uuid)

    Rectangle {
        id: _panel

        width: _view.width
        height: Math.max(0, _view.height - DpiSettings.scaling(88))
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundPrimary

        Text {
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(24)
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            text: qsTr("Доступные устройства")
        }

        ListView {
            id: _list

            objectName: "mprinters.list"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(64)
            width: _panel.width - DpiSettings.scaling(16)
            height: Math.max(0, _panel.height - DpiSettings.scaling(64) - DpiSettings.scaling(8))
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            model: _view.model

            Component.onCompleted: {
                for (let i = 0; i < count; ++i) {
                    const row = itemAtIndex(i)
                    if (row && row.printerName === _view.currentPrinterName)
                        currentIndex = i
                }
            }

            delegate: Item {
                id: _row

                required property int index
                required property string uuid
                required property string name
                required property string type
                required property var jsonData
                required property var info
                readonly property string printerName: name

                objectName: "mprinters.row." + index
                width: ListView.view.width
                height: _printer.height

                Rectangle {
                    anchors.fill: parent
                    radius: DpiSettings.scaling(8)
                    color: _row.ListView.isCurrentItem ? Theme.colorSelected : "transparent"
                }

                PrinterDelegate {
                    id: _printer

                    width: _row.width
                    uuid: _row.uuid
                    name: _row.name
                    type: _row.type
                    jsonData: _row.jsonData
                    info: _row.info
                    // The cash drawer is not offered on the portrait layout.
                    actions: ({})
                    onEditClicked: _view.editClicked(_row.index)
                    onRemoveClicked: _view.removeClicked(_row.uuid)
                }

                TapHandler {
                    onTapped: _list.currentIndex = _list.currentIndex === _row.index ? -1 : _row.index
                }
            }
        }
    }

    TextButton {
        objectName: "mprinters.add"
        x: DpiSettings.scaling(8)
        y: _view.height - height - DpiSettings.scaling(16)
        width: _view.width - DpiSettings.scaling(16)
        size: "m"
        type: "secondary"
        text: qsTr("Добавить принтер")
        onClicked: _view.addClicked()
    }
}
