import QtQuick
import QtQuick.Controls
import zt4App

// The actions of one receipt line; a tap closes the popup and emits the row's signal.
Popup {
    id: _popup

    property string description: ""
    property bool isMark: false
    property bool isFreePrice: false
    property bool isMod: false
    property string quantity: ""
    property bool isBulk: false
    property bool inWork: false
    property string uuid: ""
    // The icons follow the theme, so the list is rebuilt with it.
    property var modelPopup: [
        { "type": "informaton", "icon": Theme.isDark ? "qrc:/icons/information-white.svg" : "qrc:/icons/information-gray.svg", "text": qsTr("Информация") },
        { "type": "content_comment", "icon": Theme.isDark ? "qrc:/icons/pen-white.svg" : "qrc:/icons/pen-gray.svg", "text": qsTr("Комментарий к позиции") },
        { "type": "count", "icon": Theme.isDark ? "qrc:/icons/plus-white.svg" : "qrc:/icons/plus-gray.svg", "text": qsTr("Количество") },
        { "type": "ready_discount", "icon": Theme.isDark ? "qrc:/icons/percent-white.svg" : "qrc:/icons/percent-gray.svg", "text": qsTr("Готовая скидка") },
        { "type": "free_discount", "icon": Theme.isDark ? "qrc:/icons/percent-in-white-disc.svg" : "qrc:/icons/percent-in-gray-disc.svg", "text": qsTr("Свободная скидка") },
        { "type": "free_price", "icon": Theme.isDark ? "qrc:/icons/free-price-white.svg" : "qrc:/icons/free-price-gray.svg", "text": qsTr("Свободная цена") },
        { "type": "modifiers", "icon": Theme.isDark ? "qrc:/icons/modifiers-white.svg" : "qrc:/icons/modifiers-gray.svg", "text": qsTr("Модификаторы") },
        { "type": "undo_discount", "icon": Theme.isDark ? "qrc:/icons/exit-white.svg" : "qrc:/icons/exit-gray.svg", "text": qsTr("Отменить скидку") },
        { "type": "delete", "icon": Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg", "text": qsTr("Удалить") }
    ]
    property var model: []

    signal informationClicked
    signal contentCommentChangeClicked
    signal countChangeClicked
    signal readyDiscountClicked
    signal freeDiscountClicked
    signal freePriceClicked
    signal modifiersClicked
    signal undoDiscountClicked
    signal deleteClicked

    function filter() {
        const rows = []
        for (let i = 0; i < modelPopup.length; ++i) {
            if ((i === 0 && description === "") || (i === 2 && isMark) || (i === 5 && !isFreePrice) || (i === 6 && !isMod))
                continue
            rows.push(modelPopup[i])
        }
        model = rows
    }

    function emitFor(type) {
        switch (type) {
        case "informaton":
            informationClicked()
            break
        case "content_comment":
            contentCommentChangeClicked()
            break
        case "count":
            countChangeClicked()
            break
        case "ready_discount":
            readyDiscountClicked()
            break
        case "free_discount":
            freeDiscountClicked()
            break
        case "free_price":
            freePriceClicked()
            break
        case "modifiers":
            modifiersClicked()
            break
        case "undo_discount":
            undoDiscountClicked()
            break
        case "delete":
            deleteClicked()
            break
        }
    }

    x: parent ? parent.width / 2 - width / 2 : 0
    width: DpiSettings.scaling(336)
    height: _column.height + DpiSettings.scaling(24)
    margins: DpiSettings.scaling(8)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: false
    dim: true
    closePolicy: Popup.CloseOnPressOutsideParent

    Overlay.modeless: Rectangle {
        color: "#80000000"
    }

    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBurger
    }

    contentItem: Item {
        Column {
            id: _column

            x: DpiSettings.scaling(16)
            y: DpiSettings.scaling(12)

            Repeater {
                model: _popup.model

                delegate: Rectangle {
                    id: _entry

                    required property var modelData
                    required property int index

                    objectName: "receiptitempopup.row" + index
                    width: DpiSettings.scaling(312)
                    height: DpiSettings.scaling(56)
                    radius: DpiSettings.scaling(8)
                    color: _mouseArea.pressed ? Theme.colorBackgroundMain : "transparent"

                    Row {
                        x: DpiSettings.scaling(12)
                        y: DpiSettings.scaling(12)
                        height: DpiSettings.scaling(32)
                        spacing: DpiSettings.scaling(16)

                        Rectangle {
                            objectName: "receiptitempopup.tile"
                            width: DpiSettings.scaling(32)
                            height: parent.height
                            radius: DpiSettings.scaling(6)
                            color: _mouseArea.pressed ? Theme.colorBrand : Theme.colorBackgroundSecondary

                            Image {
                                id: _icon

                                x: DpiSettings.scaling(4)
                                y: DpiSettings.scaling(4)
                                width: DpiSettings.scaling(24)
                                height: DpiSettings.scaling(24)
                                sourceSize: Qt.size(width, height)
                                source: _entry.modelData.icon

                                ZTNotifyDot {
                                    x: _icon.width - width / 2
                                    y: DpiSettings.scaling(2)
                                    type: "dot"
                                    points: _entry.modelData.points === undefined ? 0 : _entry.modelData.points
                                }
                            }
                        }

                        Label {
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 16
                            font.bold: true
                            color: Theme.colorTextPrimary
                            textFormat: Text.PlainText
                            text: _entry.modelData.text
                        }
                    }

                    MouseArea {
                        id: _mouseArea

                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            const type = _entry.modelData.type
                            _popup.close()
                            _popup.emitFor(type)
                        }
                    }
                }
            }
        }
    }
}
