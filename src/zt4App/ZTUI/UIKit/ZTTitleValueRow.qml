import QtQuick
import QtQuick.Controls
import zt4App

// Small two-line columns (a number over its unit) spread over the parent's width.
ListView {
    id: _row

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(52)
    orientation: ListView.Horizontal
    // A single entry or none would divide by zero or overlap: no spacing then.
    spacing: count < 2 ? 0 : (width - count * DpiSettings.scaling(55)) / (count - 1)
    interactive: contentWidth > width

    delegate: Column {
        id: _entry

        required property var modelData

        width: DpiSettings.scaling(49)
        height: DpiSettings.scaling(52)

        Label {
            id: _quantity

            width: parent.width
            height: parent.height / 2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            font.pixelSize: 16
            font.weight: Font.Medium
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: _entry.modelData.quantity === undefined ? "" : String(_entry.modelData.quantity)
        }

        Label {
            width: parent.width
            height: parent.height / 2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            font.pixelSize: 16
            font.weight: Font.Medium
            color: Theme.colorTextSecondary
            visible: _quantity.text !== ""
            textFormat: Text.PlainText
            text: _entry.modelData.type === undefined ? "" : String(_entry.modelData.type)
        }
    }
}
