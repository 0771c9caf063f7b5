import QtQuick
import zt4App

Row {
    id: _balance

    required property var model
    required property int index
    property string textFieldType: ""
    property string legalEntityName: ""
    property int amount: 0
    required property string currency
    required property bool isFiscal
    readonly property bool inputEnabled: calculateInputEnabled(isFiscal, textFieldType)

    signal setAmount(int amount)
    signal errorStateChanged(bool isError)

    function calculateInputEnabled(isFiscal, textFieldType) {
        if (!isFiscal)
            return textFieldType === "notfiscal"
        return true
    }

    width: DpiSettings.scaling(535)
    height: DpiSettings.scaling(80)
    spacing: DpiSettings.scaling(20)

    Item {
        width: _balance.width / 2 - DpiSettings.scaling(10)
        height: _balance.height

        Column {
            width: parent.width
            y: _balance.textFieldType === "fiscal" ? 0 : DpiSettings.scaling(38)
            spacing: DpiSettings.scaling(4)

            Text {
                objectName: "balance.caption"
                height: DpiSettings.scaling(20)
                visible: _balance.textFieldType === "fiscal"
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: qsTr("Юридическое лицо:")
            }

            Text {
                width: parent.width
                height: DpiSettings.scaling(20)
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Theme.colorTextPrimary
                text: _balance.legalEntityName
            }
        }
    }

    Item {
        width: _balance.width / 2 - DpiSettings.scaling(10)
        height: _balance.height

        ZTTextInput {
            id: _field

            objectName: "balance.field"
            width: parent.width
            fieldHeight: DpiSettings.scaling(48)
            headerText: qsTr("Сумма в кассе, %1").arg(_balance.currency)
            footerText: qsTr("Поле обязательно к заполнению")
            backgroundColor: Theme.colorBackgroundMain
            enabled: _balance.inputEnabled
            text: _balance.inputEnabled ? Utils.formatMoney(_balance.amount) : "-"
            // Kopecks only after a separator: otherwise a seventh digit would pass as kopecks.
            // The shown amount groups its digits by spaces, so an edit of it must pass too.
            textField.validator: RegularExpressionValidator {
                regularExpression: /^(\d ?){0,5}\d([.,]\d{0,2})?$/
            }
            onTextChanged: {
                isError = text === ""
                _balance.errorStateChanged(isError)
            }
            onEditingFinished: {
                if (isError)
                    return
                _balance.setAmount(Math.max(Utils.parseMoney(text), 0))
            }

            // The shown amount is replaced by what is typed: with its kopecks in place, a digit added
            // to it would be refused. It is selected when the field takes the focus, and again when
            // the tap that gave the focus ends, since the tap places the cursor.
            property bool selectOnRelease: false

            Connections {
                target: _field.textField

                function onActiveFocusChanged() {
                    _field.selectOnRelease = _field.textField.activeFocus
                    if (_field.textField.activeFocus)
                        _field.textField.selectAll()
                }
                function onReleased() {
                    if (!_field.selectOnRelease)
                        return
                    _field.selectOnRelease = false
                    _field.textField.selectAll()
                }
                function onTextEdited() {
                    _field.selectOnRelease = false
                }
            }
        }
    }
}
