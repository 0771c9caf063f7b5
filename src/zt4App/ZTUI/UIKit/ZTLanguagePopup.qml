import QtQuick
import QtQuick.Controls
import zt4App

// The language list above the keyboard's globe key; the keyboard closes it on a choice.
Popup {
    id: _languagePopup

    required property var model

    signal clicked(string code)

    width: 150
    height: Math.min(width, _column.height)
    padding: 0
    modal: false
    dim: false
    closePolicy: Popup.CloseOnPressOutsideParent
    background: Rectangle {
        radius: 8
        color: "#353535"
        layer.enabled: UiSettings.isEnabledEffects
        layer.sourceRect: Qt.rect(-8, -8, width + 16, height + 16)
        layer.effect: ZTDropShadow {
            radius: 8
            color: "#80000000"
        }
    }

    Flickable {
        objectName: "languagepopup.flickable"
        anchors.fill: parent
        clip: true
        contentHeight: _column.height
        interactive: contentHeight > height

        Column {
            id: _column

            width: _languagePopup.width

            Repeater {
                model: _languagePopup.model

                Item {
                    id: _row

                    required property var modelData

                    objectName: "language." + modelData.code
                    width: _languagePopup.width
                    height: 25

                    Label {
                        anchors.fill: parent
                        leftPadding: 8
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        color: _rowArea.pressed ? "#4389CB" : "#FFFFFF"
                        text: _row.modelData.title
                    }

                    MouseArea {
                        id: _rowArea

                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _languagePopup.clicked(_row.modelData.code)
                    }
                }
            }
        }
    }
}
