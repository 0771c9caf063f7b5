import QtQuick
import QtQuick.Layouts
import zt4App

// One cash deposit or withdrawal of the shift; unfolds to its comment and legal entity while current.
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
    property string legalName: ""

    signal arrowClicked

    width: parent ? parent.width : 0
    height: isCurrentItem ? _content.height + DpiSettings.scaling(24) : _short.height
    color: Theme.colorBackgroundBasic
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Column {
        id: _content

        width: _transaction.width

        Column {
            id: _short

            width: parent.width
            height: DpiSettings.scaling(72)

            RowLayout {
                x: DpiSettings.scaling(8)
                width: _transaction.width - DpiSettings.scaling(16)
                height: _short.height - 1
                spacing: 0

                Repeater {
                    model: [
                        { "name": "transaction.date", "text": _transaction.date, "wrap": false, "center": false },
                        { "name": "transaction.user", "text": _transaction.user, "wrap": true, "center": false },
                        { "name": "transaction.operation", "text": _transaction.operation, "wrap": true, "center": false },
                        { "name": "transaction.category", "text": _transaction.category, "wrap": true, "center": false }
                    ]

                    Text {
                        required property var modelData

                        objectName: modelData.name
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(135)
                        Layout.minimumWidth: DpiSettings.scaling(100)
                        Layout.alignment: Qt.AlignVCenter
                        wrapMode: modelData.wrap ? Text.WordWrap : Text.NoWrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        text: modelData.text
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(135)
                    Layout.minimumWidth: DpiSettings.scaling(100)
                    Layout.fillHeight: true

                    Image {
                        objectName: "transaction.fiscal"
                        anchors.centerIn: parent
                        source: _transaction.isFiscal ? "qrc:/icons/check-green.svg" : "qrc:/icons/close-red.svg"
                    }
                }

                Text {
                    objectName: "transaction.amount"
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(135)
                    Layout.minimumWidth: DpiSettings.scaling(100)
                    Layout.alignment: Qt.AlignVCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: Utils.formatMoney(_transaction.amount)
                }

                Item {
                    Layout.preferredWidth: DpiSettings.scaling(24)
                    Layout.preferredHeight: DpiSettings.scaling(24)
                    Layout.alignment: Qt.AlignVCenter

                    Image {
                        objectName: "transaction.arrow"
                        anchors.fill: parent
                        visible: _transaction.comment !== "" || _transaction.legalName !== ""
                        source: "qrc:/icons/arrow-down-blue.svg"
                        sourceSize: Qt.size(width, height)
                        rotation: _transaction.isCurrentItem ? 180 : 0

                        Behavior on rotation {
                            NumberAnimation { duration: 150 }
                        }

                        MouseArea {
                            objectName: "transaction.arrowArea"
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                _transaction.forceActiveFocus()
                                _transaction.arrowClicked()
                            }
                        }
                    }
                }
            }

            ZTDivider {
                width: _transaction.width
            }
        }

        Column {
            x: DpiSettings.scaling(8)
            width: _transaction.width - DpiSettings.scaling(16)

            Repeater {
                model: [
                    { "name": "transaction.comment", "title": qsTr("Комментарий"), "text": _transaction.comment },
                    { "name": "transaction.legalName", "title": qsTr("Юр.лицо"), "text": _transaction.legalName }
                ]

                Item {
                    required property var modelData

                    objectName: modelData.name
                    width: parent.width
                    height: DpiSettings.scaling(40)
                    visible: modelData.text !== ""

                    Text {
                        y: DpiSettings.scaling(16)
                        width: DpiSettings.scaling(135)
                        height: DpiSettings.scaling(40)
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: modelData.title
                    }

                    Text {
                        objectName: "transaction.lineValue"
                        x: DpiSettings.scaling(160)
                        y: DpiSettings.scaling(28)
                        width: parent.width - DpiSettings.scaling(160)
                        height: DpiSettings.scaling(40)
                        verticalAlignment: Text.AlignTop
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextPrimary
                        text: modelData.text
                    }
                }
            }
        }
    }
}
