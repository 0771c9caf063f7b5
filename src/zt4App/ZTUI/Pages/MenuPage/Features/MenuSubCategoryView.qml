import QtQuick
import QtQuick.Controls
import zt4App

// Sub-category tiles of the chosen category.
Flow {
    id: _view

    property var model: null
    property int currentIndex: -1

    signal subCategoryClicked(int id, int parentId, int index)

    spacing: DpiSettings.scaling(8)

    Repeater {
        model: _view.model

        TextButton {
            required property int index
            required property int idRole
            required property int parentIdRole
            required property string nameRole

            objectName: "menupage.subcategory." + idRole
            size: "s"
            type: _view.currentIndex === index ? "primary" : "stroke"
            text: nameRole
            onClicked: {
                _view.currentIndex = index
                _view.subCategoryClicked(idRole, parentIdRole, index)
            }
        }
    }
}
