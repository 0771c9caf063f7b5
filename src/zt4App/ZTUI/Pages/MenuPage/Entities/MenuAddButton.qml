import QtQuick
import zt4App

// "Add" of a dish tile, drawn as the kit's small secondary button from a rectangle, its text and a mouse
// area: nearly every tile shows it, and the kit button's state groups and colour properties were most of
// what a tile made, and handed to the collector, as the grid scrolled.
Rectangle {
    id: _addButton

    property int menuId: 0
    property bool stopped: false
    property alias text: _addText.text
    // Read once per button: a translation looked up at each refill would be a new string each time.
    readonly property string addText: qsTr("Добавить")
    readonly property string stopText: qsTr("Стоп")

    signal clicked

    objectName: "menupage.menu." + menuId + ".add"
    height: DpiSettings.scaling(40)
    radius: DpiSettings.scaling(12)
    color: !enabled ? Theme.colorBackgroundAdditive : _addArea.containsPress ? Theme.colorGreenDark : Theme.colorGreen
    activeFocusOnTab: true

    Text {
        id: _addText

        x: _addButton.width / 2 - width / 2
        y: _addButton.height / 2 - height / 2
        font.family: "Onest"
        font.pixelSize: 14
        font.weight: 700
        color: _addButton.enabled ? Theme.colorTextButton : Theme.colorTextDisable
        textFormat: Text.PlainText
        text: _addButton.stopped ? _addButton.stopText : _addButton.addText
    }
    MouseArea {
        id: _addArea

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _addButton.forceActiveFocus()
            _addButton.clicked()
        }
    }
}
