import QtQuick
import zt4App

// The acquiring terminals: the list, the form with "Сохранить" only, removal and the reconciliation.
DeviceSettingsPanel {
    id: _panel

    required property var devicesModel
    required property var settingsModel

    signal addClicked
    signal editClicked(string uuid, var next)
    signal saveClicked(var next)
    signal removeClicked(string uuid)
    signal actionClicked(string uuid, string action)

    listView: _list
    formModel: settingsModel
    visibleTestButton: false
    onFormSaveClicked: _panel.saveClicked(() => _panel.closeForm())
    onFormBackClicked: closeForm()
    onRemovalConfirmed: uuid => _panel.removeClicked(uuid)

    AcquiringsView {
        id: _list

        visible: false
        model: _panel.devicesModel
        onAddClicked: {
            _panel.addClicked()
            _panel.showForm(qsTr("Добавление устройства"))
        }
        onEditClicked: uuid => _panel.editClicked(uuid, () => _panel.showForm(qsTr("Редактирование устройства")))
        onRemoveClicked: (uuid, name) => _panel.askRemoval(uuid, name)
        onActionClicked: (uuid, action) => _panel.actionClicked(uuid, action)
    }
}
