import QtQuick
import zt4App

// One ready discount: its name and its size, as a percent or an amount.
Rectangle {
    id: _card

    required property int id
    required property string name
    required property real percent
    required property int sum
    required property string type
    required property string calcType
    required property string currency
    required property int index
    property bool isCurrentItem: false

    signal clicked(int id)

    width: DpiSettings.scaling(178)
    height: DpiSettings.scaling(104)
    radius: DpiSettings.scaling(12)
    color: isCurrentItem ? Theme.colorOrange : Theme.colorBackgroundBasic
    border.width: isCurrentItem ? 0 : DpiSettings.scaling(2)
    border.color: Theme.colorStrokeDark

    Text {
        objectName: "discountcard.name"
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _card.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(44)
        textFormat: Text.PlainText
        text: _card.name
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        color: Theme.colorTextPrimary
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    Text {
        objectName: "discountcard.value"
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(64)
        textFormat: Text.PlainText
        text: _card.calcType === "percent" ? qsTr("%1 %").arg(String(_card.percent / 100).replace(".", ","))
                                           : qsTr("%1 %2").arg(Utils.formatMoney(_card.sum)).arg(_card.currency)
        color: Theme.colorTextPrimary
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _card.clicked(_card.id)
    }
}
