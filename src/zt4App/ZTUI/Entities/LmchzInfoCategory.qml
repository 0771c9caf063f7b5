import QtQuick
import zt4App

// One line of the marking module's table: a title and its value.
Column {
    id: _line

    property string title: ""
    property string value: ""
    property color color: Theme.colorTextPrimary

    Item {
        width: 1
        height: DpiSettings.scaling(12)
    }

    Row {
        spacing: DpiSettings.scaling(8)

        Text {
            width: DpiSettings.scaling(160)
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.colorTextSecondary
            text: _line.title
        }

        Text {
            objectName: "lmchz.value"
            width: DpiSettings.scaling(160)
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: _line.color
            text: _line.value
        }
    }

    Item {
        width: 1
        height: DpiSettings.scaling(12)
    }

    ZTDivider {
        width: _line.width
    }
}
