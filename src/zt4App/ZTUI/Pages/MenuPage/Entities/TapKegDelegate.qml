import QtQuick
import zt4App
import "KegDate.js" as KegDate
import "KegPicture.js" as KegPicture

// One keg card of a draught dish: the keg picture with the litres left, the tap and the shelf life.
Rectangle {
    id: _card

    required property bool isCurrent
    required property string kegUuid
    required property string tapName
    required property real rottedAt
    required property real quantity
    required property real usedQuantity
    required property int price
    required property string markcode
    required property string markcodeDescription
    required property string markcodeStatus
    required property bool isHoreca

    signal clicked

    width: _content.width + DpiSettings.scaling(24)
    height: DpiSettings.scaling(108)
    radius: DpiSettings.scaling(8)
    color: isCurrent ? Theme.colorSelected : Theme.colorBackgroundMain

    Row {
        id: _content

        x: DpiSettings.scaling(12)
        anchors.verticalCenter: parent.verticalCenter
        height: DpiSettings.scaling(84)
        spacing: DpiSettings.scaling(4)

        Item {
            width: DpiSettings.scaling(84)
            height: width

            Image {
                objectName: "tapkegdelegate.picture"
                anchors.fill: parent
                sourceSize: Qt.size(width, height)
                source: KegPicture.source(_card.quantity, _card.usedQuantity, false)
            }
            Text {
                objectName: "tapkegdelegate.left"
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: (_card.quantity - _card.usedQuantity).toFixed(1).replace(".", ",")
                color: Theme.colorTextDark
                font.pixelSize: 16
                font.weight: Font.Bold
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: DpiSettings.scaling(4)

            Text {
                objectName: "tapkegdelegate.tap"
                textFormat: Text.PlainText
                text: _card.tapName
                color: Theme.colorTextPrimary
                font.pixelSize: 14
            }
            Text {
                objectName: "tapkegdelegate.date"
                textFormat: Text.PlainText
                text: _card.rottedAt > 0 ? qsTr("До %1").arg(KegDate.format(_card.rottedAt, false)) : "—"
                color: Theme.colorTextSecondary
                font.pixelSize: 14
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _card.clicked()
    }
}
