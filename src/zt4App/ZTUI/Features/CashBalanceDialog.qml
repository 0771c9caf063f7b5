import QtQuick
import QtQuick.Controls
import QtQml.Models
import zt4App

// Opens or closes the general shift with the cash counted per legal entity and the non-fiscal money.
// The shift actions open it, hear acceptClicked and close it once their flow succeeds.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property var model: []
    property string currency: ""
    property bool isOpenedShift: false
    property bool isFiscal: false
    property alias comment: _comment.text
    property alias isFiscalSwitch: _fiscalSwitch.checked
    // What the close cannot vouch for (the registers other terminals drive); empty for nothing.
    property string warning: ""
    // Rows whose enabled amount field the user has emptied.
    property int _emptyFields: 0

    signal acceptClicked

    // Closing goes on with the shift's fiscal state; opening starts fiscal.
    function _applyFiscalRule() {
        _fiscalSwitch.checked = _dialog.isOpenedShift ? _dialog.isFiscal : true
    }

    function _accept() {
        // Legal-entity rows are hidden without fiscalisation: what was typed there is not counted.
        if (!_fiscalSwitch.checked) {
            for (let i = 0; i < _rowsData.count; ++i) {
                const row = _rowsData.objectAt(i)
                if (row && row.textFieldType === "fiscal" && row.amount !== 0)
                    row.model.amount = 0
            }
        }
        _dialog.acceptClicked()
    }

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: DpiSettings.scaling(583)
    height: _content.height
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

    onIsOpenedShiftChanged: _applyFiscalRule()
    onIsFiscalChanged: _applyFiscalRule()
    Component.onCompleted: _applyFiscalRule()
    // The form starts afresh at every opening; the switch keeps the user's choice.
    onClosed: _comment.clearArea()

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    Instantiator {
        id: _rowsData

        model: _dialog.model

        delegate: QtObject {
            required property var model
            readonly property string textFieldType: model.textFieldType
            readonly property int amount: model.amount
        }
    }

    Column {
        id: _content

        width: _dialog.width

        Rectangle {
            id: _card

            width: parent.width
            height: _body.height + DpiSettings.scaling(48)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _body

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: _card.width - DpiSettings.scaling(48)
                spacing: DpiSettings.scaling(20)

                Text {
                    objectName: "cashBalanceDialog.warning"
                    width: parent.width
                    visible: _dialog.warning !== ""
                    font.pixelSize: 14
                    color: Theme.colorRed
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: _dialog.warning
                }

                Item {
                    width: parent.width
                    height: DpiSettings.scaling(24)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: 16
                        color: Theme.colorTextPrimary
                        textFormat: Text.PlainText
                        text: qsTr("Фискализация")
                    }

                    ZTSwitch {
                        id: _fiscalSwitch

                        objectName: "cashBalanceDialog.fiscalSwitch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(44)
                        height: DpiSettings.scaling(24)
                        padding: 0
                        enabled: !_dialog.isOpenedShift
                    }
                }

                // The list keeps the body's width; its scroll bar stands in the card's margin beyond it.
                Item {
                    width: parent.width
                    height: _rows.height

                    ListView {
                        id: _rows

                        objectName: "cashBalanceDialog.rows"
                        width: parent.width
                        height: Math.min(contentHeight, _dialog.parent ? _dialog.parent.height * 5 / 12 : contentHeight)
                        spacing: DpiSettings.scaling(28)
                        clip: true
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        // Rows are built from the model at each opening:
                        // a field emptied before a cancel is not kept.
                        model: _dialog.visible ? _dialog.model : null

                        ScrollBar.vertical: ScrollBar {
                            objectName: "cashBalanceDialog.scrollBar"
                            parent: _rows.parent
                            x: _rows.width + width + DpiSettings.scaling(4)
                            width: DpiSettings.scaling(8)
                            height: _rows.height
                            policy: _rows.contentHeight > _rows.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                        }

                        delegate: CashBalanceDelegate {
                            id: _row

                            property bool fieldEmpty: false

                            width: ListView.view.width - DpiSettings.scaling(12)
                            currency: _dialog.currency
                            isFiscal: _fiscalSwitch.checked
                            amount: model.amount
                            textFieldType: model.textFieldType
                            legalEntityName: model.legalEntityName
                            onSetAmount: value => model.amount = value
                            onErrorStateChanged: isError => _row.fieldEmpty = isError
                            onFieldEmptyChanged: _dialog._emptyFields += fieldEmpty ? 1 : -1
                            Component.onDestruction: {
                                if (fieldEmpty)
                                    _dialog._emptyFields -= 1
                            }
                        }
                    }
                }

                ZTTextArea {
                    id: _comment

                    objectName: "cashBalanceDialog.comment"
                    width: parent.width
                    areaHeight: DpiSettings.scaling(72)
                    areaColor: Theme.colorBackgroundMain
                    placeholderText: qsTr("Ваш комментарий")
                }
            }
        }

        DialogFooter {
            id: _footer

            objectName: "cashBalanceDialog.footer"
            height: DpiSettings.scaling(96)
            color: Theme.colorBackgroundBasic
            buttonSize: "m"
            acceptText: _dialog.isOpenedShift ? qsTr("Закрыть общую смену") : qsTr("Открыть общую смену")
            acceptType: _dialog.isOpenedShift ? "attention" : "secondary"
            enableAccept: _dialog._emptyFields === 0
            onAccepted: _dialog._accept()
            onRejected: _dialog.reject()
        }
    }
}
