import QtQuick
import zt4App

Item {
    id: _info

    property string icon: ""
    property string title: ""
    property color titleColor: Theme.colorTextPrimary
    property string value: ""
    property color valueColor: Theme.colorTextPrimary
    property string currency: ""
    property color currencyColor: Theme.colorTextSecondary
    property int fontTitleSize: DpiSettings.scaling(14)
    property int fontValueSize: DpiSettings.scaling(16)
    property int weight: Font.Normal
    property bool dividerVisible: true

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(44)

    Row {
        height: parent.height
        spacing: DpiSettings.scaling(8)

        Image {
            y: DpiSettings.scaling(12)
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            visible: _info.icon !== ""
            source: _info.icon
            sourceSize: Qt.size(width, height)
        }

        Text {
            objectName: "info.title"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: _info.fontTitleSize
            font.weight: _info.weight
            color: _info.titleColor
            text: _info.title
        }
    }

    Row {
        anchors.right: parent.right
        height: parent.height
        spacing: DpiSettings.scaling(8)

        Text {
            objectName: "info.value"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: _info.fontValueSize
            font.weight: Font.DemiBold
            color: _info.valueColor
            text: _info.value
        }

        Text {
            objectName: "info.currency"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            visible: _info.currency !== ""
            font.pixelSize: _info.fontValueSize
            font.weight: Font.DemiBold
            color: _info.currencyColor
            textFormat: Text.PlainText
            text: _info.currency
        }
    }

    ZTDivider {
        objectName: "info.divider"
        y: _info.height - 1
        width: _info.width
        visible: _info.dividerVisible
    }
}
