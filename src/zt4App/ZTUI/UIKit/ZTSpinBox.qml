import QtQuick
import QtQuick.Controls
import zt4App

// A minus key, a value and a plus key. It never changes `value`: the screen does on the signals.
Rectangle {
    id: _spinBox

    property var value
    property string suffix: ""
    property real min: Number.MIN_VALUE
    property real max: Number.MAX_VALUE
    property var from
    property var to
    property real step: 1

    signal valueModified
    signal decreaseClicked
    signal increaseClicked

    width: DpiSettings.scaling(98)
    height: DpiSettings.scaling(28)
    radius: DpiSettings.scaling(4)
    border.width: 1
    border.color: Theme.colorStrokeDark
    color: "transparent"

    Row {
        id: _row

        x: DpiSettings.scaling(4)
        y: DpiSettings.scaling(4)
        width: _spinBox.width - DpiSettings.scaling(8)
        height: _spinBox.height - DpiSettings.scaling(8)

        Label {
            id: _minus

            objectName: "ztspinbox.minus"
            width: _row.width / 5
            height: _row.height
            enabled: _spinBox.value > _spinBox.min
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 36
            font.weight: Font.Light
            color: enabled ? Theme.colorBrand : Theme.colorTextDisable
            textFormat: Text.PlainText
            text: "-"

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    _spinBox.valueModified()
                    _spinBox.decreaseClicked()
                }
            }
        }

        Label {
            objectName: "ztspinbox.value"
            width: _row.width * 3 / 5
            height: _row.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: Font.Bold
            color: _spinBox.enabled ? Theme.colorTextPrimary : Theme.colorBackgroundAdditive
            textFormat: Text.PlainText
            // A Russian decimal comma whatever the locale; no dangling space without a unit.
            text: String(_spinBox.value).replace(".", ",") + (_spinBox.suffix === "" ? "" : " " + _spinBox.suffix)
        }

        Label {
            objectName: "ztspinbox.plus"
            width: _row.width / 5
            height: _row.height
            enabled: _spinBox.value < _spinBox.max
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 36
            font.weight: Font.Light
            color: enabled ? Theme.colorBrand : Theme.colorTextDisable
            textFormat: Text.PlainText
            text: "+"

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    _spinBox.valueModified()
                    _spinBox.increaseClicked()
                }
            }
        }
    }
}
