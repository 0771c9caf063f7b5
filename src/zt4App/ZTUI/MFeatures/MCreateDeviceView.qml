import QtQuick
import zt4App

// The portrait form of one register or printer: its type and name, which edit the settings form's
// own type and name items, the rest of the form's settings, the connection status with Test, and Save.
Item {
    id: _view

    property var supportedDeviceTypes
    property string name: ""
    property var settingsModel: []
    property bool isConnected: false
    property bool isBusy: false
    property string deviceTypeTitle: ""
    property string deviceNameTitle: ""
    property bool connectionStatusVisible: true
    // The settings form's items that the type box and the name field stand for, by their titles.
    property string typeSettingTitle: "Тип"
    property string nameSettingTitle: "Название"
    // Moves whenever the rows are made anew, so the two rows below are looked up again.
    property int rowsRevision: 0
    readonly property var typeRow: rowsRevision >= 0 ? rowTitled(typeSettingTitle) : null
    readonly property var nameRow: rowsRevision >= 0 ? rowTitled(nameSettingTitle) : null
    readonly property var deviceTypes: supportedDeviceTypes && supportedDeviceTypes.length > 0 ? supportedDeviceTypes
                                       : (typeRow && typeRow.fieldOptions ? typeRow.fieldOptions : [])

    signal saveClicked
    signal testClicked
    signal editDeviceType(string type)

    function rowTitled(title) {
        for (let i = 0; i < _rows.count; ++i) {
            const row = _rows.itemAt(i)
            if (row && Number(row.titleLevel) === 0 && row.title === title)
                return row
        }
        return null
    }

    // The form was (re)built: the box and the field show its type and name again.
    function showForm() {
        const type = rowTitled(typeSettingTitle)
        _typeBox.currentIndex = type ? Math.max(0, deviceTypes.indexOf(type.bodyText())) : 0
        const named = rowTitled(nameSettingTitle)
        if (named && _nameField.text !== named.bodyText())
            _nameField.text = named.bodyText()
    }

    // A field being typed in hands its text to the form when it loses the focus.
    function finishEditing() {
        _view.forceActiveFocus()
    }

    // Once the rows of a (re)built form are all made.
    Timer {
        id: _formShown

        interval: 0
        onTriggered: _view.showForm()
    }

    Rectangle {
        anchors.fill: parent
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundPrimary
    }

    Flickable {
        id: _flickable

        objectName: "mcreatedevice.flickable"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(16)
        width: _view.width - DpiSettings.scaling(16)
        height: Math.max(0, _view.height - DpiSettings.scaling(16) - DpiSettings.scaling(88))
        bottomMargin: DpiSettings.scaling(16)
        contentWidth: width
        contentHeight: _column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight + bottomMargin > height

        Column {
            id: _column

            width: _flickable.width

            Item {
                width: _column.width
                height: DpiSettings.scaling(44)

                Text {
                    width: DpiSettings.scaling(100)
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: _view.deviceTypeTitle
                }

                ZTComboBox {
                    id: _typeBox

                    objectName: "mcreatedevice.type"
                    x: DpiSettings.scaling(116)
                    width: parent.width - x
                    height: parent.height
                    model: _view.deviceTypes
                    onActivated: index => {
                        const type = textAt(index)
                        if (_view.typeRow)
                            _view.typeRow.write(type)
                        _view.editDeviceType(type)
                    }
                }
            }

            Item {
                width: 1
                height: DpiSettings.scaling(16)
            }

            Item {
                width: _column.width
                height: _nameField.height

                Text {
                    width: DpiSettings.scaling(100)
                    height: DpiSettings.scaling(44)
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: _view.deviceNameTitle
                }

                ZTTextInput {
                    id: _nameField

                    objectName: "mcreatedevice.name"
                    x: DpiSettings.scaling(116)
                    width: parent.width - x
                    fieldHeight: DpiSettings.scaling(44)
                    backgroundColor: Theme.colorBackgroundSecondary
                    isError: !!_view.nameRow && _view.nameRow.error !== ""
                    footerText: _view.nameRow ? _view.nameRow.error : ""
                    onTextChanged: {
                        _view.name = text
                        if (_view.nameRow && _view.nameRow.bodyText() !== text)
                            _view.nameRow.write(text)
                    }
                }
            }

            Item {
                width: 1
                height: DpiSettings.scaling(16)
            }

            Column {
                width: _column.width
                spacing: DpiSettings.scaling(8)

                Repeater {
                    id: _rows

                    objectName: "mcreatedevice.rows"
                    model: _view.settingsModel

                    onItemAdded: {
                        ++_view.rowsRevision
                        _formShown.restart()
                    }
                    onItemRemoved: ++_view.rowsRevision

                    delegate: MDeviceSettingsDelegate {
                        required property var model
                        required property int index
                        // The form clears an item's error on input without telling its rows.
                        property bool editedSinceError: false
                        readonly property string formError: model.errorText ?? ""

                        function write(value) {
                            editedSinceError = true
                            model.value = value
                        }

                        onFormErrorChanged: editedSinceError = false

                        objectName: "mcreatedevice.row." + index
                        width: _column.width
                        // The type box and the name field stand for these two.
                        visible: !(Number(titleLevel) === 0 && (title === _view.typeSettingTitle || title === _view.nameSettingTitle))
                        title: model.name
                        titleLevel: model.level
                        fieldType: model.dataType
                        fieldOptions: model.options
                        body: model.value
                        error: editedSinceError ? "" : formError
                        onBodyInputed: value => write(value)
                    }
                }
            }
        }
    }

    Row {
        x: DpiSettings.scaling(8)
        y: _view.height - height - DpiSettings.scaling(16)
        width: _view.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(16)

        Row {
            id: _status

            objectName: "mcreatedevice.status"
            height: parent.height
            spacing: DpiSettings.scaling(16)
            visible: _view.connectionStatusVisible

            Text {
                objectName: "mcreatedevice.statusText"
                height: parent.height
                visible: _view.isConnected || !_view.isBusy
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: _view.isConnected ? Theme.colorGreen : Theme.colorRed
                text: _view.isConnected ? qsTr("Подключен") : qsTr("Не подключен")
            }

            ZTWaiter {
                objectName: "mcreatedevice.waiter"
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(40)
                height: DpiSettings.scaling(40)
                visible: !_view.isConnected && _view.isBusy
            }

            TextButton {
                objectName: "mcreatedevice.test"
                size: "m"
                enabled: !_view.isConnected && !_view.isBusy
                text: qsTr("Тест")
                onClicked: {
                    _view.finishEditing()
                    _view.testClicked()
                }
            }
        }

        TextButton {
            objectName: "mcreatedevice.save"
            width: parent.width - (_status.visible ? _status.width + parent.spacing : 0)
            size: "m"
            type: "secondary"
            text: qsTr("Сохранить")
            onClicked: {
                _view.finishEditing()
                _view.saveClicked()
            }
        }
    }
}
