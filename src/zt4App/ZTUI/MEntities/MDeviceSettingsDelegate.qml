import QtQuick
import zt4App

// One setting of the portrait device form: its title, then the control its value type asks for.
// A "bool" stands beside its title; every other control goes on the next line.
Flow {
    id: _field

    property string title: ""
    property var titleLevel
    property var fieldType
    property var fieldOptions
    property var body
    // The form's objection to the value, shown in red under the control.
    property string error: ""
    readonly property bool hasOptions: fieldOptions !== undefined && fieldOptions !== null && fieldOptions.length > 0
    readonly property bool isBoolType: fieldType === "bool"
    readonly property string controlKind: hasOptions ? "choice"
                                          : (fieldType === "int" || fieldType === "qlonglong" || fieldType === "QString") ? "text"
                                          : isBoolType ? "check" : "choice"

    signal bodyInputed(var value)

    function bodyText() {
        return body === undefined || body === null ? "" : String(body)
    }

    width: parent ? parent.width : 0
    spacing: DpiSettings.scaling(8)

    Text {
        objectName: "mdevicesetting.title"
        width: _field.controlKind === "check" ? _field.width - DpiSettings.scaling(50) : _field.width
        height: _field.controlKind === "check" ? DpiSettings.scaling(44) : implicitHeight
        leftPadding: Number(_field.titleLevel || 0) * DpiSettings.scaling(20)
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.colorTextPrimary
        text: DeviceSettingFields.deviceSettingTitle(_field.title)
    }

    ZTTextInput {
        objectName: "mdevicesetting.textField"
        width: _field.width
        fieldHeight: DpiSettings.scaling(44)
        visible: _field.controlKind === "text"
        backgroundColor: Theme.colorBackgroundSecondary
        text: _field.bodyText()
        // Passwords and keys are typed unseen.
        echoMode: DeviceSettingFields.isSecret(_field.title) ? TextInput.Password : TextInput.Normal
        textField.inputMethodHints: _field.fieldType === "int" || _field.fieldType === "qlonglong" ? Qt.ImhDigitsOnly : Qt.ImhNone
        isError: _field.error !== ""
        footerText: _field.error
        onEditingFinished: if (visible) _field.bodyInputed(text)
    }

    ZTCheckBox {
        objectName: "mdevicesetting.checkBox"
        width: DpiSettings.scaling(42)
        height: DpiSettings.scaling(44)
        visible: _field.controlKind === "check"
        checked: _field.body === true
        isError: _field.error !== ""
        onClicked: _field.bodyInputed(checked)
    }

    ZTComboBox {
        objectName: "mdevicesetting.comboBox"
        width: _field.width
        height: DpiSettings.scaling(44)
        visible: _field.controlKind === "choice"
        model: _field.hasOptions ? _field.fieldOptions : []
        currentIndex: _field.hasOptions ? _field.fieldOptions.indexOf(_field.bodyText()) : -1
        isError: _field.error !== ""
        onActivated: index => _field.bodyInputed(textAt(index))
    }

    Text {
        objectName: "mdevicesetting.error"
        width: _field.width
        visible: _field.error !== "" && _field.controlKind !== "text"
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.colorRed
        text: _field.error
    }
}
