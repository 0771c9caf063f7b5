import QtQuick
import zt4App

// The card and QR acquiring terminals; a row may run the reconciliation.
DeviceListView {
    id: _view

    signal editClicked(string uuid)
    signal removeClicked(string uuid, string name)
    signal actionClicked(string uuid, string action)

    delegate: AcquiringDelegate {
        id: _row

        width: ListView.view.width
        onEditClicked: _view.editClicked(_row.uuid)
        onRemoveClicked: _view.removeClicked(_row.uuid, _row.name)
        onActionClicked: (uuid, type) => _view.actionClicked(_row.uuid, type)
    }
}
