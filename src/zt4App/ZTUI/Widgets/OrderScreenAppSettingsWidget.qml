import QtQuick
import zt4App

// The customer displays: added and removed; the form shows "Сохранить" only.
DeviceSettingsPanel {
    id: _panel

    property var devicesModel
    property var settingsModel

    signal addClicked
    signal saveClicked(var next)
    signal removeClicked(var uuid)

    listView: _list
    formModel: settingsModel
    visibleTestButton: false
    onFormSaveClicked: _panel.saveClicked(() => _panel.closeForm())
    onFormBackClicked: closeForm()
    onRemovalConfirmed: uuid => _panel.removeClicked(uuid)

    OrderScreenAppsView {
        id: _list

        visible: false
        model: _panel.devicesModel
        onAddClicked: {
            _panel.addClicked()
            _panel.showForm(qsTr("Добавление устройства"))
        }
        onRemoveClicked: (uuid, name) => _panel.askRemoval(uuid, name)
    }
}
