import QtQuick
import QtQuick.Controls
import zt4App

// What every device panel is made of: a stack with the kind's device list at the bottom, the
// device form pushed over it, and the removal question that names the device.
Item {
    id: _panel

    property Item listView: null
    property var formModel
    property bool visibleTestButton: true
    property alias stack: _stack
    property alias form: _form
    property alias removalDialog: _removal
    property alias removalObjectName: _removal.objectName

    signal removalConfirmed(string uuid)
    signal formSaveClicked(bool needCheck)
    signal formBackClicked

    function showForm(title) {
        _form.title = title
        if (_stack.currentItem !== _form)
            _stack.push(_form)
    }

    function closeForm() {
        if (_stack.currentItem === _form)
            _stack.pop()
    }

    function askRemoval(uuid, name) {
        _removal.uuid = uuid
        _removal.name = name
        _removal.open()
    }

    StackView {
        id: _stack

        objectName: "devicepanel.stack"
        anchors.fill: parent
        clip: true
        initialItem: _panel.listView
    }

    DeviceSettingsView {
        id: _form

        visible: false
        model: _panel.formModel
        visibleTestButton: _panel.visibleTestButton
        onSaveClicked: needCheck => _panel.formSaveClicked(needCheck)
        onBackClicked: _panel.formBackClicked()
    }

    StatusDialog {
        id: _removal

        property string name: ""
        property string uuid: ""

        objectName: "devicepanel.removal"
        text: qsTr("Вы действительно хотите удалить %1?").arg(name)
        isError: true
        acceptText: qsTr("Удалить")
        acceptType: "attention"
        onAccepted: _panel.removalConfirmed(uuid)
    }
}
