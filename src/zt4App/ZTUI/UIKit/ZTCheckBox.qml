import QtQuick
import QtQuick.Controls
import zt4App

// A check box whose checked mark turns red while its field has an error.
CheckBox {
    id: _checkBox

    property bool isError: false

    font.pixelSize: 16

    indicator: Rectangle {
        id: _box

        objectName: "ztcheckbox.indicator"
        x: _checkBox.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: DpiSettings.scaling(20)
        implicitHeight: DpiSettings.scaling(20)
        radius: DpiSettings.scaling(4)
        border.width: 1.5
        border.color: !_checkBox.checked ? Theme.colorIconPrimary : _checkBox.isError ? Theme.colorRed : Theme.colorBrand
        color: !_checkBox.checked ? "transparent" : _checkBox.isError ? Theme.colorRed : Theme.colorBrand

        Image {
            x: DpiSettings.scaling(2)
            y: DpiSettings.scaling(2)
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
            sourceSize: Qt.size(width, height)
            source: "qrc:/icons/check-black.svg"
            visible: _checkBox.checked
        }
    }

    contentItem: Label {
        leftPadding: _box.width + _checkBox.spacing
        verticalAlignment: Text.AlignVCenter
        font: _checkBox.font
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _checkBox.text
    }
}
