import QtQuick
import zt4App

// One order's details as the caller lists them ({title, icon, value}), under its buttons.
MBasePage {
    id: _page

    property var model: []
    property var detailsButtonModel: []

    objectName: "morderdetailspage"
    headerTitle: qsTr("Детали заказа")
    content: Flickable {
        anchors.fill: parent
        clip: true
        contentHeight: _entries.y + _entries.height + DpiSettings.scaling(16)
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: _buttons

            objectName: "morderdetailspage.buttons"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: parent.width - DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(8)

            Repeater {
                model: _page.detailsButtonModel

                // No handler yet: what a return or a removal from here should do is not settled.
                TextButton {
                    required property var modelData

                    size: modelData.size
                    type: modelData.type
                    beforeIcon: modelData.beforeIcon
                    text: modelData.text
                }
            }
        }
        Column {
            id: _entries

            objectName: "morderdetailspage.entries"
            y: _buttons.height + DpiSettings.scaling(32)
            width: parent.width

            Repeater {
                id: _repeater

                model: _page.model

                OrderInfoCategory {
                    required property var modelData
                    required property int index

                    x: DpiSettings.scaling(16)
                    width: _entries.width - DpiSettings.scaling(32)
                    title: modelData.title
                    icon: modelData.icon
                    description: modelData.value

                    ZTDivider {
                        objectName: "morderdetailspage.divider"
                        width: parent.width
                        visible: index < _repeater.count - 1
                        color: Theme.colorStrokeDark
                    }
                    Item {
                        width: 1
                        height: 1
                        visible: index < _repeater.count - 1
                    }
                }
            }
        }
    }
}
