import QtQuick
import QtQuick.Controls
import zt4App

Switch {
    id: _switch

    indicator: Rectangle {
        id: _track

        x: _switch.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(44)
        height: DpiSettings.scaling(24)
        radius: DpiSettings.scaling(12)
        color: !_switch.enabled ? Theme.colorTextDisable : _switch.checked ? Theme.colorGreen : Theme.colorIconSecondary

        Rectangle {
            x: _switch.checked ? _track.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            radius: DpiSettings.scaling(10)
            color: _switch.enabled ? Theme.colorIconButton : Theme.colorBackgroundLight

            Behavior on x {
                NumberAnimation { duration: 100 }
            }
        }
    }

    contentItem: Text {
        leftPadding: _track.width + DpiSettings.scaling(12)
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorTextPrimary
        font: _switch.font
        textFormat: Text.PlainText
        text: _switch.text
    }
}
