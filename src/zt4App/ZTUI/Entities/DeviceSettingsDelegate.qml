import QtQuick
import Qt.labs.platform as Platform
import zt4App

// One field of a generated settings form: its caption and the control its value calls for.
Item {
    id: _field

    property string title: ""
    property var titleLevel
    property var fieldType
    property var fieldOptions
    property var body
    property var additionalData
    property string error: ""
    property string componentType: ""
    property string description: ""
    property bool isTitle: false
    property bool isRequired: false
    property bool isLoading: false
    property bool onlyVariants: false
    // Follows the stored value until a file is chosen, then keeps the chosen file's name.
    property var fileName: _chosenFileName !== undefined ? _chosenFileName : (body === undefined || body === null ? "" : String(body))
    property var _chosenFileName: undefined
    readonly property bool hasOptions: fieldOptions !== undefined && fieldOptions !== null && fieldOptions.length > 0
    readonly property bool isSecret: DeviceSettingFields.isSecret(title)
    readonly property var sourceComponent: {
        if (isTitle)
            return undefined
        if (fieldType === "bool")
            return _checkBox
        if (hasOptions || onlyVariants)
            return _comboBox
        const isTextType = fieldType === "qlonglong" || fieldType === "int" || fieldType === "QString"
        if (isTextType && componentType === "filePicker")
            return _filePicker
        if (isTextType)
            return _textField
        return undefined
    }

    signal bodyInputed(var value)

    function bodyText() {
        return body === undefined || body === null ? "" : String(body)
    }

    // The local path of the chosen file, as the platform names it: decoded, without the scheme.
    function localPath(url) {
        const text = String(url)
        const parts = /^file:\/\/([^\/]*)(.*)$/i.exec(text)
        if (!parts)
            return ""
        let path = parts[2]
        try {
            path = decodeURIComponent(path)
        } catch (error) {
            return ""
        }
        return parts[1] !== "" ? "//" + parts[1] + path : path
    }

    function acceptFile(url) {
        const path = localPath(url)
        if (path === "")
            return
        const slash = path.substring(path.lastIndexOf("/") + 1)
        _chosenFileName = slash.substring(slash.lastIndexOf("\\") + 1)
        bodyInputed(path)
    }

    width: parent ? parent.width : 0
    height: _row.height

    Row {
        id: _row

        width: _field.width
        height: Math.max(_caption.height, _control.height)
        spacing: DpiSettings.scaling(16)

        Text {
            id: _caption

            objectName: "settings.caption"
            width: DpiSettings.scaling(250)
            height: Math.max(_control.height, implicitHeight, DpiSettings.scaling(24)) - (_field.error !== "" ? 16 : 0)
            leftPadding: Number(_field.titleLevel === undefined ? 0 : _field.titleLevel) * DpiSettings.scaling(20)
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: _field.isTitle
            color: Theme.colorTextPrimary
            text: DeviceSettingFields.deviceSettingTitle(_field.title) + (_field.isRequired ? "*" : "")
        }

        Loader {
            id: _control

            objectName: "settings.control"
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: _field.sourceComponent === undefined ? null : _field.sourceComponent
        }
    }

    Platform.FileDialog {
        id: _fileDialog

        title: qsTr("Выберите файл")
        nameFilters: _field.additionalData === undefined || _field.additionalData === null ? [] : _field.additionalData
        onAccepted: _field.acceptFile(file)
    }

    Component {
        id: _textField

        ZTTextInput {
            objectName: "settings.textField"
            width: DpiSettings.scaling(300)
            fieldHeight: DpiSettings.scaling(44)
            backgroundColor: Theme.colorBackgroundMain
            text: _field.bodyText()
            // Passwords and keys are typed unseen.
            echoMode: _field.isSecret ? TextInput.Password : TextInput.Normal
            textField.inputMethodHints: (_field.fieldType === "int" || _field.fieldType === "qlonglong") ? Qt.ImhDigitsOnly : Qt.ImhNone
            isError: _field.error !== ""
            footerText: _field.error
            onEditingFinished: _field.bodyInputed(text)
        }
    }

    Component {
        id: _checkBox

        Row {
            spacing: DpiSettings.scaling(8)

            ZTCheckBox {
                objectName: "settings.checkBox"
                checked: _field.body === true
                isError: _field.error !== ""
                onClicked: _field.bodyInputed(checked)
            }

            Text {
                objectName: "settings.checkError"
                anchors.verticalCenter: parent.verticalCenter
                width: _field.width - _caption.width - _row.spacing - DpiSettings.scaling(40)
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colorRed
                text: _field.error
            }
        }
    }

    Component {
        id: _comboBox

        Row {
            spacing: DpiSettings.scaling(12)

            Column {
                spacing: DpiSettings.scaling(4)

                ZTComboBox {
                    objectName: "settings.comboBox"
                    width: DpiSettings.scaling(300)
                    backgroundColor: Theme.colorBackgroundMain
                    model: _field.hasOptions ? _field.fieldOptions : []
                    currentIndex: _field.hasOptions ? _field.fieldOptions.indexOf(_field.bodyText()) : -1
                    isError: _field.error !== ""
                    onActivated: index => _field.bodyInputed(textAt(index))
                }

                Text {
                    objectName: "settings.comboError"
                    width: DpiSettings.scaling(300)
                    height: _field.error !== "" ? DpiSettings.scaling(16) : 0
                    visible: _field.error !== ""
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Theme.colorRed
                    text: _field.error
                }
            }

            ZTWaiter {
                objectName: "settings.waiter"
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(36)
                height: DpiSettings.scaling(36)
                visible: _field.isLoading
            }
        }
    }

    Component {
        id: _filePicker

        Row {
            spacing: DpiSettings.scaling(12)

            TextButton {
                objectName: "settings.fileButton"
                size: "s"
                type: "system"
                text: String(_field.fileName) === "" ? qsTr("Выбрать файл") : String(_field.fileName)
                onClicked: _fileDialog.open()
            }

            Text {
                objectName: "settings.fileError"
                anchors.verticalCenter: parent.verticalCenter
                height: _field.error !== "" ? DpiSettings.scaling(16) : 0
                visible: _field.error !== ""
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colorRed
                text: _field.error
            }
        }
    }
}
