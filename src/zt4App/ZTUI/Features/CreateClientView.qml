import QtQuick
import QtQuick.Layouts
import zt4App

// The guest form of the client page: a new guest or one chosen in the list for editing. A save hands
// the record on and keeps the form as it is: the page clears it once the guest is stored, so a failed
// save keeps what was typed and a retried edit stays an edit.
Item {
    id: _view

    property bool emptyCardNumber: true
    property bool emptyEmail: true
    property var phoneCodeModel: []
    property var user
    property string uuid: ""
    property var bonusProgramModel
    // A birth date is kept only once typed or picked: a guest who gives none is saved without one.
    property bool _bornDateGiven: false

    signal saveClicked(var user)
    signal backClicked

    // A stored "yyyy-MM-dd" is a calendar day: read as local midnight, so that no zone moves it.
    // Nothing stored, or nothing readable, is no day (null).
    function dayOf(value) {
        const text = String(value === undefined || value === null ? "" : value)
        const day = /^(\d{4})-(\d{2})-(\d{2})/.exec(text)
        if (day)
            return new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3]))
        const date = new Date(text)
        return text === "" || isNaN(date.getTime()) ? null : date
    }

    // Shows the day, or an empty field (the calendar then opens on today) for none.
    function showBornDate(day) {
        const now = new Date()
        _bornDate.currentDate = day ? day : new Date(now.getFullYear(), now.getMonth(), now.getDate())
        _bornDate.text = day ? Qt.formatDate(day, "dd.MM.yyyy") : ""
        _view._bornDateGiven = day !== null
    }

    function setInputText(user) {
        _name.text = user.fullname || ""
        _phone.text = user.phone || ""
        _email.text = user.email || ""
        _card.text = user.cardNumber || ""
        showBornDate(dayOf(user.bornDate))
        _view.uuid = user.uuid || ""
        _comment.text = user.comment || ""
        _male.checked = !!user.isMale
        _female.checked = !user.isMale
    }

    function clear() {
        for (const field of [_name, _phone, _email, _card, _bornDate])
            field.isError = false
        _name.text = ""
        _phone.text = "+7"
        _email.text = ""
        _card.text = ""
        showBornDate(null)
        _view.uuid = ""
        _comment.text = ""
        _program.currentIndex = _program.count > 0 ? 0 : -1
    }

    function validate() {
        const errors = []
        if (_name.text.trim().split(/\s+/).filter(word => word !== "").length < 2)
            errors.push({ "el": _name, "message": qsTr("Введите фамилию и имя через пробел") })
        if (!_view.emptyEmail && !/^\S+@\S+\.\S+$/.test(_email.text))
            errors.push({ "el": _email, "message": qsTr("Введите корректное значение") })
        if (!_phone.isValid())
            errors.push({ "el": _phone, "message": qsTr("Введите корректное значение") })
        if (!_view.emptyCardNumber && _card.text.trim() === "")
            errors.push({ "el": _card, "message": qsTr("Обязательное  поле") })
        return errors
    }

    function record() {
        return {
            "fullname": _name.text,
            "phone": _phone.clearPhone(),
            "email": _email.text,
            "cardNumber": _card.text,
            "bornDate": _view._bornDateGiven ? Qt.formatDate(_bornDate.currentDate, "yyyy-MM-dd") : "",
            "isMale": _male.checked,
            "uuid": _view.uuid,
            "comment": _comment.text,
            "discountId": _program.currentValue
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

    component ClientField: ZTTextInput {
        Layout.fillWidth: true
        Layout.preferredWidth: DpiSettings.scaling(306)
        Layout.minimumWidth: DpiSettings.scaling(306)
        fieldHeight: DpiSettings.scaling(48)
        backgroundColor: Theme.colorBackgroundMain
    }

    Column {
        width: _view.width

        Rectangle {
            width: _view.width
            height: _fields.height + DpiSettings.scaling(90)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Text {
                objectName: "createclientview.title"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: _view.user ? qsTr("Редактировать данные") : qsTr("Новый гость")
            }

            Column {
                id: _fields

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(72)
                width: parent.width - DpiSettings.scaling(48)
                spacing: DpiSettings.scaling(20)

                RowLayout {
                    width: parent.width
                    spacing: DpiSettings.scaling(20)

                    ClientField {
                        id: _name

                        objectName: "createclientview.name"
                        headerText: qsTr("Фамилия Имя")
                        afterIcon: text.trim() !== "" ? "qrc:/icons/exit-white.svg" : ""
                        onAfterIconClicked: reset()
                    }
                    ZTPhoneInput {
                        id: _phone

                        objectName: "createclientview.phone"
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(306)
                        Layout.minimumWidth: DpiSettings.scaling(306)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        model: _view.phoneCodeModel
                    }
                    ClientField {
                        id: _email

                        objectName: "createclientview.email"
                        headerText: qsTr("E-mail")
                        afterIcon: text.trim() !== "" ? "qrc:/icons/exit-white.svg" : ""
                        onAfterIconClicked: reset()
                    }
                }

                RowLayout {
                    width: parent.width
                    spacing: DpiSettings.scaling(20)

                    DatePicker {
                        id: _bornDate

                        objectName: "createclientview.bornDate"
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(306)
                        Layout.minimumWidth: DpiSettings.scaling(306)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        headerText: qsTr("Дата рождения")
                        // A refused or half-typed date marks the epoch: no date is kept.
                        onDateInputed: _view._bornDateGiven = currentDate.getTime() !== 0
                        onDatePicked: _view._bornDateGiven = true
                    }
                    ClientField {
                        id: _card

                        objectName: "createclientview.card"
                        headerText: qsTr("Номер карты")
                        textField.inputMethodHints: Qt.ImhDigitsOnly
                        afterIcon: text !== "" ? "qrc:/icons/scan-grey.svg" : ""
                    }
                    Column {
                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(306)
                        Layout.minimumWidth: DpiSettings.scaling(306)
                        Layout.preferredHeight: DpiSettings.scaling(72)
                        Layout.alignment: Qt.AlignTop
                        spacing: DpiSettings.scaling(4)

                        Text {
                            height: DpiSettings.scaling(24)
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 14
                            color: Theme.colorTextSecondary
                            textFormat: Text.PlainText
                            text: qsTr("Программа")
                        }
                        ZTComboBox {
                            id: _program

                            objectName: "createclientview.program"
                            width: parent.width
                            height: DpiSettings.scaling(44)
                            backgroundColor: Theme.colorBackgroundMain
                            model: _view.bonusProgramModel
                            textRole: "nameRole"
                            valueRole: "idRole"
                            currentIndex: count > 0 ? 0 : -1
                        }
                    }
                }

                Column {
                    width: DpiSettings.scaling(288)
                    height: DpiSettings.scaling(72)

                    Text {
                        height: DpiSettings.scaling(24)
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        textFormat: Text.PlainText
                        text: qsTr("Пол")
                    }
                    Row {
                        height: DpiSettings.scaling(48)
                        spacing: DpiSettings.scaling(20)

                        // A tap turns a choice on or off; on, it turns the other one off.
                        ZTRadioButton {
                            id: _male

                            objectName: "createclientview.male"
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

                            objectName: "createclientview.female"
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

                ZTTextArea {
                    id: _comment

                    objectName: "createclientview.comment"
                    width: DpiSettings.scaling(598)
                    areaHeight: DpiSettings.scaling(72)
                    areaColor: Theme.colorBackgroundMain
                    placeholderText: qsTr("Ваш комментарий")
                }
            }
        }

        Footer {
            width: _view.width
            height: DpiSettings.scaling(104)
            color: Theme.colorBackgroundBasic

            TextButton {
                objectName: "createclientview.cancel"
                x: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                size: "l"
                type: "clear-white"
                text: qsTr("Отмена")
                onClicked: {
                    _view.backClicked()
                    _view.clear()
                    _view.user = undefined
                }
            }
            TextButton {
                objectName: "createclientview.save"
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                size: "l"
                type: "secondary"
                text: qsTr("Сохранить")
                onClicked: _view.save()
            }
        }
    }
}
