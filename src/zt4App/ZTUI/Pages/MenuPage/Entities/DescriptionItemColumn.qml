import QtQuick
import zt4App

// The dish's description folded under "Описание:"; the arrow opens the text, the nutrition,
// the composition and the allergens. The section's height alone decides how much shows.
Rectangle {
    id: _section

    property bool isCurrentItem: false
    property string description: ""
    property string composition: ""
    property string allergens: ""
    property double kilocalories: 0
    property double protein: 0
    property double fat: 0
    property double carbohydrate: 0

    readonly property int headerHeight: DpiSettings.scaling(36)

    width: parent ? parent.width : 0
    height: isCurrentItem ? _content.height + headerHeight : headerHeight
    color: Theme.colorBackgroundBasic
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Column {
        width: _section.width
        spacing: DpiSettings.scaling(12)

        Item {
            width: parent.width
            height: _section.headerHeight

            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("Описание:")
                color: Theme.colorTextPrimary
                font.pixelSize: 16
                font.bold: true
            }
            Image {
                objectName: "descriptionitemcolumn.arrow"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(24)
                height: width
                sourceSize: Qt.size(width, height)
                smooth: true
                rotation: _section.isCurrentItem ? 180 : 0
                source: "qrc:/icons/arrow-down-blue.svg"

                Behavior on rotation {
                    NumberAnimation {
                        duration: 150
                    }
                }
            }
            MouseArea {
                objectName: "descriptionitemcolumn.toggle"
                anchors.right: parent.right
                width: DpiSettings.scaling(24)
                height: parent.height
                cursorShape: Qt.PointingHandCursor
                onClicked: _section.isCurrentItem = !_section.isCurrentItem
            }
        }

        Column {
            id: _content

            objectName: "descriptionitemcolumn.content"
            width: parent.width
            spacing: DpiSettings.scaling(8)

            Text {
                objectName: "descriptionitemcolumn.description"
                width: parent.width
                visible: _section.description !== ""
                textFormat: Text.PlainText
                text: _section.description
                wrapMode: Text.WordWrap
                color: Theme.colorTextPrimary
                font.pixelSize: 16
            }
            ZTTitleValueRow {
                objectName: "descriptionitemcolumn.nutrition"
                width: parent.width
                height: DpiSettings.scaling(52)
                // Two decimals with a comma, as the desktop dish cards write them.
                model: [
                    {"type": qsTr("ккал"), "quantity": Utils.formatDecimal(_section.kilocalories, 2)},
                    {"type": qsTr("белки"), "quantity": Utils.formatDecimal(_section.protein, 2)},
                    {"type": qsTr("жиры"), "quantity": Utils.formatDecimal(_section.fat, 2)},
                    {"type": qsTr("углеводы"), "quantity": Utils.formatDecimal(_section.carbohydrate, 2)}
                ]
            }
            ZTValueFlow {
                objectName: "descriptionitemcolumn.composition"
                width: parent.width
                visible: _section.composition !== ""
                title: qsTr("Состав: ")
                model: [_section.composition]
            }
            ZTValueFlow {
                objectName: "descriptionitemcolumn.allergens"
                width: parent.width
                visible: _section.allergens !== ""
                title: qsTr("Аллергены: ")
                model: [_section.allergens]
            }
        }
    }

    ZTDivider {
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
