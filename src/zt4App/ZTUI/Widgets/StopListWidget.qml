import QtQuick
import zt4App

// The stop-list panel of the warehouse page: the stopped positions by category, ticked one by one or
// all at once, and "Удалить", which takes every ticked position off the stop list, also those the
// category hides. The ticks, the category and the order live in the page's models.
Item {
    id: _widget

    property var categoriesModel: []
    property var menuModel: []
    property bool isFullChecked: false

    signal removeItemsFromStopListClicked
    signal sortClicked(string key, bool ascending)
    signal allChecked(bool checked)
    signal categoryClicked(int categoryId)

    anchors.fill: parent

    Column {
        width: _widget.width
        height: _widget.height

        Rectangle {
            width: _widget.width
            height: _widget.height - DpiSettings.scaling(104)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _column

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                height: parent.height
                spacing: DpiSettings.scaling(12)

                StopListCategoryView {
                    id: _categories

                    objectName: "stoplistwidget.categories"
                    width: _column.width
                    model: _widget.categoriesModel
                    onClicked: categoryId => _widget.categoryClicked(categoryId)
                }

                StopListView {
                    objectName: "stoplistwidget.table"
                    width: _column.width
                    height: _column.height - _categories.height - _column.spacing - DpiSettings.scaling(24)
                    stopListModel: _widget.menuModel
                    isFullChecked: _widget.isFullChecked
                    onSortRequested: (key, ascending) => _widget.sortClicked(key, ascending)
                    onAllChecked: checked => _widget.allChecked(checked)
                }
            }
        }

        Footer {
            width: _widget.width
            height: DpiSettings.scaling(104)
            color: Theme.colorBackgroundBasic

            TextButton {
                objectName: "stoplistwidget.remove"
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                size: "l"
                type: "attention"
                beforeIcon: enabled ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"
                text: qsTr("Удалить")
                onClicked: _widget.removeItemsFromStopListClicked()
            }
        }
    }
}
