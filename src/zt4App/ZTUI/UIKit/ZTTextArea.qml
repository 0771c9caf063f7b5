import QtQuick
import QtQuick.Controls
import zt4App

Column {
    id: _textAreaRoot

    property string headerText: ""
    property color headerTextColor: Theme.colorTextSecondary
    property bool isError: false
    property double areaHeight: 232
    property color areaColor: Theme.colorBackgroundSecondary
    // What is typed is drawn in the text colour; only the placeholder is dimmed.
    property color areaTextColor: Theme.colorTextPrimary
    property string placeholderText: ""
    property alias text: _textArea.text
    property alias textArea: _textArea
    property alias headerLabel: _headerLabel

    function clearArea() {
        _textArea.text = ""
    }

    width: DpiSettings.scaling(289)
    spacing: 0

    Label {
        id: _headerLabel

        width: _textAreaRoot.width
        height: _textAreaRoot.headerText.trim() === "" ? 0 : DpiSettings.scaling(24)
        visible: height > 0
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
        font.pixelSize: 16
        color: _textAreaRoot.headerTextColor
        textFormat: Text.PlainText
        text: _textAreaRoot.headerText
    }

    TextArea {
        id: _textArea

        width: _textAreaRoot.width
        height: _textAreaRoot.areaHeight
        color: _textAreaRoot.areaTextColor
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        font.pixelSize: 14
        placeholderText: _textAreaRoot.placeholderText
        placeholderTextColor: Theme.colorTextSecondary
        selectionColor: Qt.rgba(Theme.colorBrand.r, Theme.colorBrand.g, Theme.colorBrand.b, 0.2)
        selectedTextColor: Theme.colorTextPrimary
        cursorDelegate: ZTCursor {
            isError: _textAreaRoot.isError
        }
        background: Rectangle {
            radius: DpiSettings.scaling(12)
            color: _textAreaRoot.areaColor
            border.width: _textAreaRoot.isError || _textArea.activeFocus ? 1 : 0
            border.color: _textAreaRoot.isError ? Theme.colorRed : Theme.colorBrand
        }
    }
}
