import QtQuick
import zt4App

// The payment page's left panel: the guest, the receipt being paid, its lines and the
// electronic receipt switch. A tapped chip only asks for its receipt: the chip framed is the
// receipt the page pays (`currentReceiptUuid`, empty for the whole order), set from outside
// together with the lines shown, so a request nobody answers frames nothing.
Rectangle {
    id: _widget

    property string clientfullname: ""
    property int clientBonuses: 0
    property int paymentBonuses: 0
    property string discountName: ""
    property int discountValue: 0
    property var model: []
    property var receiptModel
    property bool isPaid: false
    property string currentReceiptUuid: ""
    // The receipt chips are offered only while a receipt can be chosen.
    property bool receiptChoice: true
    property bool isElectronicReceipt: false
    required property string currency
    readonly property var taxMap: ({
        "osn": qsTr("ОСН"),
        "usn_income": qsTr("УСН"),
        "usn_income_outcome": qsTr("УСН 'доходы минус расходы'"),
        "esn": qsTr("ЕСН"),
        "patent": qsTr("ПСН")
    })

    signal filterReceiptItem(string uuid)

    function chipText(name, taxation) {
        if (!taxMap.hasOwnProperty(taxation))
            return name
        return name + qsTr(" (%1) ").arg(taxMap[taxation])
    }

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Column {
        anchors.fill: parent

        PaymentClientInfoView {
            id: _clientInfo

            objectName: "paymentinfo.client"
            width: _widget.width
            clientfullname: _widget.clientfullname
            clientBonuses: _widget.clientBonuses
            discountName: _widget.discountName
            discountValue: _widget.discountValue
            paymentBonuses: _widget.paymentBonuses
            currency: _widget.currency
        }

        Flickable {
            id: _strip

            objectName: "paymentinfo.receipts"
            x: DpiSettings.scaling(8)
            width: _widget.width - DpiSettings.scaling(8)
            height: DpiSettings.scaling(40)
            visible: _widget.receiptChoice && _receipts.count > 1
            clip: true
            contentWidth: _chipsRow.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            interactive: contentWidth > width

            Row {
                id: _chipsRow

                height: _strip.height
                spacing: DpiSettings.scaling(2)

                ZTChip {
                    objectName: "paymentinfo.allChip"
                    height: _chipsRow.height
                    statusName: qsTr("Все")
                    count: -1
                    color: "transparent"
                    isCurrentItem: _widget.currentReceiptUuid === ""
                    onClicked: {
                        _widget.filterReceiptItem("")
                        _strip.contentX = 0
                    }
                }

                ZTChipsView {
                    id: _receipts

                    objectName: "paymentinfo.receiptChips"
                    height: _chipsRow.height
                    interactive: false
                    model: _widget.receiptModel
                    currentIndex: -1

                    delegate: ZTChip {
                        id: _chip

                        required property int index
                        required property string uuidRole
                        required property string nameRole
                        required property string taxationRole

                        objectName: "paymentinfo.receiptChip" + index
                        height: _chipsRow.height
                        statusName: _widget.chipText(nameRole, taxationRole)
                        count: -1
                        color: "transparent"
                        isCurrentItem: _widget.currentReceiptUuid !== "" && _widget.currentReceiptUuid === uuidRole
                        onClicked: {
                            _widget.filterReceiptItem(uuidRole)
                            Utils.ensureItemVisible(_strip, _chip, _receipts.x)
                        }
                    }
                }

                Item {
                    width: DpiSettings.scaling(6)
                    height: 1
                }
            }
        }

        PaymentReceiptDetailsView {
            objectName: "paymentinfo.details"
            width: _widget.width
            height: _widget.height - _clientInfo.height - (_strip.visible ? _strip.height : 0)
                    - _switchRow.height - DpiSettings.scaling(20)
            isPaid: _widget.isPaid
            model: _widget.model
            currency: _widget.currency
        }

        Item {
            id: _switchRow

            width: _widget.width
            height: _switch.height

            ZTSwitch {
                id: _switch

                objectName: "paymentinfo.electronicReceipt"
                x: DpiSettings.scaling(16)
                text: qsTr("Электронный чек")
                font.pixelSize: 16
                font.bold: true
                checked: _widget.isElectronicReceipt
                onToggled: _widget.isElectronicReceipt = checked
            }
        }
    }
}
