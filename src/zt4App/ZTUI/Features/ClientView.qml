import QtQuick
import QtQuick.Layouts
import zt4App

// The guest choice of the client page: a searchable table of the point's guests, from which the
// order's guest is picked, a guest opened for editing or a new one started.
Item {
    id: _view

    property string uuid: ""
    property string orderClientUuid: ""
    property var model

    signal createClicked
    signal backClicked
    signal editClicked(var user)
    signal selectClicked(string uuid)
    signal inputNameChanged(string name)
    signal unPinClientClicked(bool unpin)

    // +d(ddd)ddd-dd-dd, or +ddd(dd)ddd-dd-dd for the codes beginning 37; a separator only before a digit.
    function elementByText(text) {
        const digits = String(text === undefined || text === null ? "" : text).replace(/\D/g, "")
        const groups = digits.startsWith("37") ? [[0, 3, ""], [3, 5, "("], [5, 8, ")"], [8, 10, "-"], [10, 12, "-"]]
                                               : [[0, 1, ""], [1, 4, "("], [4, 7, ")"], [7, 9, "-"], [9, 11, "-"]]
        let result = "+"
        for (const [from, to, separator] of groups) {
            if (digits.length <= from)
                break
            result += separator + digits.substring(from, to)
        }
        return result
    }

    // Without a patronymic the name ends at the first name, with no blank after it.
    function fullnameOf(row) {
        return qsTr("%1 %2 %3").arg(row.lastNameRole).arg(row.firstNameRole).arg(row.patronymicRole).trim()
    }

    function recordOf(row) {
        return {
            "fullname": fullnameOf(row),
            "phone": elementByText(row.phoneNumberRole),
            "email": row.emailRole,
            "cardNumber": row.cardNumberRole,
            "bornDate": row.dateBirthRole,
            "isMale": row.isMaleRole,
            "uuid": row.uuidRole,
            "comment": row.commentRole,
            "discountId": row.discountIdRole
        }
    }

    Rectangle {
        id: _card

        width: _view.width
        height: _view.height - DpiSettings.scaling(104)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Text {
            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: qsTr("Выбрать гостя")
        }

        ImageButton {
            objectName: "clientview.search_button"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24)
            size: "xs"
            radius: DpiSettings.scaling(12)
            source: "qrc:/icons/search-gray.svg"
            onClicked: _search.isOpen = true
        }

        ZTTextInput {
            id: _search

            property bool isOpen: false

            objectName: "clientview.search"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            y: DpiSettings.scaling(24) - (fieldHeight - DpiSettings.scaling(32)) / 2
            // The open field's width is fixed in pixels.
            width: isOpen ? 500 : 0
            visible: width > 0
            clip: true
            fieldHeight: DpiSettings.scaling(40)
            backgroundColor: Theme.colorBackgroundMain
            beforeIcon: "qrc:/icons/arrow-back-white.svg"
            afterIcon: text !== "" ? "qrc:/icons/closes-gray.svg" : ""
            onTextChanged: _view.inputNameChanged(text)
            onAfterIconClicked: text = ""
            onBeforeIconClicked: {
                text = ""
                isOpen = false
            }

            Behavior on width {
                NumberAnimation { duration: 150 }
            }
        }

        Item {
            id: _table

            x: DpiSettings.scaling(24)
            y: DpiSettings.scaling(68)
            width: _card.width - DpiSettings.scaling(48)
            height: _card.height - DpiSettings.scaling(100)
            clip: true

            RowLayout {
                id: _header

                x: DpiSettings.scaling(16)
                width: _table.width
                height: DpiSettings.scaling(60)
                spacing: DpiSettings.scaling(4)

                Repeater {
                    model: [
                        { "text": qsTr("Фамилия Имя"), "preferred": 170, "minimum": 162 },
                        { "text": qsTr("Телефон"), "preferred": 170, "minimum": 160 },
                        { "text": qsTr("Email"), "preferred": 170, "minimum": 162 },
                        { "text": qsTr("Дата рождения"), "preferred": 150, "minimum": 116 },
                        { "text": qsTr("Пол"), "preferred": 90, "minimum": 40 },
                        { "text": qsTr("Номер карты"), "preferred": 170, "minimum": 160 }
                    ]

                    Text {
                        required property var modelData

                        Layout.fillWidth: true
                        Layout.preferredWidth: DpiSettings.scaling(modelData.preferred)
                        Layout.minimumWidth: DpiSettings.scaling(modelData.minimum)
                        Layout.alignment: Qt.AlignVCenter
                        elide: Text.ElideRight
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.colorTextSecondary
                        textFormat: Text.PlainText
                        text: modelData.text
                    }
                }

                Item {
                    Layout.preferredWidth: DpiSettings.scaling(90)
                    Layout.minimumWidth: DpiSettings.scaling(90)
                }
            }

            ListView {
                id: _list

                objectName: "clientview.list"
                y: _header.height
                width: _table.width
                height: _table.height - _header.height
                clip: true
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height
                model: _view.model

                delegate: Item {
                    id: _rowItem

                    required property int index
                    required property var model
                    required property string uuidRole
                    required property string lastNameRole
                    required property string firstNameRole
                    required property string patronymicRole
                    required property string phoneNumberRole
                    required property string emailRole
                    required property var dateBirthRole
                    required property bool isMaleRole
                    required property string cardNumberRole
                    required property string commentRole
                    required property int discountIdRole
                    readonly property bool isOrderClient: uuidRole === _view.orderClientUuid
                    readonly property bool isCurrent: ListView.isCurrentItem

                    objectName: "clientview.row." + uuidRole
                    width: _list.width
                    height: _delegate.height

                    ClientRowDelegate {
                        id: _delegate

                        width: _rowItem.width
                        uuid: _rowItem.uuidRole
                        orderClientUuid: _view.orderClientUuid
                        fullname: _view.fullnameOf(_rowItem)
                        phone: _view.elementByText(_rowItem.phoneNumberRole)
                        email: _rowItem.emailRole
                        bornDate: _rowItem.dateBirthRole
                        isMale: _rowItem.isMaleRole
                        cardNumber: _rowItem.cardNumberRole
                        comment: _rowItem.commentRole
                        discountId: _rowItem.discountIdRole
                        isCurent: _rowItem.isCurrent
                        onClicked: uuid => {
                            _view.uuid = uuid
                            _list.currentIndex = _rowItem.index
                        }
                    }

                    ImageButton {
                        id: _rowButton

                        objectName: _rowItem.isOrderClient ? "clientview.row.more" : "clientview.row.edit"
                        anchors.right: parent.right
                        anchors.rightMargin: DpiSettings.scaling(16)
                        anchors.verticalCenter: parent.verticalCenter
                        size: "s"
                        radius: DpiSettings.scaling(12)
                        enabledColor: _rowItem.isCurrent ? Theme.colorBrand : Theme.colorBackgroundBasic
                        // White on the brand colour and in the dark theme, gray on the light card.
                        source: _rowItem.isOrderClient ? (Theme.isDark || _rowItem.isCurrent ? "qrc:/icons/more-white.svg"
                                                                                             : "qrc:/icons/more-gray.svg")
                                                       : (Theme.isDark || _rowItem.isCurrent ? "qrc:/icons/pen-white.svg"
                                                                                             : "qrc:/icons/pen-gray.svg")
                        onClicked: {
                            if (!_rowItem.isOrderClient)
                                _view.editClicked(_view.recordOf(_rowItem))
                            else if (_menu.item.opened)
                                _menu.item.close()
                            else
                                _menu.item.open()
                        }
                    }

                    // Only the order's own guest has a menu.
                    Loader {
                        id: _menu

                        anchors.right: parent.right
                        anchors.rightMargin: DpiSettings.scaling(16)
                        anchors.verticalCenter: parent.verticalCenter
                        active: _rowItem.isOrderClient
                        sourceComponent: ZTPopup {
                            objectName: "clientview.row.menu"
                            x: -width
                            y: -height / 2
                            width: Math.min(_rowItem.width, DpiSettings.scaling(375))
                            backgroundColor: Theme.colorBackgroundBurger
                            fieldColor: Theme.colorBackgroundMain
                            iconColor: Theme.colorBackgroundSecondary
                            model: [
                                { "type": "edit", "text": qsTr("Редактировать"),
                                  "icon": Theme.isDark ? "qrc:/icons/pen-white.svg" : "qrc:/icons/pen-gray.svg" },
                                { "type": "unpin", "text": qsTr("Убрать из заказа"),
                                  "icon": Theme.isDark ? "qrc:/icons/closes-white.svg" : "qrc:/icons/closes-gray.svg" }
                            ]
                            onClicked: type => {
                                close()
                                if (type === "edit")
                                    _view.editClicked(_view.recordOf(_rowItem))
                                else if (type === "unpin")
                                    _view.unPinClientClicked(true)
                            }
                        }
                    }
                }
            }
        }
    }

    Footer {
        y: _view.height - height
        width: _view.width
        height: DpiSettings.scaling(104)
        color: Theme.colorBackgroundBasic

        TextButton {
            objectName: "clientview.cancel"
            x: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            size: "l"
            type: "clear-white"
            text: qsTr("Отмена")
            onClicked: _view.backClicked()
        }
        TextButton {
            objectName: "clientview.create"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(222)
            anchors.verticalCenter: parent.verticalCenter
            size: "l"
            type: "stroke"
            beforeIcon: "qrc:/icons/plus-blue.svg"
            text: qsTr("Новый гость")
            onClicked: _view.createClicked()
        }
        TextButton {
            objectName: "clientview.select"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            size: "l"
            type: "secondary"
            text: qsTr("Выбрать гостя")
            onClicked: {
                if (_view.uuid !== "")
                    _view.selectClicked(_view.uuid)
            }
        }
    }
}
