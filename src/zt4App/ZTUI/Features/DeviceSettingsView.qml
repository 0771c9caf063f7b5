import QtQuick
import QtQuick.Controls
import zt4App

// The add-and-edit form of a device of any kind: three levels of detail over the rows of the
// kind's settings form, edited in place, and the save buttons. Saving is the panel's business.
Item {
    id: _view

    required property var model
    property bool visibleTestButton: true
    property alias title: _title.text

    signal saveClicked(bool needCheck)
    signal backClicked

    // The underlined tab names the level whose rows the form shows.
    function showModelLevel() {
        const level = _view.model && _view.model.minUsefulLevel !== undefined ? Number(_view.model.minUsefulLevel) : 0
        _tabs.currentIndex = level >= 0 && level <= 2 ? level : 0
    }

    StackView.onActivating: showModelLevel()
    StackView.onDeactivated: _tabs.currentIndex = 0
    Component.onCompleted: showModelLevel()

    Rectangle {
        id: _card

        width: parent.width
        height: parent.height - DpiSettings.scaling(104)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Row {
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            height: DpiSettings.scaling(32)
            spacing: DpiSettings.scaling(12)

            ImageButton {
                objectName: "devicesettingsview.back"
                size: "xs"
                width: DpiSettings.scaling(32)
                height: DpiSettings.scaling(32)
                enabledColor: Theme.colorBackgroundPrimary
                source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
                onClicked: _view.backClicked()
            }

            Text {
                id: _title

                textFormat: Text.PlainText
                objectName: "devicesettingsview.title"
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: qsTr("Редактирование устройства")
            }
        }

        Flickable {
            id: _flickable

            objectName: "devicesettingsview.flickable"
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(80)
            width: _card.width - DpiSettings.scaling(48)
            height: _card.height - y
            leftMargin: DpiSettings.scaling(8)
            rightMargin: DpiSettings.scaling(8)
            bottomMargin: DpiSettings.scaling(16)
            contentWidth: width - leftMargin - rightMargin
            contentHeight: _column.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight + bottomMargin > height

            Column {
                id: _column

                width: _flickable.contentWidth
                spacing: DpiSettings.scaling(16)

                TabBar {
                    id: _tabs

                    objectName: "devicesettingsview.tabs"
                    spacing: DpiSettings.scaling(16)
                    background: Item {}

                    Repeater {
                        model: [qsTr("Базовые"), qsTr("Расширенные"), qsTr("Экспертные")]

                        delegate: ZTTabButton {
                            required property string modelData
                            required property int index

                            objectName: "devicesettingsview.tab." + index
                            isCurrent: _tabs.currentIndex === index
                            text: modelData
                            onClicked: {
                                _tabs.currentIndex = index
                                _view.model.minUsefulLevel = index
                            }
                        }
                    }
                }

                Repeater {
                    objectName: "devicesettingsview.rows"
                    model: _view.model

                    delegate: DeviceSettingsDelegate {
                        required property var model
                        required property int index
                        // The form clears an item's error on input without telling the rows
                        // (the editor must not be disturbed); the row hides it itself until
                        // the form sets an error again.
                        readonly property string formError: model.errorText
                        property bool editedSinceError: false

                        onFormErrorChanged: editedSinceError = false

                        objectName: "devicesettingsview.row." + index
                        width: _column.width
                        title: model.name
                        titleLevel: model.level
                        fieldType: model.dataType
                        fieldOptions: model.options
                        componentType: model.widgetType
                        error: editedSinceError ? "" : formError
                        isLoading: model.isLoading
                        isRequired: model.isRequired
                        onlyVariants: model.onlyVariants
                        body: model.value
                        // The real value of other rows is no list of file filters.
                        additionalData: model.widgetType === "filePicker" ? model.additionalData : undefined
                        description: model.comment
                        onBodyInputed: value => {
                            editedSinceError = true
                            model.value = value
                        }
                    }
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
                objectName: "devicesettingsview.saveAndCheck"
                size: "l"
                type: "primary"
                visible: _view.visibleTestButton
                text: qsTr("Сохранить и проверить")
                onClicked: _view.saveClicked(true)
            }

            TextButton {
                objectName: "settingspage.button_save"
                size: "l"
                type: "secondary"
                text: qsTr("Сохранить")
                onClicked: _view.saveClicked(false)
            }
        }
    }
}
