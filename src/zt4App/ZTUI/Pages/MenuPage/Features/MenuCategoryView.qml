import QtQuick
import QtQuick.Controls
import zt4App

// Category chips, with back and home while the path is deep enough.
Item {
    id: _view

    property var model: null
    property int currentIndex: -1
    property bool backVisible: false
    property bool homeVisible: false

    signal categoryClicked(int id, int parentId, int index)
    signal backClicked
    signal homeClicked

    Row {
        anchors.fill: parent
        spacing: DpiSettings.scaling(8)

        TextButton {
            id: _home

            objectName: "menupage.category_home"
            size: "s"
            type: "secondary"
            text: "⌂"
            visible: _view.homeVisible
            onClicked: _view.homeClicked()
        }
        TextButton {
            id: _back

            objectName: "menupage.category_back"
            size: "s"
            type: "secondary"
            text: "‹"
            visible: _view.backVisible
            onClicked: _view.backClicked()
        }
        ListView {
            width: parent.width - (_home.visible ? _home.width + parent.spacing : 0) - (_back.visible ? _back.width + parent.spacing : 0)
            height: parent.height
            orientation: ListView.Horizontal
            spacing: DpiSettings.scaling(8)
            clip: true
            model: _view.model
            currentIndex: _view.currentIndex

            delegate: TextButton {
                required property int index
                required property int idRole
                required property int parentIdRole
                required property string nameRole

                objectName: "menupage.category." + idRole
                size: "s"
                type: ListView.isCurrentItem ? "primary" : "secondary"
                text: nameRole
                onClicked: {
                    _view.currentIndex = index
                    _view.categoryClicked(idRole, parentIdRole, index)
                }
            }
        }
    }
}
