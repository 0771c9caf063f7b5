import QtQuick
import QtQuick.Controls
import zt4App

// The kit's drop-down field: an arrow, an error border and a shadowed list under it.
ComboBox {
    id: _comboBox

    property string source: "qrc:/icons/arrow-down-gray.svg"
    property color backgroundColor: Theme.colorBackgroundSecondary
    property double popupHeight: DpiSettings.scaling(260)
    property bool isError: false

    width: DpiSettings.scaling(289)
    height: DpiSettings.scaling(48)
    currentIndex: 0
    opacity: enabled ? 1 : 0.5

    background: Rectangle {
        objectName: "ztcombobox.background"
        radius: DpiSettings.scaling(8)
        color: _comboBox.backgroundColor
        border.color: Theme.colorRed
        border.width: _comboBox.isError ? 1 : 0
    }

    contentItem: Label {
        width: DpiSettings.scaling(233)
        height: _comboBox.height
        padding: DpiSettings.scaling(12)
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 16
        elide: Text.ElideRight
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _comboBox.displayText
    }

    indicator: Image {
        objectName: "ztcombobox.arrow"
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
        objectName: "ztcombobox.popup"
        y: _comboBox.height + DpiSettings.scaling(4)
        width: _comboBox.width
        height: contentItem.implicitHeight
        padding: 0
        closePolicy: Popup.CloseOnPressOutsideParent

        background: Rectangle {
            radius: DpiSettings.scaling(8)
            color: Theme.colorBackgroundSecondary
            layer.enabled: UiSettings.isEnabledEffects
            layer.sourceRect: Qt.rect(-8, -8, width + 16, height + 16)
            layer.effect: ZTDropShadow {
                radius: 8
                color: "#80000000"
            }
        }

        contentItem: ListView {
            objectName: "ztcombobox.list"
            width: _comboBox.width
            implicitHeight: Math.min(contentHeight, _comboBox.popupHeight)
            clip: true
            model: _comboBox.popup.visible ? _comboBox.delegateModel : null
            currentIndex: _comboBox.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            layer.enabled: UiSettings.isEnabledEffects
            layer.effect: ZTRoundMask {
                radius: DpiSettings.scaling(8)
            }

            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
        }
    }
}
