import QtQuick
import zt4App

// The hint for an order without lines: first a category, then a dish.
Rectangle {
    id: _view

    color: Theme.colorBackgroundMain

    Column {
        id: _column

        objectName: "backgroundemptyreceiptview.column"
        y: DpiSettings.scaling(20)
        width: _view.width
        spacing: DpiSettings.scaling(15)

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/icons/category-arrow-gray.svg"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.colorTextSecondary
            text: qsTr("Выберите категорию")
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/icons/dish-menu-gray.svg"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.colorTextSecondary
            text: qsTr("Выберите позицию для добавления в заказ")
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/icons/menu-arrow-gray.svg"
        }
    }
}
