import QtQuick
import QtQuick.Layouts
import zt4App

// One cash deposit or withdrawal of the portrait list: date, operation and amount, unfolding in
// place to its user, category, fiscal mark and comment while it is the list's current row.
Rectangle {
    id: _transaction

    property string date: ""
    property string user: ""
    property string operation: ""
    property string category: ""
    property bool isFiscal: false
    property int amount: 0
    property bool isCurrentItem: ListView.isCurrentItem
    property string comment: ""

    signal arrowClicked

    width: parent ? parent.width : 0
    height: isCurrentItem ? _content.height : DpiSettings.scaling(60)
    color: Theme.colorBackgroundPrimary
    clip: true

    Behavior on height {
        NumberAnimation { duration: 250 }
    }

    Column {
        id: _content

        width: _transaction.width

        RowLayout {
            x: DpiSettings.scaling(8)
            width: _transaction.width - DpiSettings.scaling(16)
            height: DpiSettings.scaling(59)
            spacing: 0

            Repeater {
                model: [
                    { "name": "mtransaction.date", "text": _transaction.date },
                    { "name": "mtransaction.operation", "text": _transaction.operation },
                    { "name": "mtransaction.amount", "text": Utils.formatMoney(_transaction.amount) }
                ]

                Text {
                    required property var modelData

                    objectName: modelData.name
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(135)
                    Layout.minimumWidth: DpiSettings.scaling(100)
                    Layout.alignment: Qt.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: modelData.text
                }
            }

            Image {
                objectName: "mtransaction.arrow"
                Layout.preferredWidth: DpiSettings.scaling(32)
                Layout.fillHeight: true
                fillMode: Image.Pad
                source: "qrc:/icons/arrow-down-blue.svg"
                rotation: _transaction.isCurrentItem ? 180 : 0

                Behavior on rotation {
                    NumberAnimation { duration: 150 }
                }

                MouseArea {
                    objectName: "mtransaction.arrowArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        _transaction.forceActiveFocus()
                        _transaction.arrowClicked()
                    }
                }
            }
        }

        ZTDivider {
            width: _transaction.width
        }

        Column {
            objectName: "mtransaction.details"
            x: DpiSettings.scaling(8)
            width: _transaction.width - DpiSettings.scaling(16)

            Repeater {
                model: [
                    { "name": "mtransaction.user", "title": qsTr("Пользователь"), "text": _transaction.user, "shown": true },
                    { "name": "mtransaction.category", "title": qsTr("Категория"), "text": _transaction.category, "shown": true },
                    { "name": "mtransaction.fiscal", "title": qsTr("Фискализация"), "text": "", "shown": true },
                    { "name": "mtransaction.comment", "title": qsTr("Комментарий"), "text": _transaction.comment,
                      "shown": _transaction.comment !== "" }
                ]

                Column {
                    id: _line

                    required property var modelData
                    required property int index
                    readonly property bool isFiscalLine: index === 2

                    objectName: modelData.name
                    width: parent.width
                    visible: modelData.shown

                    Item {
                        width: _line.width
                        height: Math.max(DpiSettings.scaling(40), _value.visible ? _value.contentHeight + DpiSettings.scaling(24) : 0)

                        Text {
                            y: DpiSettings.scaling(12)
                            width: DpiSettings.scaling(160)
                            height: DpiSettings.scaling(16)
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: Theme.colorTextSecondary
                            text: _line.modelData.title
                        }

                        Text {
                            id: _value

                            objectName: "mtransaction.lineValue"
                            x: DpiSettings.scaling(160)
                            y: DpiSettings.scaling(12)
                            width: _line.width - x
                            visible: !_line.isFiscalLine
                            verticalAlignment: Text.AlignTop
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: Theme.colorTextPrimary
                            text: _line.modelData.text
                        }

                        Image {
                            objectName: "mtransaction.fiscalIcon"
                            x: DpiSettings.scaling(160)
                            anchors.verticalCenter: parent.verticalCenter
                            width: DpiSettings.scaling(20)
                            height: DpiSettings.scaling(20)
                            visible: _line.isFiscalLine
                            sourceSize: Qt.size(width, height)
                            source: _transaction.isFiscal ? "qrc:/icons/check-green.svg" : "qrc:/icons/close-red.svg"
                        }
                    }

                    ZTDivider {
                        width: _line.width
                    }
                }
            }
        }
    }
}
