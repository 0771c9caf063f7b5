import QtQuick
import QtQuick.Controls
import zt4App

// The halls of the order list, with a first row "Все" that stands for every hall
// (current index -1) and reports itself with clickAllButton, not activated.
ComboBox {
    id: _comboBox

    property string source: "qrc:/icons/arrow-down-gray.svg"
    property color backgroundColor: Theme.colorBackgroundBasic
    property double popupHeight: DpiSettings.scaling(260)

    signal clickAllButton

    width: DpiSettings.scaling(289)
    height: DpiSettings.scaling(48)
    currentIndex: 0

    background: Rectangle {
        radius: DpiSettings.scaling(8)
        color: _comboBox.backgroundColor
    }

    contentItem: Label {
        objectName: "hallcombobox.text"
        width: DpiSettings.scaling(233)
        height: _comboBox.height
        padding: DpiSettings.scaling(12)
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 16
        elide: Text.ElideRight
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _comboBox.currentIndex === -1 ? qsTr("Все") : _comboBox.displayText
    }

    indicator: Image {
        x: _comboBox.width - DpiSettings.scaling(27)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(20)
        height: DpiSettings.scaling(20)
        sourceSize: Qt.size(width, height)
        mipmap: true
        antialiasing: true
        autoTransform: true
        source: _comboBox.source
        rotation: _comboBox.down ? 180 : 0

        Behavior on rotation {
            NumberAnimation { duration: 150 }
        }
    }

    delegate: ZTComboBoxDelegate {
        required property var model

        width: _comboBox.width
        isCurrentIndex: index === _comboBox.currentIndex
        text: !_comboBox.textRole ? model.modelData
              : Array.isArray(_comboBox.model) ? model.modelData[_comboBox.textRole] : model[_comboBox.textRole]
    }

    popup: Popup {
        objectName: "hallcombobox.popup"
        y: _comboBox.height + DpiSettings.scaling(4)
        width: _comboBox.width
        height: contentItem.implicitHeight
        padding: 0
        closePolicy: Popup.CloseOnPressOutsideParent

        background: Rectangle {
            radius: DpiSettings.scaling(8)
            color: Theme.colorBackgroundBasic
            layer.enabled: UiSettings.isEnabledEffects
            layer.sourceRect: Qt.rect(-8, -8, width + 16, height + 16)
            layer.effect: ZTDropShadow {
                radius: 8
                color: "#80000000"
            }
        }

        contentItem: Column {
            ZTComboBoxDelegate {
                id: _allRow

                objectName: "hallcombobox.all"
                index: -1
                width: _comboBox.width
                isCurrentIndex: _comboBox.currentIndex === -1
                text: qsTr("Все")
                layer.enabled: UiSettings.isEnabledEffects
                layer.effect: ZTOpacityMask {
                    maskItem: RoundedRectangle {
                        width: _allRow.width
                        height: DpiSettings.scaling(48)
                        topLeftRadius: DpiSettings.scaling(8)
                        topRightRadius: DpiSettings.scaling(8)
                        color: "black"
                    }
                }
                onClicked: {
                    _comboBox.currentIndex = -1
                    _comboBox.popup.close()
                    _comboBox.clickAllButton()
                }
            }

            ListView {
                id: _halls

                objectName: "hallcombobox.list"
                width: _comboBox.width
                height: Math.min(contentHeight, _comboBox.popupHeight)
                clip: true
                model: _comboBox.popup.visible ? _comboBox.delegateModel : null
                currentIndex: _comboBox.highlightedIndex
                boundsBehavior: Flickable.StopAtBounds
                layer.enabled: UiSettings.isEnabledEffects
                layer.effect: ZTOpacityMask {
                    maskItem: RoundedRectangle {
                        width: _halls.width
                        height: _halls.height
                        bottomLeftRadius: DpiSettings.scaling(8)
                        bottomRightRadius: DpiSettings.scaling(8)
                        color: "black"
                    }
                }

                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
            }
        }
    }
}
