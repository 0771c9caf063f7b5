import QtQuick
import zt4App

Rectangle {
    id: _profile

    required property string firstname
    required property string lastname
    required property string post
    property string avatar: ""

    signal clicked(var mouse)

    width: DpiSettings.scaling(274)
    height: DpiSettings.scaling(64)
    radius: 12
    color: Theme.colorBackgroundBasic

    Row {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(12)
        spacing: DpiSettings.scaling(12)

        Item {
            width: DpiSettings.scaling(40)
            height: DpiSettings.scaling(40)

            WaiterAvatar {
                objectName: "profile.initials"
                visible: _profile.avatar === ""
                firstname: _profile.firstname
                lastname: _profile.lastname
            }

            Image {
                id: _picture

                objectName: "profile.picture"
                anchors.fill: parent
                visible: _profile.avatar !== ""
                source: _profile.avatar
                layer.enabled: UiSettings.isEnabledEffects
                layer.effect: ZTRoundMask {
                    radius: _picture.width / 2
                }
            }
        }

        Column {
            objectName: "profile.names"
            spacing: DpiSettings.scaling(2)
            visible: _name.implicitWidth < _profile.width

            Text {
                id: _name

                objectName: "profile.name"
                width: DpiSettings.scaling(162)
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: _profile.firstname + " " + _profile.lastname
            }

            Text {
                width: DpiSettings.scaling(162)
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colorTextSecondary
                text: _profile.post
            }
        }
    }

    Image {
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(12)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(24)
        height: DpiSettings.scaling(24)
        source: "qrc:/icons/arrow-down-blue.svg"
        sourceSize: Qt.size(width, height)
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => _profile.clicked(mouse)
    }
}
