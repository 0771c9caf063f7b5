import QtQuick
import zt4App

// The portrait form for a new guest. A save hands the record up and leaves the form as it is.
Item {
    id: _view

    property var user: ({})
    // The countries of the phone field, as the desktop form has them.
    property var phoneCodeModel: []

    signal saveClicked(var user)

    function validate() {
        const errors = []
        if (_name.text.trim() === "")
            errors.push({ "el": _name, "message": qsTr("Обязательное  поле") })
        if (!/^\S+@\S+\.\S+$/.test(_email.text))
            errors.push({ "el": _email, "message": qsTr("Введите корректное значение") })
        if (!_phone.isValid())
            errors.push({ "el": _phone, "message": qsTr("Введите корректное значение") })
        if (_card.text.trim() === "")
            errors.push({ "el": _card, "message": qsTr("Обязательное  поле") })
        return errors
    }

    function record() {
        return {
            "fullname": _name.text,
            "phone": _phone.clearPhone(),
            "email": _email.text,
            "cardNumber": _card.text,
            "bornDate": _bornDate.currentDate,
            "isMale": _male.checked
        }
    }

    function save() {
        const errors = validate()
        for (const error of errors) {
            error.el.footerText = error.message
            error.el.isError = true
        }
        if (errors.length === 0)
            saveClicked(record())
    }

    component FormLabel: Text {
        height: DpiSettings.scaling(24)
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.colorTextSecondary
    }

    Flickable {
        id: _flick

        objectName: "mcreateclientview.flick"
        width: _view.width
        height: Math.max(0, _bar.y)
        clip: true
        bottomMargin: DpiSettings.scaling(8)
        contentWidth: width
        contentHeight: _form.height
        interactive: contentHeight + bottomMargin > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: _form

            width: _flick.width
            spacing: DpiSettings.scaling(8)

            Text {
                objectName: "mcreateclientview.title"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: _view.user && _view.user.fullname ? qsTr("Редактировать данные") : qsTr("Новый гость")
            }

            ZTTextInput {
                id: _name

                objectName: "mcreateclientview.name"
                width: _form.width
                headerText: qsTr("Фамилия Имя*")
                fieldHeight: DpiSettings.scaling(48)
                text: _view.user && _view.user.fullname ? _view.user.fullname : ""
                afterIcon: text.trim() !== "" ? "qrc:/icons/exit-white.svg" : ""
                onAfterIconClicked: reset()
            }

            ZTPhoneInput {
                id: _phone

                objectName: "mcreateclientview.phone"
                width: _form.width
                fieldHeight: DpiSettings.scaling(48)
                model: _view.phoneCodeModel
            }

            ZTTextInput {
                id: _email

                objectName: "mcreateclientview.email"
                width: _form.width
                headerText: qsTr("email*")
                fieldHeight: DpiSettings.scaling(48)
                afterIcon: text.trim() !== "" ? "qrc:/icons/exit-white.svg" : ""
                onAfterIconClicked: reset()
            }

            MDatePicker {
                id: _bornDate

                objectName: "mcreateclientview.bornDate"
                width: _form.width
                fieldHeight: DpiSettings.scaling(48)
                headerText: qsTr("Дата рождения")
            }

            ZTTextInput {
                id: _card

                objectName: "mcreateclientview.card"
                width: _form.width
                headerText: qsTr("Номер карты")
                fieldHeight: DpiSettings.scaling(48)
                afterIcon: "qrc:/icons/scan-grey.svg"
                textField.inputMethodHints: Qt.ImhDigitsOnly
            }

            Column {
                width: _form.width

                FormLabel {
                    text: qsTr("Программа лояльности")
                }

                ZTComboBox {
                    objectName: "mcreateclientview.program"
                    width: _form.width
                    backgroundColor: Theme.colorBackgroundBasic
                    model: ["Накопительная", "VIP"]
                }
            }

            Column {
                width: _form.width

                FormLabel {
                    text: qsTr("Пол")
                }

                Row {
                    height: DpiSettings.scaling(48)
                    spacing: DpiSettings.scaling(20)

                    // A tap turns a choice on or off; on, it turns the other one off.
                    ZTRadioButton {
                        id: _male

                        objectName: "mcreateclientview.male"
                        anchors.verticalCenter: parent.verticalCenter
                        mirror: true
                        spacing: DpiSettings.scaling(8)
                        font.pixelSize: 18
                        text: qsTr("мужской")
                        checked: true
                        onClicked: {
                            checked = !checked
                            if (checked)
                                _female.checked = false
                        }
                    }

                    ZTRadioButton {
                        id: _female

                        objectName: "mcreateclientview.female"
                        anchors.verticalCenter: parent.verticalCenter
                        mirror: true
                        spacing: DpiSettings.scaling(8)
                        font.pixelSize: 18
                        text: qsTr("женский")
                        onClicked: {
                            checked = !checked
                            if (checked)
                                _male.checked = false
                        }
                    }
                }
            }
        }
    }

    // Inside the view, not below it: the host leaves the bottom strip to its navigation bar.
    Rectangle {
        id: _bar

        y: _view.height - height
        width: _view.width
        height: DpiSettings.scaling(88)
        color: Theme.colorBackgroundPrimary

        TextButton {
            objectName: "mcreateclientview.save"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: _view.width - DpiSettings.scaling(16)
            type: "secondary"
            size: "l"
            text: qsTr("Сохранить")
            onClicked: _view.save()
        }
    }
}
