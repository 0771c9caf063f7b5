import QtQuick
import QtQuick.Controls
import zt4App

// Segmented switch: one equal button per text, a brand highlight under the chosen one.
ToolBar {
    id: _toolBar

    property var model: [qsTr("left"), qsTr("right")]
    property alias currentIndex: _list.currentIndex
    property int fontPixelSize: 16
    property int fontWeight: Font.DemiBold
    property double toolbarWidth: -1
    property color backgroundColor: Theme.colorBackgroundBasic

    signal clicked(int index)

    height: DpiSettings.scaling(40)
    opacity: enabled ? 1 : 0.5
    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0

    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: _toolBar.backgroundColor

        Rectangle {
            objectName: "toolbar.highlight"
            // In the strip's own terms: a strip that was narrower when it was made keeps its tabs at
            // an origin other than 0.
            x: _list.currentItem ? _list.currentItem.x - _list.contentX : 0
            width: _list.currentItem ? _list.currentItem.implicitWidth : 0
            height: _toolBar.height
            radius: DpiSettings.scaling(12)
            color: Theme.colorBrand

            Behavior on x {
                NumberAnimation { duration: 150 }
            }
            Behavior on width {
                NumberAnimation { duration: 150 }
            }
        }
    }

    ListView {
        id: _list

        width: _toolBar.width
        height: _toolBar.height
        orientation: ListView.Horizontal
        interactive: false
        clip: true
        highlightFollowsCurrentItem: false
        model: _toolBar.model

        delegate: ToolButton {
            id: _button

            required property int index
            required property var modelData

            objectName: "toolbar.button" + index
            implicitWidth: _toolBar.model && _toolBar.model.length > 0 ? _toolBar.width / _toolBar.model.length : 0
            implicitHeight: DpiSettings.scaling(40)
            width: implicitWidth
            background: Item {}
            contentItem: Label {
                height: DpiSettings.scaling(20)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: _toolBar.fontPixelSize
                font.weight: _toolBar.fontWeight
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: _button.modelData
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    _list.currentIndex = _button.index
                    _toolBar.clicked(_list.currentIndex)
                }
            }
        }
    }
}
