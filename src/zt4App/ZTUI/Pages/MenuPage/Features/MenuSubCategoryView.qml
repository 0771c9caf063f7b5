import QtQuick
import zt4App

// Sub-category tiles of the chosen category, in one row that scrolls sideways.
Flickable {
    id: _view

    property var model: []
    property int currentIndex: -1
    readonly property alias count: _repeater.count

    signal clicked(int id, int parentId, int index)

    height: DpiSettings.scaling(56)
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
            id: _repeater

            model: _view.model

            CategoryDelegate {
                required property int index
                required property int idRole
                required property int parentIdRole
                required property string nameRole
                required property string iconRole
                required property string iconColorRole
                required property string backgroundColorRole

                objectName: "menupage.subcategory." + idRole
                name: nameRole
                icon: iconRole
                iconColor: iconColorRole
                backgroundColor: backgroundColorRole
                isCurrent: _view.currentIndex === index
                onClicked: {
                    _view.currentIndex = index
                    _view.clicked(idRole, parentIdRole, index)
                }
            }
        }
    }
}
