import QtQuick
import zt4App

// The portrait form of a new cash transaction: operation, category, amount and comment; Create
// hands the entries to the host once an amount is typed.
Item {
    id: _form

    required property real timestamp
    required property string currency
    property string firstname: ""
    property string lastname: ""
    // The two choice boxes, made by the repeater below.
    property Item _operationBox: null
    property Item _categoryBox: null

    signal createClicked(var data)

    function validate() {
        const errors = []
        if (_amount.text === "")
            errors.push({ "el": _amount, "message": qsTr("Введите сумму") })
        else if (Utils.parseMoney(_amount.text) < 0)
            errors.push({ "el": _amount, "message": qsTr("Неверная сумма") })
        return errors
    }

    function resetInput() {
        _amount.reset()
        _comment.text = ""
    }

    function create() {
        const errors = validate()
        if (errors.length > 0) {
            for (const error of errors) {
                error.el.isError = true
                error.el.footerText = error.message
            }
            return
        }
        createClicked({
            "type": _operationBox.currentText,
            "category": _categoryBox.currentText,
            "total": Utils.parseMoney(_amount.text) / 100,
            "comment": _comment.text
        })
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundPrimary
    }

    Flickable {
        id: _flickable

        objectName: "mshifttransaction.flickable"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(24)
        width: _form.width - DpiSettings.scaling(16)
        height: Math.max(0, _form.height - y - DpiSettings.scaling(88))
        contentWidth: width
        contentHeight: _column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: _column

            width: _flickable.width
            spacing: DpiSettings.scaling(20)

            Text {
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: Theme.colorTextPrimary
                text: qsTr("Новая транзакция")
            }

            ZTTitleValueText {
                objectName: "mshifttransaction.createdAt"
                width: _column.width / 3
                title: qsTr("Создание транзакции")
                value: Utils.formatDateTime(new Date(_form.timestamp * 1000), "dd MMM hh:mm")
            }

            ZTTitleValueText {
                objectName: "mshifttransaction.createdBy"
                width: _column.width / 3
                title: qsTr("Транзакцию создал")
                value: _form.firstname + " " + _form.lastname
            }

            Repeater {
                model: [
                    { "name": "operation", "title": qsTr("Операция"), "choices": [qsTr("Приход"), qsTr("Расход")] },
                    { "name": "category", "title": qsTr("Категория"),
                      "choices": [qsTr("Без категории"), qsTr("Доходы от продаж"), qsTr("Возврат от поставщика")] }
                ]

                Item {
                    required property var modelData

                    width: _column.width
                    height: DpiSettings.scaling(72)

                    Text {
                        height: DpiSettings.scaling(24)
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        text: parent.modelData.title
                    }

                    ZTComboBox {
                        id: _box

                        objectName: "mshifttransaction." + parent.modelData.name
                        y: DpiSettings.scaling(28)
                        width: parent.width
                        height: DpiSettings.scaling(48)
                        model: parent.modelData.choices
                    }

                    Component.onCompleted: {
                        if (modelData.name === "operation")
                            _form._operationBox = _box
                        else
                            _form._categoryBox = _box
                    }
                }
            }

            ZTTextInput {
                id: _amount

                objectName: "mshifttransaction.amount"
                width: _column.width
                fieldHeight: DpiSettings.scaling(48)
                headerText: qsTr("Сумма, %1").arg(_form.currency)
                backgroundColor: Theme.colorBackgroundSecondary
                afterIcon: text.trim() === "" ? "" : "qrc:/icons/exit-white.svg"
                textField.inputMethodHints: Qt.ImhDigitsOnly
                // Six digits at most before the comma or the point, two after it.
                textField.validator: RegularExpressionValidator {
                    regularExpression: /^\d{1,6}([.,]\d{0,2})?$/
                }
                onAfterIconClicked: reset()
                onTextChanged: {
                    isError = false
                    footerText = ""
                }
            }

            ZTTextArea {
                id: _comment

                objectName: "mshifttransaction.comment"
                width: _column.width
                areaHeight: DpiSettings.scaling(94)
                areaColor: Theme.colorBackgroundSecondary
                placeholderText: qsTr("Ваш комментарий")
            }
        }
    }

    TextButton {
        objectName: "mshifttransaction.create"
        x: DpiSettings.scaling(8)
        y: _form.height - height - DpiSettings.scaling(16)
        width: _form.width - DpiSettings.scaling(16)
        size: "l"
        type: "secondary"
        text: qsTr("Создать")
        onClicked: _form.create()
    }
}
