import QtQuick
import zt4App

// The printers: the list, the form, removal and the list's cash drawer action.
DeviceSettingsPanel {
    id: _panel

    required property var devicesModel
    required property var settingsModel

    signal addClicked
    signal editClicked(string uuid, var next)
    signal saveClicked(bool needCheck, var next)
    signal removeClicked(string uuid)
    signal actionClicked(string uuid, string type, var next)

    listView: _list
    formModel: settingsModel
    onFormSaveClicked: needCheck => _panel.saveClicked(needCheck, () => _panel.closeForm())
    onFormBackClicked: closeForm()
    onRemovalConfirmed: uuid => _panel.removeClicked(uuid)

    PrintersView {
        id: _list

        visible: false
        model: _panel.devicesModel
        onAddClicked: {
            _panel.addClicked()
            _panel.showForm(qsTr("Добавление устройства"))
        }
        onEditClicked: uuid => _panel.editClicked(uuid, () => _panel.showForm(qsTr("Редактирование устройства")))
        onRemoveClicked: (uuid, name) => _panel.askRemoval(uuid, name)
        onActionClicked: (uuid, action) => _panel.actionClicked(uuid, action, err => {
            if (err)
                Utils.showErrorDialog(_panel, qsTr("Ошибка!"), String(err))
        })
    }
}
