import QtQuick
import zt4App

// The scales.
DeviceListView {
    id: _view

    signal editClicked(string uuid)
    signal removeClicked(string uuid, string name)

    listInset: DpiSettings.scaling(20)

    delegate: ScaleDelegate {
        id: _row

        width: ListView.view.width
        onEditClicked: _view.editClicked(_row.uuid)
        onRemoveClicked: _view.removeClicked(_row.uuid, _row.name)
    }
}
