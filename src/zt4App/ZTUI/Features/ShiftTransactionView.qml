import QtQuick
import zt4App

// The form for a cash deposit or withdrawal of the current general shift; the whole entry leaves as one JSON text.
Item {
    id: _form

    required property var timestamp
    required property string currency
    readonly property var typeModel: [
        { "text": qsTr("Приход"), "value": "replenishment" },
        { "text": qsTr("Расход"), "value": "expense" }
    ]
    property bool enabledCategory: false
    property bool isFiscal: false
    property var categoryModel
    property var legalEntityModel: []
    property var paymentTypeModel: []

    signal changeOperation(string value)
    signal changePaymentType(int id)
    signal createClicked(string data)
    signal closeClicked

    function validate() {
        const errors = []
        if (_amount.text === "")
            errors.push({ "el": _amount, "message": qsTr("Введите сумму") })
        else if (amountOf(_amount.text) < 0)
            errors.push({ "el": _amount, "message": qsTr("Неверная сумма") })
        return errors
    }

    function resetInput() {
        _amount.reset()
        _comment.clearArea()
    }

    // Kopecks of the typed roubles, read as every money field reads them; -1 for what is no sum.
    function amountOf(text) {
        return Utils.parseMoney(text)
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
        const data = {
            "type": _operation.currentValue,
            "categoryId": enabledCategory ? _category.currentValue : 0,
            "amount": amountOf(_amount.text),
            "comment": _comment.text,
            "isFiscal": isFiscal,
            "legalEntityId": _legalEntity.currentValue,
            "processedAtTime": Math.floor(_time.currentTime.getTime() / 1000),
            "processedAtDate": Math.floor(_date.currentDate.getTime() / 1000),
            "paymentTypeId": _paymentType.currentValue
        }
        // A selector without rows has no value: its key stays out.
        for (const key of ["categoryId", "legalEntityId", "paymentTypeId"]) {
            if (data[key] === undefined || data[key] === null)
                delete data[key]
        }
        createClicked(JSON.stringify(data))
    }

    readonly property real _half: (_lines.width - DpiSettings.scaling(20)) / 2

    Component.onCompleted: {
        _time.currentTime = new Date()
        changeOperation(typeModel[0].value)
    }

    component Label: Text {
        height: DpiSettings.scaling(24)
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        color: Theme.colorTextSecondary
        textFormat: Text.PlainText
    }

    component Selector: ZTComboBox {
        width: parent.width
        height: DpiSettings.scaling(48)
        backgroundColor: Theme.colorBackgroundMain
        textRole: "nameRole"
        valueRole: "idRole"
        currentIndex: count > 0 ? 0 : -1
    }

    Column {
        width: parent.width

        Rectangle {
            width: parent.width
            height: _lines.height + DpiSettings.scaling(48)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _lines

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                spacing: DpiSettings.scaling(20)

                Row {
                    spacing: DpiSettings.scaling(20)

                    Column {
                        width: _form._half
                        spacing: DpiSettings.scaling(4)

                        Label {
                            text: qsTr("Юр. лицо")
                            textFormat: Text.PlainText
                        }

                        Selector {
                            id: _legalEntity

                            objectName: "shifttransaction.legalEntity"
                            model: _form.legalEntityModel
                        }
                    }

                    Column {
                        width: _form._half
                        spacing: DpiSettings.scaling(4)

                        Label {
                            text: qsTr("Тип оплаты")
                            textFormat: Text.PlainText
                        }

                        Selector {
                            id: _paymentType

                            objectName: "shifttransaction.paymentType"
                            model: _form.paymentTypeModel
                            onActivated: {
                                _time.currentTime = new Date()
                                _form.changePaymentType(currentValue)
                            }
                        }

                        Text {
                            objectName: "shifttransaction.fiscalState"
                            font.pixelSize: 10
                            textFormat: Text.PlainText
                            color: _form.isFiscal ? Theme.colorGreen : Theme.colorRed
                            text: _form.isFiscal ? qsTr("Фискализация включена") : qsTr("Фискализация выключена")
                        }
                    }
                }

                Row {
                    spacing: DpiSettings.scaling(20)

                    DatePicker {
                        id: _date

                        objectName: "shifttransaction.date"
                        width: _form._half
                        visible: !_form.isFiscal
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Дата создания транзакции")
                        backgroundColor: Theme.colorBackgroundMain
                        afterIcon: "qrc:/icons/calendar-white.svg"
                    }

                    TimePicker {
                        id: _time

                        objectName: "shifttransaction.time"
                        width: _form._half
                        visible: !_form.isFiscal
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Время создания транзакции")
                    }
                }

                // With categories three inputs share the line instead of two.
                Row {
                    id: _third

                    readonly property real share: _form.enabledCategory ? (_lines.width - 2 * spacing) / 3 : _form._half

                    spacing: DpiSettings.scaling(20)

                    Column {
                        width: _third.share
                        height: DpiSettings.scaling(72)
                        spacing: DpiSettings.scaling(4)

                        Label {
                            text: qsTr("Операция")
                            textFormat: Text.PlainText
                        }

                        ZTComboBox {
                            id: _operation

                            objectName: "shifttransaction.operation"
                            width: parent.width
                            height: DpiSettings.scaling(44)
                            backgroundColor: Theme.colorBackgroundMain
                            model: _form.typeModel
                            textRole: "text"
                            valueRole: "value"
                            currentIndex: 0
                            onActivated: {
                                _category.currentIndex = _category.count > 0 ? 0 : -1
                                _form.changeOperation(currentValue)
                            }
                        }
                    }

                    Column {
                        width: _third.share
                        height: DpiSettings.scaling(72)
                        visible: _form.enabledCategory
                        spacing: DpiSettings.scaling(4)

                        Label {
                            text: qsTr("Категория")
                            textFormat: Text.PlainText
                        }

                        Selector {
                            id: _category

                            objectName: "shifttransaction.category"
                            height: DpiSettings.scaling(44)
                            model: _form.categoryModel ?? []
                        }
                    }

                    ZTTextInput {
                        id: _amount

                        objectName: "shifttransaction.amount"
                        width: _third.share
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Сумма, %1").arg(_form.currency)
                        backgroundColor: Theme.colorBackgroundMain
                        afterIcon: isEmpty ? "" : "qrc:/icons/exit-white.svg"
                        textField.inputMethodHints: Qt.ImhDigitsOnly
                        // The decimals only after a comma or a point: a bare run of digits stops at six
                        // (999999,99 at most).
                        textField.validator: RegularExpressionValidator {
                            regularExpression: /^\d{1,6}([.,]\d{0,2})?$/
                        }
                        onAfterIconClicked: reset()
                        onTextChanged: {
                            isError = false
                            footerText = ""
                        }
                    }
                }

                // What "Создать" will record, as the register will be told it.
                Text {
                    objectName: "shifttransaction.amountPreview"
                    readonly property int kopecks: _amount.text === "" ? -1 : _form.amountOf(_amount.text)

                    width: parent.width
                    visible: kopecks >= 0
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: qsTr("Будет проведено: %1 %2").arg(Utils.formatMoney(Math.max(kopecks, 0))).arg(_form.currency)
                }

                ZTTextArea {
                    id: _comment

                    objectName: "shifttransaction.comment"
                    width: parent.width
                    areaHeight: DpiSettings.scaling(72)
                    areaColor: Theme.colorBackgroundMain
                    placeholderText: qsTr("Ваш комментарий")
                }
            }
        }

        DialogFooter {
            width: parent.width
            height: DpiSettings.scaling(104)
            color: Theme.colorBackgroundBasic
            buttonSize: "l"
            visibleReject: false
            fullWidthAccept: false
            acceptText: qsTr("Создать")
            onAccepted: _form.create()
        }
    }
}
