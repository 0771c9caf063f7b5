import QtQuick
import QtQuick.Controls
import zt4App

// One row of a drop-down list, highlighted under the pointer.
ItemDelegate {
    id: _delegate

    required property int index
    property bool isCurrentIndex: false
    property color popupColor: Theme.colorBackgroundBasic

    width: ListView.view ? ListView.view.width : implicitWidth
    height: DpiSettings.scaling(48)
    padding: 0

    background: Rectangle {
        objectName: "ztcomboboxdelegate.background"
        color: _hover.hovered ? Theme.colorBrand : _delegate.popupColor
        opacity: _hover.hovered && !_delegate.isCurrentIndex ? 0.5 : 1
    }

    contentItem: Item {
        Label {
            x: DpiSettings.scaling(16)
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 16
            elide: Text.ElideRight
            color: Theme.colorTextPrimary
            // Row texts come from the back office.
            textFormat: Text.PlainText
            text: _delegate.text
        }
    }

    HoverHandler {
        id: _hover

        cursorShape: Qt.PointingHandCursor
    }
}
