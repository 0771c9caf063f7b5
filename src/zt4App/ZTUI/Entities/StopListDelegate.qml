import QtQuick
import QtQuick.Layouts
import zt4App

// One stopped menu item with its tick; a tick of the user is reported, one from the model is not.
Item {
    id: _row

    required property int menuId
    required property string name
    required property string userName
    required property string nameCategory
    required property var updatedAt
    required property bool isCheck
    required property var model
    property bool isCheckedState: false

    signal changeCheck(bool check)

    width: parent ? parent.width : 0
    height: _block.height
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Item {
        id: _block

        width: _row.width
        height: DpiSettings.scaling(58)

        RowLayout {
            width: _row.width - DpiSettings.scaling(32)
            height: DpiSettings.scaling(57)
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: DpiSettings.scaling(52)
                Layout.minimumWidth: DpiSettings.scaling(52)
                Layout.fillHeight: true

                ZTCheckBox {
                    objectName: "stop.check"
                    x: DpiSettings.scaling(8)
                    anchors.verticalCenter: parent.verticalCenter
                    checked: _row.isCheckedState
                    onCheckStateChanged: {
                        if (checked !== _row.isCheckedState)
                            _row.changeCheck(checked)
                    }
                }
            }

            Repeater {
                model: [
                    { "name": "stop.name", "text": _row.name, "elide": true },
                    { "name": "stop.category", "text": _row.nameCategory, "elide": true },
                    { "name": "stop.date", "text": Utils.formatDateFromTimestamp(Number(_row.updatedAt) * 1000, true), "elide": false },
                    { "name": "stop.user", "text": _row.userName, "elide": true }
                ]

                Text {
                    required property var modelData

                    objectName: modelData.name
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(181)
                    Layout.minimumWidth: DpiSettings.scaling(121)
                    Layout.alignment: Qt.AlignVCenter
                    leftPadding: DpiSettings.scaling(4)
                    elide: modelData.elide ? Text.ElideRight : Text.ElideNone
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: modelData.text
                }
            }
        }

        ZTDivider {
            y: parent.height - height
            width: parent.width
        }
    }
}
