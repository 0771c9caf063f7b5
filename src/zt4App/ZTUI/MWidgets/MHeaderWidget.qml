import QtQuick
import zt4App

// Header row of a portrait page: back button, title box, the page's own buttons at the right.
Row {
    id: _header

    property string title: qsTr("Смены")
    property Item buttons: Item {}

    signal backClicked()

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(40)
    spacing: DpiSettings.scaling(2)

    ImageButton {
        objectName: "mheaderwidget.button_back"
        size: "s"
        width: DpiSettings.scaling(40)
        height: DpiSettings.scaling(40)
        radius: DpiSettings.scaling(12)
        enabledColor: Theme.colorBackgroundMain
        pressedColor: Theme.colorBackgroundMain
        source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
        onClicked: _header.backClicked()
    }

    Rectangle {
        objectName: "mheaderwidget.title_box"
        width: Math.max(0, _header.width - DpiSettings.scaling(40) - _header.spacing
                        - (_buttonsBox.width > 0 ? _buttonsBox.width + _header.spacing : 0))
        height: DpiSettings.scaling(40)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundSecondary

        Text {
            objectName: "mheaderwidget.title"
            x: DpiSettings.scaling(12)
            width: Math.min(DpiSettings.scaling(200), parent.width - x)
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            clip: true
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: _header.title
        }
    }

    Item {
        id: _buttonsBox

        objectName: "mheaderwidget.buttons"
        width: _header.buttons ? _header.buttons.width : 0
        height: _header.height
        visible: width > 0
        data: _header.buttons ? [_header.buttons] : []
    }
}
