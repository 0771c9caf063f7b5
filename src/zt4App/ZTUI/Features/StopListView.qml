import QtQuick
import QtQuick.Layouts
import zt4App

// The table of the positions on the stop list: a select-all box, sortable titles and a ticked box per
// row. A row's tick goes straight into its model row; order and filter live in the page's models.
Column {
    id: _view

    readonly property var headerModel: [
        { "text": qsTr("Наименование"), "sorting": true, "alignment": "", "visible": true, "key": "name" },
        { "text": qsTr("Категория"), "sorting": false, "alignment": "", "visible": true, "key": "categorya" },
        { "text": qsTr("Добавлен"), "sorting": true, "alignment": "center", "visible": true, "key": "createdAt" },
        { "text": qsTr("Добавил"), "sorting": true, "alignment": "center", "visible": true, "key": "addedBy" }
    ]
    property bool isFullChecked: false
    property var stopListModel: []

    signal sortRequested(string key, bool ascending)
    signal allChecked(bool checked)

    // The box shows the page's answer, not the press itself.
    function showFullChecked() {
        _selectAll.checked = Qt.binding(() => _view.isFullChecked)
    }

    width: parent ? parent.width : 0

    RowLayout {
        width: _view.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(58)
        spacing: 0

        ZTCheckBox {
            id: _selectAll

            objectName: "stoplistview.selectAll"
            Layout.fillWidth: true
            Layout.preferredWidth: DpiSettings.scaling(52)
            Layout.minimumWidth: DpiSettings.scaling(52)
            leftPadding: DpiSettings.scaling(14)
            checked: _view.isFullChecked
            onToggled: {
                _view.allChecked(checked)
                _view.showFullChecked()
            }
        }

        Repeater {
            model: _view.headerModel

            SortHeaderCell {
                required property var modelData

                objectName: "stoplistview.header." + modelData.key
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: DpiSettings.scaling(181)
                Layout.minimumWidth: DpiSettings.scaling(121)
                entry: modelData
                onSortRequested: (key, ascending) => _view.sortRequested(key, ascending)
            }
        }
    }

    ZTDivider {
        width: _view.width
    }

    ListView {
        id: _list

        objectName: "stoplistview.list"
        width: _view.width
        height: _view.height - DpiSettings.scaling(58)
        clip: true
        bottomMargin: DpiSettings.scaling(12)
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: _view.stopListModel

        delegate: StopListDelegate {
            objectName: "stoplistview.row." + menuId
            width: _list.width
            isCheckedState: isCheck
            onChangeCheck: check => {
                model.isCheck = check
                _view.showFullChecked()
            }
        }
    }
}
