import QtQuick
import QtQuick.Controls as QQC
import zt4App

// One dish's card sliding up from the bottom: picture, name, price, description, nutrition,
// composition, allergens and the add button.
QQC.Drawer {
    id: _drawer

    property string image: ""
    property string icon: ""
    property color iconColor
    property string name: ""
    property int price: 0
    property int oldPrice: 0
    property string currency: ""
    property string description: qsTr("Сочный свиной антрекот в соевом соусе, выложенный на подложку из белого риса")
    property var compositionModel: [qsTr("Ченок"), qsTr("Чеснок"), qsTr("Чеснок"), qsTr("Чеснок"), qsTr("Чеснок"),
                                    qsTr("Чеснок"), qsTr("Чеснок"), qsTr("Чеснок"), qsTr("Чеснок")]
    property var allergensModel: [qsTr("Ченок")]
    // The nutrition row's columns ({type, quantity}); a number gives that many empty ones.
    property var nutritionModel: 5

    signal addClicked()

    width: parent ? parent.width : 0
    height: Math.min(_content.height, (parent ? parent.height : 0) * 0.66) + DpiSettings.scaling(40)
    edge: Qt.BottomEdge
    modal: true
    interactive: opened
    padding: 0

    QQC.Overlay.modal: Rectangle {
        color: "#C0000000"
    }

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        radius: DpiSettings.scaling(12)

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: DpiSettings.scaling(8)
            width: DpiSettings.scaling(56)
            height: DpiSettings.scaling(4)
            radius: DpiSettings.scaling(2)
            color: Theme.colorIconSubsidiary
        }
    }

    contentItem: Item {
        clip: true

        Column {
            id: _content

            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(20)
            width: parent.width - DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(12)

            Image {
                objectName: "mmenuinfodrawer.image"
                width: parent.width
                height: DpiSettings.scaling(148)
                visible: _drawer.image !== ""
                source: _drawer.image
                fillMode: Image.PreserveAspectCrop
                clip: true
            }
            Item {
                objectName: "mmenuinfodrawer.icon"
                width: parent.width
                height: DpiSettings.scaling(148)
                visible: _drawer.icon !== ""

                Image {
                    id: _icon

                    anchors.centerIn: parent
                    width: DpiSettings.scaling(102)
                    height: DpiSettings.scaling(120)
                    sourceSize: Qt.size(width, height)
                    source: _drawer.icon
                }
                // Drawn whatever the effects setting, over the icon it tints.
                ZTColorOverlay {
                    anchors.fill: _icon
                    source: _icon
                    color: _drawer.iconColor
                }
            }
            Text {
                objectName: "mmenuinfodrawer.name"
                width: parent.width
                textFormat: Text.PlainText
                text: _drawer.name
                wrapMode: Text.WordWrap
                color: Theme.colorTextPrimary
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Row {
                height: DpiSettings.scaling(18)
                spacing: DpiSettings.scaling(4)

                Text {
                    objectName: "mmenuinfodrawer.price"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: Utils.formatMoney(_drawer.price)
                    color: Theme.colorTextPrimary
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: _drawer.currency
                    color: Theme.colorTextSecondary
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "mmenuinfodrawer.old_price"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: _drawer.oldPrice > 0
                    textFormat: Text.PlainText
                    text: Utils.formatMoney(_drawer.oldPrice)
                    font.strikeout: true
                    color: Theme.colorTextDisable
                    font.pixelSize: 10
                }
            }
            Text {
                objectName: "mmenuinfodrawer.description"
                width: parent.width
                visible: text !== ""
                textFormat: Text.PlainText
                text: _drawer.description
                wrapMode: Text.WordWrap
                color: Theme.colorTextPrimary
                font.pixelSize: 16
            }
            ZTTitleValueRow {
                objectName: "mmenuinfodrawer.nutrition"
                width: parent.width
                height: DpiSettings.scaling(52)
                model: _drawer.nutritionModel
            }
            ZTValueFlow {
                objectName: "mmenuinfodrawer.composition"
                width: parent.width
                visible: count > 0
                title: qsTr("Состав:")
                model: _drawer.compositionModel
            }
            ZTValueFlow {
                objectName: "mmenuinfodrawer.allergens"
                width: parent.width
                visible: count > 0
                title: qsTr("Аллергены:")
                model: _drawer.allergensModel
            }
            TextButton {
                objectName: "mmenuinfodrawer.add"
                width: parent.width
                type: "secondary"
                text: qsTr("Добавить")
                onClicked: _drawer.addClicked()
            }
        }
    }
}
