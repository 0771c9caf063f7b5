import QtQuick
import zt4App

// One guest's information in the portrait guest screens.
Item {
    id: _view

    property var model: []

    signal selectClicked()
    signal editClicked(var user)

    TextButton {
        objectName: "minfoclientview.edit"
        size: "xs"
        afterIcon: "qrc:/icons/pen-white.svg"
        text: qsTr("Редактировать")
        onClicked: _view.editClicked({})
    }

    Flickable {
        x: 0
        y: DpiSettings.scaling(54)
        width: _view.width
        height: Math.max(0, _select.y - y - DpiSettings.scaling(8))
        clip: true
        contentWidth: width
        contentHeight: _rows.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: _rows

            width: _view.width
            spacing: DpiSettings.scaling(12)

            Repeater {
                objectName: "minfoclientview.rows"
                model: _view.model

                Column {
                    required property var modelData

                    width: _rows.width
                    spacing: DpiSettings.scaling(12)

                    OrderInfoCategory {
                        width: parent.width
                        title: modelData.title
                        description: modelData.value
                    }

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.colorStrokeDark
                    }
                }
            }
        }
    }

    TextButton {
        id: _select

        objectName: "minfoclientview.select"
        y: _view.height - DpiSettings.scaling(24) - height
        width: _view.width
        type: "secondary"
        size: "l"
        text: qsTr("Выбрать")
        onClicked: _view.selectClicked()
    }
}
