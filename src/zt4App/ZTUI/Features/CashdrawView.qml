import QtQuick
import zt4App

// The cash drawers of the terminal, each opened through its register or printer.
Rectangle {
    id: _view

    required property var model

    signal openClicked(int row)

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    ListView {
        id: _list

        objectName: "cashdrawview.list"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        width: parent.width - DpiSettings.scaling(48)
        height: parent.height - DpiSettings.scaling(24)
        bottomMargin: DpiSettings.scaling(24)
        spacing: DpiSettings.scaling(8)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight + bottomMargin > height
        model: _view.model

        delegate: Rectangle {
            id: _row

            required property int index
            required property string type
            required property string name

            width: ListView.view.width
            height: DpiSettings.scaling(68)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundMain

            Image {
                objectName: "cashdrawview.icon"
                x: DpiSettings.scaling(12)
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(32)
                height: DpiSettings.scaling(32)
                sourceSize: Qt.size(width, height)
                source: _row.type === "kkt" ? "qrc:/icons/terminal-gray.svg"
                                            : _row.type === "printer" ? "qrc:/icons/printer-gray.svg"
                                                                      : "qrc:/icons/warning-gray.svg"
            }

            Text {
                x: DpiSettings.scaling(52)
                width: _open.x - x - DpiSettings.scaling(12)
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorTextPrimary
                text: _row.name
            }

            TextButton {
                id: _open

                objectName: "cashdrawview.open." + _row.index
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(12)
                anchors.verticalCenter: parent.verticalCenter
                size: "xs"
                type: "secondary"
                text: qsTr("Открыть")
                onClicked: _view.openClicked(_row.index)
            }
        }
    }
}
