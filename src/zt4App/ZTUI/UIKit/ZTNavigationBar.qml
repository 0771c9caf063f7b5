import QtQuick
import QtQuick.Controls
import zt4App

// The portrait layout's bottom bar: equal slots for the pages and a profile slot at the end.
Rectangle {
    id: _bar

    property alias model: _list.model
    property alias currentIndex: _list.currentIndex
    required property string firstname
    required property string lastname
    property string avatar: ""
    // Shared by every slot; the 1 is a plain pixel.
    readonly property real slotWidth: _list.width / ((_list.count) + 1) - _list.spacing + 1

    signal navigationClicked(int n)

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(60)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundSecondary

    ListView {
        id: _list

        x: DpiSettings.scaling(4)
        y: DpiSettings.scaling(4)
        width: _bar.width - DpiSettings.scaling(8)
        height: _bar.height - DpiSettings.scaling(8)
        orientation: ListView.Horizontal
        spacing: DpiSettings.scaling(4)
        clip: true
        interactive: false

        delegate: Rectangle {
            id: _entry

            required property var modelData
            required property int index
            readonly property bool marked: _entry.ListView.isCurrentItem && !_profile.active

            objectName: "ztnavigationbar.entry" + index
            width: _bar.slotWidth
            height: DpiSettings.scaling(52)
            radius: DpiSettings.scaling(8)
            color: marked ? Theme.colorBackgroundPrimary : "transparent"

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                y: DpiSettings.scaling(2)
                width: DpiSettings.scaling(24)
                height: DpiSettings.scaling(24)
                sourceSize: Qt.size(width, height)
                source: _entry.modelData.icon
            }

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                y: DpiSettings.scaling(34)
                height: DpiSettings.scaling(16)
                font.pixelSize: 12
                color: _entry.marked ? Theme.colorBrand : Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: _entry.modelData.title
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    _profile.active = false
                    _list.currentIndex = _entry.index
                    _bar.navigationClicked(_entry.index)
                }
            }
        }
    }

    Rectangle {
        id: _profile

        property bool active: true

        objectName: "ztnavigationbar.profile"
        x: _bar.width - _bar.slotWidth - DpiSettings.scaling(8)
        anchors.verticalCenter: parent.verticalCenter
        width: _bar.slotWidth
        height: DpiSettings.scaling(52)
        radius: DpiSettings.scaling(8)
        color: active ? Theme.colorBackgroundPrimary : "transparent"

        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            y: DpiSettings.scaling(2)
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            sourceComponent: _bar.avatar !== "" ? _picture : _initials
        }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            y: DpiSettings.scaling(34)
            height: DpiSettings.scaling(16)
            font.pixelSize: 12
            color: _profile.active ? Theme.colorBrand : Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: qsTr("Профиль")
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                _list.currentIndex = -1
                _profile.active = true
                // The profile is the page after the three entries, whatever their number.
                _bar.navigationClicked(3)
            }
        }
    }

    Component {
        id: _initials

        WaiterAvatar {
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            fontSize: DpiSettings.scaling(12)
            firstname: _bar.firstname
            lastname: _bar.lastname
        }
    }

    Component {
        id: _picture

        Image {
            objectName: "ztnavigationbar.picture"
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            sourceSize: Qt.size(width, height)
            fillMode: Image.PreserveAspectCrop
            source: _bar.avatar
            layer.enabled: UiSettings.isEnabledEffects
            layer.effect: ZTRoundMask {
                radius: DpiSettings.scaling(12)
            }
        }
    }
}
