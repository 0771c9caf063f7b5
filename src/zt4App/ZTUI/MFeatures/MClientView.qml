import QtQuick
import zt4App

// The portrait guest list. No guest list is bound yet: every row shows the same sample guest.
Item {
    id: _view

    signal createClientClicked()
    signal selectClientClicked(string id)
    signal infoClientClicked(var user)

    function sampleRecord() {
        return [
            { "title": qsTr("Фамилия Имя"), "value": "Иванов Иван" },
            { "title": qsTr("Телефон"), "value": "+7(900)123-45-67" },
            { "title": qsTr("email"), "value": "ivanov@mail.ru" },
            { "title": qsTr("Дата рождения"), "value": "01.01.1990" },
            { "title": qsTr("Пол"), "value": qsTr("мужской") },
            { "title": qsTr("Номер карты"), "value": "1234567890" },
            { "title": qsTr("Программа"), "value": "Накопительная" }
        ]
    }

    // Stops at the bar, so that the last guest is not hidden under it.
    ListView {
        id: _list

        objectName: "mclientview.list"
        width: _view.width
        height: Math.max(0, _bar.y)
        clip: true
        spacing: DpiSettings.scaling(8)
        model: 50

        delegate: Rectangle {
            id: _guest

            required property int index

            objectName: "mclientview.row" + index
            width: ListView.view.width
            height: DpiSettings.scaling(126)
            radius: DpiSettings.scaling(8)
            color: Theme.colorBackgroundSecondary

            Text {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(16)
                width: _guest.width - DpiSettings.scaling(48)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: "Иванов Иван Иванович"
            }

            Text {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(38)
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colorTextSecondary
                text: "+7(900)123-45-67"
            }

            TextButton {
                objectName: "mclientview.select"
                x: DpiSettings.scaling(16)
                y: DpiSettings.scaling(70)
                width: _guest.width / 2 - DpiSettings.scaling(24)
                type: "secondary"
                size: "s"
                text: qsTr("Выбрать")
                onClicked: _view.selectClientClicked("id")
            }

            TextButton {
                objectName: "mclientview.info"
                x: _guest.width / 2 + DpiSettings.scaling(16)
                y: DpiSettings.scaling(70)
                width: _guest.width / 2 - DpiSettings.scaling(24)
                type: "stroke"
                size: "s"
                text: qsTr("Подробнее")
                onClicked: _view.infoClientClicked(_view.sampleRecord())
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
            objectName: "mclientview.create"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: _view.width - DpiSettings.scaling(16)
            type: "stroke"
            size: "l"
            text: qsTr("+ Новый гость")
            onClicked: _view.createClientClicked()
        }
    }
}
