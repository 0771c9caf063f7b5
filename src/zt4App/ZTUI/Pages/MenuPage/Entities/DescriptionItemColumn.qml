import QtQuick
import zt4App

// The dish's description folded under "Описание:"; the arrow opens the nutrition, composition and allergens.
Column {
    id: _column

    property string description: ""
    property string composition: ""
    property string allergens: ""
    property double kilocalories: 0
    property double carbohydrate: 0
    property double fat: 0
    property double protein: 0
    property bool opened: false

    width: parent ? parent.width : 0
    spacing: DpiSettings.scaling(8)

    Item {
        width: parent.width
        height: DpiSettings.scaling(36)

        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: qsTr("Описание:")
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(16)
            font.weight: Font.DemiBold
        }
        Image {
            objectName: "descriptionitemcolumn.arrow"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(24)
            height: width
            sourceSize: Qt.size(width, height)
            rotation: _column.opened ? 180 : 0
            source: "qrc:/icons/arrow-down-gray.svg"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _column.opened = !_column.opened
        }
    }
    Text {
        width: parent.width
        visible: _column.opened && text !== ""
        textFormat: Text.PlainText
        text: _column.description
        wrapMode: Text.WordWrap
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.fontScaling(14)
    }
    Row {
        width: parent.width
        visible: _column.opened

        Repeater {
            model: [
                {"value": _column.kilocalories, "type": qsTr("ккал")},
                {"value": _column.protein, "type": qsTr("белки")},
                {"value": _column.fat, "type": qsTr("жиры")},
                {"value": _column.carbohydrate, "type": qsTr("углеводы")}
            ]

            Column {
                required property var modelData

                width: parent.width / 4

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: Number(parent.modelData.value).toFixed(2).replace(".", ",")
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.fontScaling(16)
                    font.weight: Font.DemiBold
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: parent.modelData.type
                    color: Theme.colorTextSecondary
                    font.pixelSize: DpiSettings.fontScaling(12)
                }
            }
        }
    }
    Repeater {
        model: [
            {"title": qsTr("Состав: "), "value": _column.composition},
            {"title": qsTr("Аллергены: "), "value": _column.allergens}
        ]

        Flow {
            required property var modelData

            width: _column.width
            visible: _column.opened && modelData.value !== ""

            Text {
                textFormat: Text.PlainText
                text: parent.modelData.title
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.fontScaling(14)
                font.weight: Font.Medium
            }
            Text {
                width: Math.min(implicitWidth, _column.width)
                textFormat: Text.PlainText
                text: parent.modelData.value
                wrapMode: Text.Wrap
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.fontScaling(14)
            }
        }
    }
}
