import QtQuick
import zt4App

// The interface settings: the fields of the settings page's form over a save button. Inputs go
// into the form at once; the page stores and applies them on save.
Item {
    id: _widget

    required property var settingsModel

    signal saveClicked(bool needCheck)

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Rectangle {
        id: _card

        width: parent.width
        height: parent.height - DpiSettings.scaling(104)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Column {
            id: _column

            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            width: _card.width - DpiSettings.scaling(48)

            Text {
                textFormat: Text.PlainText
                width: parent.width
                height: DpiSettings.scaling(24)
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: qsTr("Настройки интерфейса")
            }

            Item {
                width: 1
                height: DpiSettings.scaling(16)
            }

            Repeater {
                model: _widget.settingsModel

                delegate: DeviceSettingsDelegate {
                    required property var model

                    objectName: "uisettingswidget.field." + model.name
                    width: _column.width
                    title: model.name
                    titleLevel: model.level
                    fieldType: model.dataType
                    fieldOptions: model.options
                    componentType: model.widgetType
                    error: model.errorText
                    isLoading: model.isLoading
                    isRequired: model.isRequired
                    onlyVariants: model.onlyVariants
                    body: model.value
                    description: model.comment
                    onBodyInputed: value => model.value = value
                }
            }
        }
    }

    Footer {
        anchors.bottom: parent.bottom
        width: parent.width
        height: DpiSettings.scaling(104)
        color: Theme.colorBackgroundBasic

        Row {
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(20)
            anchors.verticalCenter: parent.verticalCenter
            spacing: DpiSettings.scaling(16)

            TextButton {
                objectName: "uisettingswidget.save"
                size: "l"
                type: "secondary"
                text: qsTr("Сохранить")
                onClicked: _widget.saveClicked(false)
            }
        }
    }
}
