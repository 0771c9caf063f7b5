import QtQuick
import zt4App

Rectangle {
    id: _avatar

    required property string firstname
    required property string lastname
    property double fontSize: DpiSettings.scaling(18)

    width: DpiSettings.scaling(40)
    height: DpiSettings.scaling(40)
    radius: DpiSettings.scaling(20)
    color: Utils.colorByText(firstname + " " + lastname)

    Text {
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: _avatar.fontSize
        color: Theme.colorTextButton
        text: Utils.signByUsername(_avatar.firstname, _avatar.lastname)
    }
}
