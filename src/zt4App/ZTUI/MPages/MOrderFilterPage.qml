import QtQuick
import zt4App

// The order list's filters: a table to choose and the order date. Neither reaches the list yet.
MBasePage {
    id: _page

    property var model: []
    property var detailsButtonModel: []
    property int chosenRow: 0
    readonly property alias date: _date.currentDate

    objectName: "morderfilterpage"
    headerTitle: qsTr("Фильтры")
    content: Item {
        anchors.fill: parent

        Column {
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: parent.width - DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(12)

            Text {
                textFormat: Text.PlainText
                text: qsTr("Столы")
                color: Theme.colorTextPrimary
                font.pixelSize: 16
                font.bold: true
            }
            Column {
                width: parent.width

                Repeater {
                    model: 5

                    Item {
                        id: _row

                        required property int index

                        objectName: "morderfilterpage.row." + index
                        width: parent.width
                        height: DpiSettings.scaling(40)

                        Text {
                            x: DpiSettings.scaling(12)
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: String(_row.index)
                            color: Theme.colorTextPrimary
                            font.pixelSize: 16
                        }
                        ZTRadioButton {
                            objectName: "morderfilterpage.radio." + _row.index
                            anchors.right: parent.right
                            anchors.rightMargin: DpiSettings.scaling(12)
                            anchors.verticalCenter: parent.verticalCenter
                            checked: _page.chosenRow === _row.index
                            onClicked: _page.chosenRow = _row.index
                        }
                        ZTDivider {
                            anchors.bottom: parent.bottom
                            width: parent.width
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: _page.chosenRow = _row.index
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                text: qsTr("Дата заказа")
                color: Theme.colorTextPrimary
                font.pixelSize: 16
                font.bold: true
            }
            MDatePicker {
                id: _date

                objectName: "morderfilterpage.date"
                width: parent.width
            }
        }
    }
}
