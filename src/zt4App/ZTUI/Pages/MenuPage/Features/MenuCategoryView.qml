import QtQuick
import zt4App

// Category chips after the home and back buttons, in one strip that scrolls sideways only when it must.
Flickable {
    id: _view

    property var model: []
    property bool visibleHome: true
    property bool visibleBack: true
    property int currentIndex: 0
    // Fixed rows: the buttons stay the same items while the path changes, only shown or hidden.
    readonly property var buttons: [
        {"text": "<<", "icon": "qrc:/icons/double-chevron-left-white.svg", "action": "reset"},
        {"text": "<", "icon": "qrc:/icons/chevron-left-white.svg", "action": "back"}
    ]

    signal homeClicked
    signal backClicked
    signal categoryClicked(int id, int parentId, int index)

    height: DpiSettings.scaling(40)
    clip: true
    contentWidth: _row.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width

    Row {
        id: _row

        height: _view.height
        spacing: DpiSettings.scaling(2)

        Repeater {
            model: _view.buttons

            Rectangle {
                required property var modelData

                objectName: "menupage.category_" + (modelData.action === "reset" ? "home" : "back")
                width: DpiSettings.scaling(40)
                height: width
                radius: DpiSettings.scaling(8)
                color: Theme.colorSelected
                visible: modelData.action === "reset" ? _view.visibleHome : _view.visibleBack
                Accessible.role: Accessible.Button
                Accessible.name: modelData.text

                Image {
                    x: DpiSettings.scaling(10)
                    y: DpiSettings.scaling(10)
                    width: DpiSettings.scaling(20)
                    height: width
                    sourceSize: Qt.size(width, height)
                    source: parent.modelData.icon
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.modelData.action === "back" ? _view.backClicked() : _view.homeClicked()
                }
            }
        }

        ZTChipsView {
            id: _chips

            height: _view.height
            interactive: false
            model: _view.model
            currentIndex: _view.currentIndex
            delegate: ZTChip {
                required property int index
                required property int idRole
                required property int parentIdRole
                required property string nameRole

                objectName: "menupage.category." + idRole
                height: _view.height
                isCurrentItem: _view.currentIndex === index
                statusName: nameRole
                count: -1
                color: "transparent"
                onClicked: {
                    _view.currentIndex = index
                    _view.categoryClicked(idRole, parentIdRole, index)
                }
            }
        }
    }
}
