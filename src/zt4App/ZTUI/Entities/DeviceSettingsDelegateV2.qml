import QtQuick
import QtQuick.Layouts
import zt4App

// The settings form field with its caption above the control and its explanation behind an icon;
// a "bool" field is one line with the control at its right end.
Item {
    id: _field

    property string title: ""
    property var titleLevel
    property var fieldType
    property var fieldOptions
    property var body
    property string error: ""
    property string componentType: ""
    property string description: ""
    property bool isTitle: false
    property bool isRequired: false
    property bool isLoading: false
    property bool onlyVariants: false
    readonly property bool isBoolType: fieldType === "bool"
    readonly property bool hasOptions: fieldOptions !== undefined && fieldOptions !== null && fieldOptions.length > 0
    readonly property bool isSecret: DeviceSettingFields.isSecret(title)
    readonly property var sourceComponent: {
        if (isTitle)
            return undefined
        if (isBoolType && componentType === "switch")
            return _switch
        if (isBoolType)
            return _checkBox
        if (hasOptions || onlyVariants)
            return _comboBox
        if (fieldType === "qlonglong" || fieldType === "int" || fieldType === "QString")
            return _textField
        return undefined
    }
    readonly property bool hasControl: sourceComponent !== undefined
    readonly property string captionText: DeviceSettingFields.deviceSettingTitle(title) + (isRequired ? "*" : "")

    signal bodyInputed(var value)

    function bodyText() {
        return body === undefined || body === null ? "" : String(body)
    }

    height: isBoolType ? _line.height - 4 : _column.height

    Column {
        id: _column

        width: _field.width
        visible: !_field.isBoolType
        spacing: DpiSettings.scaling(4)

        Item {
            width: 1
            height: DpiSettings.scaling(16)
            visible: !_field.hasControl
        }

        Row {
            width: DpiSettings.scaling(844)
            spacing: DpiSettings.scaling(8)

            Text {
                objectName: "settings2.caption"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                font.pixelSize: _field.hasControl ? 14 : 16
                font.weight: _field.isTitle ? Font.ExtraBold : Font.Normal
                color: _field.hasControl ? Theme.colorTextSecondary : Theme.colorTextPrimary
                text: _field.captionText
            }

            ToolTipImage {
                objectName: "settings2.hint"
                anchors.verticalCenter: parent.verticalCenter
                size: "xxxs"
                visible: _field.description !== ""
                text: _field.description
                source: Theme.isDark ? "qrc:/icons/question-gray.svg" : "qrc:/icons/question-dark.svg"
            }
        }

        Loader {
            objectName: "settings2.control"
            active: !_field.isBoolType
            sourceComponent: _field.hasControl ? _field.sourceComponent : null
        }

        Item {
            width: 1
            height: DpiSettings.scaling(8)
        }
    }

    Item {
        id: _line

        width: _field.width - DpiSettings.scaling(48)
        height: DpiSettings.scaling(40)
        visible: _field.isBoolType

        RowLayout {
            x: DpiSettings.scaling(12)
            width: parent.width - DpiSettings.scaling(12)
            height: parent.height
            spacing: DpiSettings.scaling(12)

            Row {
                Layout.fillWidth: true
                Layout.minimumWidth: DpiSettings.scaling(400)
                Layout.alignment: Qt.AlignVCenter
                spacing: DpiSettings.scaling(8)

                Text {
                    objectName: "settings2.lineCaption"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: _field.isTitle
                    color: Theme.colorTextPrimary
                    text: _field.captionText
                }

                ToolTipImage {
                    anchors.verticalCenter: parent.verticalCenter
                    size: "xxxs"
                    visible: _field.description !== ""
                    text: _field.description
                    source: Theme.isDark ? "qrc:/icons/question-gray.svg" : "qrc:/icons/question-dark.svg"
                }
            }

            Loader {
                objectName: "settings2.lineControl"
                Layout.alignment: Qt.AlignVCenter
                active: _field.isBoolType
                sourceComponent: _field.hasControl ? _field.sourceComponent : null
            }
        }

        ZTDivider {
            y: parent.height - 1
            width: parent.width
        }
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
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colorRed
                text: _field.error
            }
        }
    }

    Component {
        id: _switch

        Row {
            spacing: DpiSettings.scaling(8)

            ZTSwitch {
                objectName: "settings.switch"
                checked: _field.body === true
                onClicked: _field.bodyInputed(checked)
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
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
}
