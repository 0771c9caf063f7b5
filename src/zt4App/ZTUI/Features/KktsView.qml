import QtQuick
import zt4App

// The fiscal registers with their shift, report, time and diagnostics commands.
DeviceListView {
    id: _view

    signal editClicked(string uuid)
    signal removeClicked(string uuid, string name)
    signal taskManagerClicked
    signal openShiftClicked(string uuid)
    signal ofdDiagnosticsClicked(string uuid)
    signal closeShiftClicked(string uuid)
    signal xReportClicked(string uuid)
    signal syncTime(string uuid)

    listObjectName: "kktwidget.kktview"

    delegate: KktDelegate {
        id: _row

        width: ListView.view.width
        onEditClicked: _view.editClicked(_row.uuid)
        onRemoveClicked: _view.removeClicked(_row.uuid, _row.name)
        onOpenShiftClicked: _view.openShiftClicked(_row.uuid)
        onOfdDiagnosticsClicked: _view.ofdDiagnosticsClicked(_row.uuid)
        onCloseShiftClicked: _view.closeShiftClicked(_row.uuid)
        onXReportClicked: _view.xReportClicked(_row.uuid)
        onSyncTime: _view.syncTime(_row.uuid)
    }

    TextButton {
        objectName: "kktsview.taskmanager"
        size: "l"
        type: "stroke"
        text: qsTr("Диспетчер команд")
        onClicked: _view.taskManagerClicked()
    }
}
