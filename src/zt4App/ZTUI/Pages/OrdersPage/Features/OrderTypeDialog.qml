import QtQuick
import QtQuick.Controls
import zt4App

// The order-type chooser: the first row is lit on opening, but the chosen type stays empty
// until a row is tapped, so an apply at once reports an empty type.
Dialog {
    id: _orderTypeDialog

    property var backgroundItem: UiSettings.contentItem
    property var model: []
    property string chosenType: ""

    signal change(string typeId)

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: Math.min(DpiSettings.scaling(344), (parent ? parent.width : DpiSettings.scaling(360)) - DpiSettings.scaling(16))
    height: _types.height + DpiSettings.scaling(150)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    background: Item {}
    header: null
    footer: null

    onAboutToShow: {
        chosenType = ""
        _types.currentIndex = 0
    }

    Overlay.modal: ModalBackground {
        backgroundItem: _orderTypeDialog.backgroundItem
    }

    Rectangle {
        id: _panel

        width: _orderTypeDialog.width
        height: _orderTypeDialog.height - DpiSettings.scaling(72)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundPrimary

        Text {
            id: _title

            x: DpiSettings.scaling(16)
            y: DpiSettings.scaling(32)
            font.pixelSize: 14
            font.bold: true
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: qsTr("Выберите тип заказа")
        }

        ListView {
            id: _types

            objectName: "ordertypedialog.list"
            x: DpiSettings.scaling(8)
            y: _title.y + _title.height + DpiSettings.scaling(20)
            width: _panel.width - DpiSettings.scaling(16)
            height: Math.min(contentHeight + bottomMargin, 250)
            bottomMargin: DpiSettings.scaling(12)
            clip: true
            interactive: contentHeight + bottomMargin > height
            model: _orderTypeDialog.model

            delegate: Item {
                id: _row

                // Rows of a list model carry their roles on the model object, entries of an array on modelData.
                readonly property int rowIndex: index
                readonly property var entry: model.idRole !== undefined ? model : modelData

                objectName: "ordertypedialog.row" + rowIndex
                width: ListView.view.width
                height: DpiSettings.scaling(48)

                Rectangle {
                    objectName: "ordertypedialog.highlight"
                    anchors.fill: parent
                    radius: DpiSettings.scaling(8)
                    color: Theme.colorSelected
                    visible: _row.ListView.isCurrentItem
                }

                Image {
                    x: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(12)
                    width: DpiSettings.scaling(24)
                    height: DpiSettings.scaling(24)
                    sourceSize: Qt.size(width, height)
                    source: "qrc:/icons/receipt-type/" + _row.entry.iconRole
                }

                Text {
                    x: DpiSettings.scaling(48)
                    width: parent.width - x - DpiSettings.scaling(12)
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: _row.entry.nameRole
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        _types.currentIndex = _row.rowIndex
                        _orderTypeDialog.chosenType = String(_row.entry.idRole)
                    }
                }
            }
        }
    }

    DialogFooter {
        color: Theme.colorBackgroundPrimary
        acceptText: qsTr("Применить")
        onAccepted: {
            _orderTypeDialog.change(_orderTypeDialog.chosenType)
            _orderTypeDialog.close()
        }
        onRejected: _orderTypeDialog.close()
    }
}
