import QtQuick
import zt4App

// The fiscal registers: the list with its commands, the form, removal, the task journal and the
// OFD diagnostics, each pushed over the list and popped back to it.
DeviceSettingsPanel {
    id: _panel

    required property var devicesModel
    required property var settingsModel
    required property var taskModel
    // The last diagnostics answer, until the next one replaces it.
    property var ofdData: null

    signal addClicked
    signal editClicked(string uuid, var next)
    signal saveClicked(bool needCheck, var next)
    signal removeClicked(string uuid)
    signal taskManagerClicked
    signal backSettingsClicked
    signal repeatTaskClicked(string uuid)
    signal openShiftClicked(string uuid)
    signal closeShiftClicked(string uuid)
    signal ofdDiagnosticsClicked(string uuid, var next)
    signal xReportClicked(string uuid)
    signal syncTime(string uuid)

    function ofdValue(member, fallback) {
        const value = _panel.ofdData ? _panel.ofdData[member] : undefined
        return value === undefined || value === null ? fallback : value
    }

    // Takes the register's answer and shows it; an answer that is no JSON object shows nothing.
    function showDiagnostics(answer) {
        let data
        try {
            data = JSON.parse(answer)
        } catch (error) {
            console.warn("OFD diagnostics: the answer is not JSON:", error)
            return
        }
        if (data === null || typeof data !== "object") {
            console.warn("OFD diagnostics: the answer is not an object")
            return
        }
        _panel.ofdData = data
        if (stack.currentItem !== _diagnostics)
            stack.push(_diagnostics)
    }

    listView: _list
    formModel: settingsModel
    removalObjectName: "settingspage.status_dialog"
    onFormSaveClicked: needCheck => _panel.saveClicked(needCheck, () => _panel.closeForm())
    onFormBackClicked: {
        _panel.backSettingsClicked()
        closeForm()
    }
    onRemovalConfirmed: uuid => _panel.removeClicked(uuid)

    KktsView {
        id: _list

        visible: false
        model: _panel.devicesModel
        onAddClicked: {
            _panel.addClicked()
            _panel.showForm(qsTr("Добавление устройства"))
        }
        onEditClicked: uuid => _panel.editClicked(uuid, () => _panel.showForm(qsTr("Редактирование устройства")))
        onRemoveClicked: (uuid, name) => _panel.askRemoval(uuid, name)
        onTaskManagerClicked: {
            _panel.taskManagerClicked()
            _panel.stack.push(_journal)
        }
        onOpenShiftClicked: uuid => _panel.openShiftClicked(uuid)
        onCloseShiftClicked: uuid => _panel.closeShiftClicked(uuid)
        onXReportClicked: uuid => _panel.xReportClicked(uuid)
        onSyncTime: uuid => _panel.syncTime(uuid)
        onOfdDiagnosticsClicked: uuid => _panel.ofdDiagnosticsClicked(uuid, answer => _panel.showDiagnostics(answer))
    }

    KktsDiagnosticsView {
        id: _diagnostics

        objectName: "kktsettingswidget.diagnostics"
        visible: false
        notSentCount: _panel.ofdValue("notSentCount", 0)
        notSentFirstDocNumber: _panel.ofdValue("notSentFirstDocNumber", 0)
        notSentFirstDocDateTime: _panel.ofdValue("notSentFirstDocDateTime", "")
        lastSuccessKeysUpdate: _panel.ofdValue("lastSuccessKeysUpdate", "")
        networkCode: _panel.ofdValue("networkCode", 0)
        networkDescription: _panel.ofdValue("networkDescription", "")
        ofdCode: _panel.ofdValue("ofdCode", 0)
        ofdDescription: _panel.ofdValue("ofdDescription", "")
        fnCode: _panel.ofdValue("fnCode", 0)
        fnDescription: _panel.ofdValue("fnDescription", "")
        documentNumber: _panel.ofdValue("documentNumber", 0)
        fnCommandCode: _panel.ofdValue("fnCommandCode", 0)
        lastSuccessConnectionDateTime: _panel.ofdValue("lastSuccessConnectionDateTime", "")
        dataForSendIsEmpty: _panel.ofdValue("dataForSendIsEmpty", false)
        onBackClicked: _panel.stack.pop()
    }

    KktTaskManagerWidget {
        id: _journal

        objectName: "kktsettingswidget.journal"
        visible: false
        model: _panel.taskModel
        onBackClicked: _panel.stack.pop(null)
        onRepeatTaskClicked: uuid => _panel.repeatTaskClicked(uuid)
    }
}
