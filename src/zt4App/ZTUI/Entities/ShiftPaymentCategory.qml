import QtQuick
import zt4App

Column {
    id: _category

    property string title: ""
    property int totalMoney: 0
    property var payments
    property string currency: ""

    width: parent ? parent.width : 0

    Item {
        width: _category.width
        height: DpiSettings.scaling(40)

        Text {
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Theme.colorTextPrimary
            text: _category.title
        }

        Row {
            anchors.right: parent.right
            height: parent.height
            spacing: 5

            Text {
                objectName: "category.total"
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: Utils.formatMoney(_category.totalMoney)
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorTextDisable
                textFormat: Text.PlainText
                text: _category.currency
            }
        }
    }

    Repeater {
        model: _category.payments ? _category.payments : []

        Row {
            id: _line

            required property var modelData
            required property int index

            objectName: "category.line" + index
            width: _category.width
            height: DpiSettings.scaling(40)
            spacing: 12

            Image {
                objectName: "category.icon"
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(20)
                visible: _line.modelData.src !== ""
                source: _line.modelData.src === undefined ? "" : _line.modelData.src
                sourceSize: Qt.size(width, height)
            }

            Text {
                objectName: "category.name"
                width: _line.width - x
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextPrimary
                text: _line.modelData.name

                Row {
                    anchors.right: parent.right
                    height: parent.height
                    spacing: 5

                    Text {
                        objectName: "category.amount"
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                        text: Utils.formatMoney(_line.modelData.total)
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.colorTextDisable
                        textFormat: Text.PlainText
                        text: _category.currency
                    }
                }
            }
        }
    }
}
