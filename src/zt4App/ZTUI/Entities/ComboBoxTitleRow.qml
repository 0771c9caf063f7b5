import QtQuick
import zt4App

// A caption and a drop-down list of texts.
Item {
    id: _row

    property string title: ""
    property var comboBoxModel
    property alias currentIndex: _combo.currentIndex

    signal activated(int index)

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(44)

    Row {
        width: _row.width
        height: DpiSettings.scaling(44)
        spacing: DpiSettings.scaling(16)

        Text {
            objectName: "comboRow.title"
            width: DpiSettings.scaling(200)
            height: DpiSettings.scaling(44)
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextPrimary
            text: _row.title
        }

        ZTComboBox {
            id: _combo

            objectName: "comboRow.combo"
            width: _row.width - DpiSettings.scaling(216)
            backgroundColor: Theme.colorBackgroundMain
            model: _row.comboBoxModel === undefined || _row.comboBoxModel === null ? [] : _row.comboBoxModel
            delegate: ZTComboBoxDelegate {
                required property var modelData

                width: _combo.width
                text: modelData
                popupColor: Theme.colorBackgroundMain
                isCurrentIndex: index === _combo.currentIndex
            }
            onActivated: index => _row.activated(index)
        }
    }
}
