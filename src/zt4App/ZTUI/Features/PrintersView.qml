import QtQuick
import zt4App

// The printers; a row may open the cash drawer attached to its printer.
DeviceListView {
    id: _view

    signal editClicked(string uuid)
    signal removeClicked(string uuid, string name)
    signal actionClicked(string uuid, string action)

    delegate: PrinterDelegate {
        id: _row

        width: ListView.view.width
        onEditClicked: _view.editClicked(_row.uuid)
        onRemoveClicked: _view.removeClicked(_row.uuid, _row.name)
        onActionClicked: type => _view.actionClicked(_row.uuid, type)
    }
}
