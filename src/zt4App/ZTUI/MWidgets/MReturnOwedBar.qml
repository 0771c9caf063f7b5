import QtQuick
import zt4App

// Along the portrait window's foot while a payment taken here is still to be given back: the
// notice stays findable after "Понятно", and a tap opens it again.
Rectangle {
    id: _bar

    // The core's notice of a bill paid twice: its owedText, empty once nothing is owed.
    property var notice: null
    readonly property bool owed: !!_bar.notice && _bar.notice.owedText !== ""

    signal openClicked()

    objectName: "mmain.return_owed_bar"
    visible: _bar.owed
    implicitHeight: visible ? _button.height + DpiSettings.scaling(16) : 0
    color: Theme.isDark ? Theme.colorRedDark : Theme.colorRedLightest

    Text {
        anchors.left: parent.left
        anchors.leftMargin: DpiSettings.scaling(16)
        anchors.right: _button.left
        anchors.rightMargin: DpiSettings.scaling(12)
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.isDark ? Theme.colorTextButton : Theme.colorRedDark
        text: qsTr("Оплата принята дважды")
    }

    TextButton {
        id: _button

        objectName: "mmain.return_owed"
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(8)
        anchors.verticalCenter: parent.verticalCenter
        height: DpiSettings.scaling(40)
        type: "attention"
        size: "s"
        text: qsTr("Нужен возврат")
        onClicked: _bar.openClicked()
    }
}
