import QtQuick
import QtQuick.Controls
import zt4App

// A table of the local database, picked from the list and shown whole.
Rectangle {
    id: _widget

    property var dbTableNames: []
    property var selectedTableColumns: []
    property var selectedTableData: []

    signal tableSelected(var table)

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    ZTComboBox {
        objectName: "dbtabledata.tables"
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(20)
        width: _widget.width - DpiSettings.scaling(100)
        height: DpiSettings.scaling(40)
        backgroundColor: Theme.colorBackgroundAdditive
        model: _widget.dbTableNames
        // Picking the table already shown reloads it too.
        onActivated: function (index) {
            _table.moveToFirst()
            _widget.tableSelected(textAt(index))
        }
    }

    DBTableDataView {
        id: _table

        objectName: "dbtabledata.table"
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(80)
        width: _widget.width - DpiSettings.scaling(40)
        height: _widget.height - DpiSettings.scaling(150)
        tableColumns: _widget.selectedTableColumns
        tableData: _widget.selectedTableData
    }
}
