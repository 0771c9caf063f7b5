import QtQuick
import QtQuick.Controls
import zt4App

// The language list of the login page: a row is chosen by a tap, nothing applies until "Сохранить".
Rectangle {
    id: _widget

    // The chosen code: follows the page's binding until the user taps a row.
    property string action: ""
    property var model: []

    signal backClicked
    signal languageSelected(string language)

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundPrimary

    Row {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        height: DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(12)

        ImageButton {
            objectName: "languageselect.back"
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
            // The white arrow would vanish on the light theme's background.
            source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
            onClicked: _widget.backClicked()
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            height: DpiSettings.scaling(32)
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: qsTr("Выбор языка")
        }
    }

    ListView {
        id: _list

        objectName: "languageselect.list"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(92)
        width: _widget.width - DpiSettings.scaling(48)
        height: DpiSettings.scaling(460)
        clip: true
        currentIndex: -1
        interactive: contentHeight > height
        model: _widget.model

        delegate: Item {
            id: _row

            required property var modelData
            required property int index

            width: _list.width
            height: DpiSettings.scaling(40)

            ZTRadioButton {
                objectName: "languageselect.row" + _row.index
                x: DpiSettings.scaling(12)
                width: _row.width - DpiSettings.scaling(24)
                height: DpiSettings.scaling(40)
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                font.pixelSize: 16
                font.weight: Font.Normal
                text: _row.modelData.name
                checked: String(_row.modelData.action) === _widget.action
                onClicked: _widget.action = _row.modelData.action
            }

            ZTDivider {
                anchors.bottom: parent.bottom
                width: _row.width
            }
        }
    }

    TextButton {
        objectName: "languageselect.save"
        x: DpiSettings.scaling(24)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: DpiSettings.scaling(24)
        width: _widget.width - DpiSettings.scaling(48)
        type: "secondary"
        size: "l"
        text: qsTr("Сохранить")
        onClicked: _widget.languageSelected(_widget.action)
    }
}
