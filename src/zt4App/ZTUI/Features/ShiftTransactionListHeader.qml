import QtQuick
import QtQuick.Layouts
import zt4App

// Column titles of the transaction list, each an equal share of the row.
RowLayout {
    id: _header

    property var model: []

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(58)
    spacing: 0

    Repeater {
        model: _header.model

        delegate: Text {
            required property var modelData

            Layout.fillWidth: true
            Layout.preferredWidth: DpiSettings.scaling(135)
            Layout.minimumWidth: DpiSettings.scaling(100)
            Layout.fillHeight: true
            horizontalAlignment: modelData.alignment === "center" ? Text.AlignHCenter
                                 : modelData.alignment === "right" ? Text.AlignRight : Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: modelData.text ?? ""
        }
    }
}
