import QtQuick
import QtQuick.Layouts
import zt4App

GridLayout {
    id: _numpad

    property bool enableDeleted: true
    property bool enableComma: true
    property bool attention: false

    signal numpadClicked(int num)
    signal commaClicked
    signal deleteClicked

    columns: 3
    rowSpacing: DpiSettings.scaling(24)
    columnSpacing: DpiSettings.scaling(24)
    clip: true

    Repeater {
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]

        NumpadKey {
            required property string modelData

            objectName: "numpad.key" + modelData
            text: modelData
            attention: _numpad.attention
            acceptsTaps: !_numpad.attention
            onTapped: _numpad.numpadClicked(Number(modelData))
        }
    }

    // The comma's cell stays when the key is hidden, so "0" keeps the middle column.
    Item {
        Layout.preferredWidth: DpiSettings.scaling(64)
        Layout.preferredHeight: DpiSettings.scaling(64)

        NumpadKey {
            id: _commaKey

            objectName: "numpad.keyComma"
            anchors.fill: parent
            visible: _numpad.enableComma
            text: ","
            attention: _numpad.attention
            onTapped: _numpad.commaClicked()
        }
    }

    NumpadKey {
        objectName: "numpad.key0"
        text: "0"
        attention: _numpad.attention
        onTapped: _numpad.numpadClicked(0)
    }

    Item {
        id: _deleteKey

        objectName: "numpad.keyDelete"
        Layout.preferredWidth: DpiSettings.scaling(64)
        Layout.preferredHeight: DpiSettings.scaling(64)
        visible: _numpad.enableDeleted

        Image {
            anchors.centerIn: parent
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            source: Theme.isDark ? "qrc:/icons/delete-white.svg" : "qrc:/icons/delete-black.svg"
        }

        MouseArea {
            anchors.fill: parent
            enabled: _numpad.enableDeleted && !_numpad.attention
            cursorShape: Qt.PointingHandCursor
            onClicked: _numpad.deleteClicked()
        }
    }
}
