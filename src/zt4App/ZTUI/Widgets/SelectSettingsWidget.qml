import QtQuick
import zt4App

// A one-choice list: the row whose action is `currentAction` carries the mark. A tap only
// reports the row; the mark moves when the caller has applied the choice.
Rectangle {
    id: _widget

    required property var model
    required property string currentAction

    signal clicked(string action)

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    ListView {
        id: _list

        objectName: "selectsettingswidget.list"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        width: parent.width - DpiSettings.scaling(48)
        height: parent.height - DpiSettings.scaling(24)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        model: _widget.model

        delegate: Item {
            id: _row

            required property var modelData

            width: ListView.view.width
            height: DpiSettings.scaling(40)

            ZTRadioButton {
                objectName: "selectsettingswidget.row." + _row.modelData.action
                x: DpiSettings.scaling(12)
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - DpiSettings.scaling(24)
                height: DpiSettings.scaling(40)
                spacing: 0
                font.pixelSize: 16
                font.weight: Font.Normal
                text: _row.modelData.name
                checked: _widget.currentAction === _row.modelData.action
                onClicked: _widget.clicked(_row.modelData.action)
            }

            ZTDivider {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
            }
        }
    }
}
