import QtQuick
import zt4App

// The customer displays: added and removed, never edited.
DeviceListView {
    id: _view

    signal removeClicked(string uuid, string name)

    delegate: OrderScreenAppDelegate {
        id: _row

        width: ListView.view.width
        onRemoveClicked: _view.removeClicked(_row.uuid, _row.name)
    }
}
