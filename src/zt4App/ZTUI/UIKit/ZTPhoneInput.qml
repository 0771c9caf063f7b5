import QtQuick
import QtQuick.Controls
import zt4App

ZTTextInput {
    id: _phoneInput

    property string currentFlag: "qrc:/icons/flags/ru.svg"
    property var model: []
    readonly property alias currentRow: _countryList.currentIndex
    readonly property alias countryPopup: _countryPopup

    function selectRow(row) {
        if (!model || row >= model.length)
            return
        if (_countryList.currentIndex !== row) {
            _countryList.currentIndex = row
            currentFlag = "qrc:/icons/flags/" + model[row].flag
        }
    }

    function elementByText(value) {
        const digits = String(value).replace(/\D/g, "")
        let result
        if (digits.startsWith("37")) {
            if (digits.startsWith("374"))
                selectRow(1)
            else if (digits.startsWith("375"))
                selectRow(2)
            result = "+" + digits.slice(0, 3)
            if (digits.length > 3) result += "(" + digits.slice(3, 5)
            if (digits.length > 5) result += ")" + digits.slice(5, 8)
            if (digits.length > 8) result += "-" + digits.slice(8, 10)
            if (digits.length > 10) result += "-" + digits.slice(10, 12)
            return result
        }
        result = "+" + digits.slice(0, 1)
        const row = _countryList.currentIndex
        if ((row === 1 || row === 2) && model && model.length > 0)
            selectRow(0)
        if (_countryList.currentIndex === 0 && model && model.length > 0) {
            if (digits.charAt(0) === "9")
                result = "+79"
            else if (digits.charAt(0) === "8")
                result = "+7"
        }
        if (digits.length > 1) result += "(" + digits.slice(1, 4)
        if (digits.length > 4) result += ")" + digits.slice(4, 7)
        if (digits.length > 7) result += "-" + digits.slice(7, 9)
        if (digits.length > 9) result += "-" + digits.slice(9, 11)
        return result
    }

    function clearPhone() {
        return text.replace(/[()\-]/g, "")
    }

    // Only a complete number counts: +7 and +374 numbers have 11 digits, +375 numbers 12.
    function isValid() {
        if (text.length !== 16 && text.length !== 17)
            return false
        const digits = text.replace(/\D/g, "")
        if (text.startsWith("+375"))
            return digits.length === 12
        if (text.startsWith("+374") || text.startsWith("+7"))
            return digits.length === 11
        return false
    }

    headerText: qsTr("Телефон")
    afterIcon: text.trim() !== "" ? "qrc:/icons/exit-white.svg" : ""
    text: "+7"
    textField.leftPadding: 60
    textField.font.letterSpacing: 1.5
    textField.inputMethodHints: Qt.ImhDigitsOnly
    textField.maximumLength: 17
    beforeComponent: _flagSelector
    onAfterIconClicked: reset()
    onBeforeIconClicked: _countryPopup.open()
    onTextChanged: {
        const formatted = elementByText(text)
        if (formatted !== text) {
            text = formatted
            textField.cursorPosition = text.length
        }
    }

    Component {
        id: _flagSelector

        Item {
            width: 40
            height: 24

            Row {
                width: 50

                Image {
                    width: 30
                    height: 26
                    source: _phoneInput.currentFlag
                    sourceSize: Qt.size(width, height)
                }
                Image {
                    y: 4
                    width: 20
                    height: 20
                    source: "qrc:/icons/arrow-down-gray.svg"
                    sourceSize: Qt.size(width, height)
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _phoneInput.beforeIconClicked()
            }
        }
    }

    Popup {
        id: _countryPopup

        y: _phoneInput.height + 4
        width: _phoneInput.width
        height: 170
        padding: 0
        topPadding: 6
        bottomPadding: 6
        closePolicy: Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 8
            color: _phoneInput.backgroundColor
        }

        ListView {
            id: _countryList

            anchors.fill: parent
            clip: true
            model: _phoneInput.model
            currentIndex: _phoneInput.model && _phoneInput.model.length > 0 ? 0 : -1

            delegate: ItemDelegate {
                id: _countryRow

                required property var modelData
                required property int index

                width: ListView.view.width
                height: 40
                leftPadding: 52
                contentItem: Text {
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: _countryRow.modelData.country + " " + _countryRow.modelData.code
                }
                background: Rectangle {
                    color: _countryRow.ListView.isCurrentItem ? Theme.colorBrand : "transparent"
                }
                onClicked: _phoneInput.chooseRow(index)

                Image {
                    x: 16
                    y: 8
                    width: 30
                    height: 26
                    source: "qrc:/icons/flags/" + _countryRow.modelData.flag
                    sourceSize: Qt.size(width, height)
                }
            }
        }
    }

    function chooseRow(row) {
        _countryList.currentIndex = row
        reset()
        currentFlag = "qrc:/icons/flags/" + model[row].flag
        text = model[row].code
        _countryPopup.close()
    }
}
