#pragma once

#include <QByteArray>

// The QML items the actions drive, as small stand-ins with the screens' object
// names, properties, methods and signals. Methods only note what they were
// asked: `opened` for open/close, `shown` and the texts for the status dialog.
inline QByteArray standinPagesQml()
{
    return QByteArrayLiteral(R"QML(
import QtQuick

Item {
    id: main
    objectName: "main"

    component Dialog: Item {
        property bool opened: false
        property int openCount: 0
        function open() { opened = true; openCount += 1 }
        function close() { opened = false }
        signal rejected()
    }

    Dialog {
        objectName: "main.status_dialog"
        property string text
        property string body
        property bool isError
        property string acceptText: "Продолжить"
        property string acceptType: "secondary"
        property bool visibleAccept: true
        property bool visibleCancel: false
        property int shown: 0
        signal accepted()
        function show(title, description, error) {
            text = title; body = description; isError = error; shown += 1; open()
        }
    }

    Item {
        objectName: "orderpage"
        signal orderClicked()
        signal returnOrderClicked()

        Dialog {
            objectName: "orderpage.status_dialog"
            property string text
            property string body
            property bool isError
            property string acceptText: "Продолжить"
            property string acceptType: "secondary"
            property bool visibleAccept: true
            property bool visibleCancel: false
            signal accepted()
        }
    }

    Item {
        objectName: "clientpage"
        signal clientSelected()
    }

    Item {
        objectName: "menupage"
        signal paymentClicked()
        signal ordersEnded()

        Dialog {
            objectName: "menupage.recipe_dialog"
            signal clicked(int id)
        }
        Dialog {
            objectName: "menupage.modif_dialog"
            signal accepted()
        }
        Dialog {
            objectName: "menupage.bulk_dialog"
            property var weight
            property string currency
            signal addClicked(double count)
        }
        Dialog {
            objectName: "menupage.cause_dialog"
            signal causeClicked(string cause)
        }
        Dialog {
            objectName: "menupage.required_scan_dialog"
            property string errorText
            signal skipScanClicked()
        }
        Dialog { objectName: "menupage.select_keg_dialog"; signal addClicked(string kegUuid, real quantity) }
        // `covered` notes the layer that swallows touches.
        Item {
            objectName: "menupage.order_item_widget"
            property bool covered: false
            function disableWidget() { covered = true }
            function enableWidget() { covered = false }
        }
        Dialog {
            objectName: "menupage.receipt_item_info_dialog"
            property bool covered: false
            property int disabledCount: 0
            property bool blocked: false
            function disableDialog() { covered = true; blocked = true; disabledCount += 1 }
            function enableDialog() { covered = false; blocked = false }
        }
        Dialog {
            objectName: "menupage.status_dialog"
            property string text
            property string body
            property bool isError
            property string acceptText: "Продолжить"
            property string acceptType: "secondary"
            property bool visibleAccept: true
            property bool visibleCancel: false
            signal accepted()
        }
        Dialog {
            objectName: "menupage.discount_ready_dialog"
            property var model
            property int discount
            property int currentPrice
            signal applyDiscount(int discountId)
        }
        Dialog {
            objectName: "menupage.discount_numpad_dialog"
            property string type
            property string title
            property int currentPrice
            property int discount
            property bool isOnlyPriceInput
            property string receiptItemUuid
            property string footerText
            property int footerPrice
            property bool isPercent
            property string cash
            signal accepted()
        }
    }

    Item {
        objectName: "shiftpage"
        property string selectShiftUuid: "5e1f0000-0000-4000-8000-000000000001"
        signal shiftOpened()
        signal generalShiftClosed()

        Dialog {
            objectName: "shiftpage.cashBalanceDialog"
            property string comment: "typed before"
            property bool isFiscalSwitch: true
            signal acceptClicked()
        }
        Item {
            objectName: "shiftpage.personalShiftsWidget"
            property bool enabledOpenClosePersonalShift: false
        }
    }

    Item {
        objectName: "returnorderpage"
        property string currentReceiptUuid
        property int finishedCount: 0
        signal returnFinished()
        onReturnFinished: finishedCount += 1

        Item { objectName: "returnorderpage.waiter"; visible: false }
    }

    Item {
        objectName: "paymentpage"
        visible: false
        signal paymentFinished()

        Item { objectName: "paymentpage.waiter"; visible: false }
        Item { objectName: "paymentpage.view" }
        Item { objectName: "paymentpage.numpad" }
        Item {
            objectName: "paymentpage.infoWidget"
            property string currentReceiptUuid
            property bool isPaid
            property bool isElectronicReceipt
        }
        Item { objectName: "paymentpage.payOrCancel"; visible: false }
        Dialog {
            objectName: "paymentpage.receiptDialog"
            signal clicked(string type)
            signal closeClicked()
        }
        Dialog {
            objectName: "paymentpage.textInputDialog"
            property bool isPhone
            property string textInput
            signal sendClicked()
        }
    }
}
)QML");
}
