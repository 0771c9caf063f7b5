import QtQuick
import zt4App

// The barcode scanners: the list, the form, removal, and the calibration dialog after
// "Сохранить и проверить" or the list's calibration.
DeviceSettingsPanel {
    id: _panel

    required property var devicesModel
    required property var settingsModel
    required property var testScanner

    signal addClicked
    signal editClicked(string uuid, var next)
    signal saveClicked(bool needCheck, var next)
    signal removeClicked(string uuid)
    signal actionClicked(string uuid, string type, var next)
    signal backSettingsClicked

    listView: _list
    formModel: settingsModel
    onFormSaveClicked: needCheck => _panel.saveClicked(needCheck, () => {
        _panel.closeForm()
        if (needCheck)
            _calibration.open()
    })
    onFormBackClicked: {
        _panel.backSettingsClicked()
        closeForm()
    }
    onRemovalConfirmed: uuid => _panel.removeClicked(uuid)

    ScannersView {
        id: _list

        visible: false
        model: _panel.devicesModel
        onAddClicked: {
            _panel.addClicked()
            _panel.showForm(qsTr("Добавление устройства"))
        }
        onEditClicked: uuid => _panel.editClicked(uuid, () => _panel.showForm(qsTr("Редактирование устройства")))
        onRemoveClicked: (uuid, name) => _panel.askRemoval(uuid, name)
        onActionClicked: (uuid, type) => _panel.actionClicked(uuid, type, err => {
            if (err)
                Utils.showErrorDialog(_panel, qsTr("Ошибка!"), String(err))
            else
                _calibration.open()
        })
    }

    CalibrateScannerDialog {
        id: _calibration

        objectName: "scannerssettingswidget.calibration"
        testScanner: _panel.testScanner
    }
}
