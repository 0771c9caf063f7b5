import QtQuick
import zt4App

// The switch of the device search and, while it is on, the devices found so far. The settings
// page starts and stops the search; the view only reports the switch.
Rectangle {
    id: _view

    property var deviceModel
    readonly property bool isSearching: _switch.checked

    signal startedSearching
    signal stoppedSearching

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Text {
        textFormat: Text.PlainText
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        font.pixelSize: 16
        font.weight: Font.Medium
        color: Theme.colorTextPrimary
        text: qsTr("Поиск оборудования")
    }

    ZTSwitch {
        id: _switch

        objectName: "devicesearchview.switch"
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        onToggled: checked ? _view.startedSearching() : _view.stoppedSearching()
    }

    Text {
        textFormat: Text.PlainText
        objectName: "devicesearchview.hint"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(73)
        width: parent.width - DpiSettings.scaling(48)
        wrapMode: Text.WordWrap
        font.pixelSize: 14
        color: Theme.colorTextPrimary
        text: _switch.checked ? qsTr("Убедитесь, что на оборудовании, которое вы хотите подключить, включен режим сопряжения  ")
                              : qsTr("Включите поиск, чтобы подключить оборудование поблизости")
    }

    ListView {
        objectName: "devicesearchview.list"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(113)
        width: parent.width - DpiSettings.scaling(48)
        height: parent.height - y - DpiSettings.scaling(12)
        spacing: DpiSettings.scaling(8)
        clip: true
        visible: _switch.checked
        model: _view.deviceModel

        delegate: DeviceSearchDelegate {
            width: ListView.view.width
        }
    }
}
