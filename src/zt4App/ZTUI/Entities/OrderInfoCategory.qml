import QtQuick
import zt4App

Column {
    id: _category

    property string title: ""
    property string icon: ""
    property var description

    spacing: DpiSettings.scaling(12)

    Row {
        width: _category.width - DpiSettings.scaling(32)
        height: _value.height

        Text {
            id: _title

            width: DpiSettings.scaling(160)
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextSecondary
            text: _category.title
        }

        Image {
            width: DpiSettings.scaling(12)
            height: DpiSettings.scaling(12)
            visible: _category.icon !== ""
            source: _category.icon
            sourceSize: Qt.size(width, height)
        }

        Item {
            width: DpiSettings.scaling(8)
            height: 1
            visible: _category.icon !== ""
        }

        Text {
            id: _value

            objectName: "category.value"
            width: parent.width - _title.width - (_category.icon !== "" ? DpiSettings.scaling(20) : 0)
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextPrimary
            text: _category.description === undefined ? "" : String(_category.description)
        }
    }
}
