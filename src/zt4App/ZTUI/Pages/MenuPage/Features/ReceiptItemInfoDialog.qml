import QtQuick
import QtQuick.Controls
import zt4App

// The card of one receipt line: checks, kitchen state, quantity, modifiers, discount, comment and
// description, with every change of the line as a signal. It copies the line's values when shown and
// takes fresh ones after every reload of the lines.
Dialog {
    id: _dialog

    property string uuid: ""
    property string name: ""
    property string image: ""
    property string iconName: ""
    property string iconColor: ""
    property double quantity: 0
    property string measurement: ""
    property string comment: ""
    property bool isMod: false
    property bool isBulk: false
    property bool isFreePrice: false
    property int discountBaseSum: 0
    property int discountBasePercent: 0
    property int discount: 0
    property int menuPrice: 0
    property int minimumPrice: 0
    property int menuId: 0
    property int recipeId: 0
    property string recipeName: ""
    property int recipePrice: 0
    property string description: ""
    property string composition: ""
    property string allergens: ""
    property double kilocalories: 0
    property double carbohydrate: 0
    property double fat: 0
    property double protein: 0
    property int countReadyItems: 0
    property int countPreparingItems: 0
    property bool isKeg: false
    property bool isStrongAlcohol: false
    property bool isMark: false
    property string markcode: ""
    readonly property bool markirovkaVisible: markcode !== ""
    property string rrStatus: ""
    property string rrDescription: ""
    property string lmchzStatus: ""
    property string lmchzDescription: ""
    property string oismStatus: ""
    property string oismDescription: ""
    property string currency: ""
    property bool enabledKitchenIntegration: false
    property bool enabledEditOrderButtons: true
    property var modifierModel: []
    readonly property var modelDiscount: [
        {"type": "ready_discount", "text": qsTr("Готовая скидка"),
         "icon": Theme.isDark ? "qrc:/icons/percent-white.svg" : "qrc:/icons/percent-gray.svg"},
        {"type": "free_discount", "text": qsTr("Свободная скидка"),
         "icon": Theme.isDark ? "qrc:/icons/percent-in-white-disc.svg" : "qrc:/icons/percent-in-gray-disc.svg"},
        {"type": "free_price", "text": qsTr("Свободная цена"),
         "icon": Theme.isDark ? "qrc:/icons/free-price-white.svg" : "qrc:/icons/free-price-gray.svg"},
        {"type": "undo_discount", "text": qsTr("Отменить"),
         "icon": Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"}
    ]
    property var discountButtons: []
    // Which blocks the line shows.
    readonly property bool visibleRepeat: (!isMark && !isStrongAlcohol) || isKeg
    readonly property bool visibleMarking: isMark && markcode !== ""
    readonly property bool visibleQuantity: ((recipeId === 0 && !isMark && !isStrongAlcohol)
                                             || (recipeId !== 0 && isBulk && !isMark)) || isKeg
    readonly property bool visibleModifiers: recipeId !== 0
    readonly property bool singleUnit: isBulk || quantity === 1
    readonly property string discountText: discount === 0 ? qsTr("Нет")
                                           : discountBaseSum !== 0 ? Utils.formatMoney(discountBaseSum) + " " + currency
                                           : String(discountBasePercent / 100).replace(".", ",") + " %"
    readonly property alias quantityNumpad: _qtyDialog
    readonly property alias commentDialog: _commentDialog

    signal repietItem
    signal removeItem
    signal changeQuantity(double newQuantity)
    signal modifiersClicked
    signal readyDiscountClicked
    signal freeDiscountClicked
    signal freePriceClicked
    signal undoDiscountClicked
    signal commentItemAcceptedClicked(string text)
    signal filteredModifier

    function show(info) {
        updateInfo(info, true)
        if (!opened)
            open()
    }
    function updateInfo(info, force) {
        if (!visible && force !== true)
            return
        const texts = ["uuid", "name", "image", "iconName", "iconColor", "measurement", "comment", "recipeName",
                       "description", "composition", "allergens", "markcode", "rrStatus", "rrDescription",
                       "lmchzStatus", "lmchzDescription", "oismStatus", "oismDescription"]
        const numbers = ["quantity", "discountBaseSum", "discountBasePercent", "discount", "menuPrice", "minimumPrice",
                         "menuId", "recipeId", "recipePrice", "kilocalories", "carbohydrate", "fat", "protein",
                         "countReadyItems", "countPreparingItems"]
        const flags = ["isMod", "isBulk", "isFreePrice", "isKeg", "isStrongAlcohol", "isMark"]
        for (const key of texts)
            _dialog[key] = info[key] === undefined || info[key] === null ? "" : String(info[key])
        // The model's answer carries the nutrition values as text: what is no number shows as 0.
        for (const key of numbers)
            _dialog[key] = Number(info[key]) || 0
        for (const key of flags)
            _dialog[key] = !!info[key]
        filteredModifier()
        filterDiscount()
    }
    function filterDiscount() {
        const shown = [true, true, isFreePrice, discount !== 0]
        discountButtons = modelDiscount.filter((entry, i) => shown[i])
    }
    function disableDialog() {
        _blocker.visible = true
    }
    function enableDialog() {
        _blocker.visible = false
    }
    function discountClicked(type) {
        switch (type) {
        case "ready_discount":
            readyDiscountClicked()
            break
        case "free_discount":
            freeDiscountClicked()
            break
        case "free_price":
            freePriceClicked()
            break
        case "undo_discount":
            undoDiscountClicked()
            break
        }
    }

    objectName: "menupage.infodialog"
    modal: false
    closePolicy: Popup.NoAutoClose
    padding: DpiSettings.scaling(20)
    header: Item {}
    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        anchors.fill: parent
        active: _dialog.visible
        sourceComponent: Flickable {
            id: _scroll

            anchors.fill: parent
            clip: true
            contentHeight: _content.height
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: _content

                width: _scroll.width
                spacing: DpiSettings.scaling(16)

                // Header: picture, name and recipe.
                Row {
                    width: parent.width - DpiSettings.scaling(40)
                    spacing: DpiSettings.scaling(12)

                    Item {
                        width: DpiSettings.scaling(40)
                        height: width

                        Image {
                            id: _icon

                            anchors.fill: parent
                            visible: _dialog.iconName !== "" && _image.status !== Image.Ready
                            source: _dialog.iconName
                            sourceSize: Qt.size(width, height)
                        }
                        Loader {
                            anchors.fill: parent
                            active: UiSettings.isEnabledEffects && _icon.visible && _dialog.iconColor !== ""
                            sourceComponent: ZTColorOverlay {
                                source: _icon
                                color: _dialog.iconColor
                            }
                        }
                        Image {
                            id: _image

                            anchors.fill: parent
                            visible: status === Image.Ready
                            source: _dialog.image
                            fillMode: Image.PreserveAspectCrop
                        }
                        Text {
                            objectName: "infodialog.initials"
                            anchors.centerIn: parent
                            visible: _image.status !== Image.Ready && _dialog.iconName === ""
                            textFormat: Text.PlainText
                            text: Utils.signMenu(_dialog.name)
                            color: Utils.colorByText(_dialog.name)
                            font.weight: Font.Bold
                            font.pixelSize: 24
                        }
                    }
                    Column {
                        width: parent.width - DpiSettings.scaling(52)
                        anchors.verticalCenter: parent.verticalCenter

                        Text {
                            objectName: "infodialog.name"
                            width: parent.width
                            textFormat: Text.PlainText
                            text: _dialog.name
                            wrapMode: Text.Wrap
                            color: Theme.colorTextSecondary
                            font.pixelSize: 16
                        }
                        Row {
                            spacing: DpiSettings.scaling(8)

                            Text {
                                objectName: "infodialog.recipe"
                                visible: _dialog.recipeName !== ""
                                textFormat: Text.PlainText
                                text: _dialog.recipeName
                                color: Theme.colorTextSecondary
                                font.pixelSize: 14
                            }
                            Text {
                                objectName: "infodialog.recipe_price"
                                visible: _dialog.recipePrice > 0
                                textFormat: Text.PlainText
                                text: qsTr("+%1 %2").arg(Utils.formatMoney(_dialog.recipePrice)).arg(_dialog.currency)
                                color: Theme.colorTextSecondary
                                font.pixelSize: 14
                            }
                        }
                    }
                }

                Row {
                    spacing: DpiSettings.scaling(8)

                    TextButton {
                        objectName: "infodialog.repeat"
                        size: "xs"
                        text: qsTr("Повторить")
                        visible: _dialog.visibleRepeat
                        enabled: _dialog.enabledEditOrderButtons
                        onClicked: _dialog.repietItem()
                    }
                    TextButton {
                        objectName: "infodialog.remove"
                        size: "xs"
                        type: "attention"
                        beforeIcon: "qrc:/icons/trash-white.svg"
                        text: qsTr("Удалить")
                        enabled: _dialog.enabledEditOrderButtons
                        onClicked: _dialog.removeItem()
                    }
                }

                // Marking: the online check, the local module's when the online one failed, the register's.
                Column {
                    objectName: "infodialog.marking"
                    width: parent.width
                    visible: _dialog.visibleMarking
                    spacing: DpiSettings.scaling(8)

                    Row {
                        height: DpiSettings.scaling(24)
                        spacing: DpiSettings.scaling(8)

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: qsTr("Маркировка:")
                            color: Theme.colorTextPrimary
                            font.pixelSize: 16
                            font.weight: Font.Medium
                        }
                        MarkirovkaBadge {
                            objectName: "infodialog.rr_badge"
                            anchors.verticalCenter: parent.verticalCenter
                            beforeText: qsTr("РР: ")
                            status: _dialog.rrStatus
                        }
                        MarkirovkaBadge {
                            objectName: "infodialog.lmchz_badge"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: _dialog.rrStatus === "error"
                            beforeText: qsTr("ЛМ ЧЗ: ")
                            status: _dialog.lmchzStatus
                        }
                        OismBadge {
                            objectName: "infodialog.oism_badge"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: _dialog.rrStatus === "success" || _dialog.rrStatus === "pending"
                                     || _dialog.lmchzStatus === "success"
                            beforeText: qsTr("ОИСМ: ")
                            status: _dialog.oismStatus
                        }
                    }
                    MarkirovkaLabel {
                        objectName: "infodialog.markcode"
                        width: parent.width
                        markcode: _dialog.markcode
                    }
                    Repeater {
                        model: [
                            {"name": "rr", "text": _dialog.rrDescription, "title": qsTr("РР: %1")},
                            {"name": "lmchz", "text": _dialog.lmchzDescription, "title": qsTr("ЛМ ЧЗ: %1")},
                            {"name": "oism", "text": _dialog.oismDescription, "title": qsTr("ОИСМ: %1")}
                        ]

                        Text {
                            required property var modelData

                            objectName: "infodialog." + modelData.name + "_description"
                            width: _content.width
                            visible: modelData.text !== ""
                            textFormat: Text.PlainText
                            text: modelData.title.arg(modelData.text)
                            wrapMode: Text.Wrap
                            color: Theme.colorTextSecondary
                            font.pixelSize: 14
                        }
                    }
                    ZTDivider {
                        width: parent.width
                    }
                }

                // Kitchen state: both counts may show at once.
                Item {
                    objectName: "infodialog.kitchen"
                    width: parent.width
                    height: DpiSettings.scaling(32)
                    visible: _dialog.enabledKitchenIntegration

                    Row {
                        height: parent.height
                        spacing: DpiSettings.scaling(8)

                        Text {
                            width: Math.max(DpiSettings.scaling(124), implicitWidth)
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: qsTr("Статус готовки:")
                            color: Theme.colorTextPrimary
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        ZTBadge {
                            objectName: "infodialog.kitchen_none"
                            anchors.verticalCenter: parent.verticalCenter
                            size: "m"
                            type: "system"
                            visible: _dialog.countReadyItems === 0 && _dialog.countPreparingItems === 0
                            text: qsTr("Не готовится")
                        }
                        ZTBadge {
                            objectName: "infodialog.kitchen_preparing"
                            anchors.verticalCenter: parent.verticalCenter
                            size: "m"
                            type: "warning"
                            visible: _dialog.countPreparingItems !== 0
                            text: _dialog.singleUnit ? qsTr("Готовится") : qsTr("Готовится %1").arg(_dialog.countPreparingItems)
                        }
                        ZTBadge {
                            objectName: "infodialog.kitchen_ready"
                            anchors.verticalCenter: parent.verticalCenter
                            size: "m"
                            type: "secondary"
                            visible: _dialog.countReadyItems !== 0
                            // "o" of the counted form is the Latin letter, as the kitchen screens spell it.
                            text: _dialog.singleUnit ? qsTr("Готово") : qsTr("Готовo %1").arg(_dialog.countReadyItems)
                        }
                    }
                    ZTDivider {
                        y: parent.height + DpiSettings.scaling(8)
                        width: parent.width
                    }
                }

                Column {
                    objectName: "infodialog.quantity"
                    width: parent.width
                    height: DpiSettings.scaling(76)
                    visible: _dialog.visibleQuantity
                    spacing: DpiSettings.scaling(12)

                    Text {
                        objectName: "infodialog.quantity_text"
                        textFormat: Text.PlainText
                        text: qsTr("Количество: %1 %2").arg(String(_dialog.quantity).replace(".", ",")).arg(_dialog.measurement)
                        color: Theme.colorTextPrimary
                        font.pixelSize: 16
                        font.weight: Font.Medium
                    }
                    TextButton {
                        objectName: "infodialog.quantity_edit"
                        size: "xs"
                        type: "primary"
                        beforeIcon: "qrc:/icons/pen-white.svg"
                        text: qsTr("Редактировать")
                        enabled: _dialog.enabledEditOrderButtons
                        onClicked: {
                            _qtyDialog.input.cash = String(_dialog.quantity).replace(".", ",")
                            _qtyDialog.open()
                        }
                    }
                    ZTDivider {
                        width: parent.width
                    }
                }

                Column {
                    objectName: "infodialog.modifiers"
                    width: parent.width
                    visible: _dialog.visibleModifiers
                    spacing: DpiSettings.scaling(9)

                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Модификаторы:")
                        color: Theme.colorTextPrimary
                        font.pixelSize: 16
                        font.weight: Font.Medium
                    }
                    Flow {
                        width: parent.width
                        spacing: DpiSettings.scaling(8)

                        Repeater {
                            id: _modifiers

                            model: _dialog.modifierModel

                            ZTBadge {
                                required property string recipeNameRole
                                required property var quantityRole
                                required property bool isRemovedRole

                                size: "m"
                                type: "system"
                                text: isRemovedRole ? qsTr("Убрать: %1").arg(recipeNameRole)
                                                    : qsTr("%1 x %2").arg(recipeNameRole).arg(String(quantityRole).replace(".", ","))
                            }
                        }
                        ZTBadge {
                            objectName: "infodialog.modifiers_none"
                            size: "m"
                            type: "system"
                            visible: _modifiers.count === 0
                            text: qsTr("Нет")
                        }
                    }
                    TextButton {
                        objectName: "infodialog.modifiers_edit"
                        size: "xs"
                        type: "primary"
                        beforeIcon: "qrc:/icons/pen-white.svg"
                        text: qsTr("Редактировать")
                        enabled: _dialog.enabledEditOrderButtons
                        onClicked: _dialog.modifiersClicked()
                    }
                    ZTDivider {
                        width: parent.width
                    }
                }

                Column {
                    width: parent.width
                    spacing: DpiSettings.scaling(12)

                    Row {
                        spacing: DpiSettings.scaling(8)

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: qsTr("Скидки:")
                            color: Theme.colorTextPrimary
                            font.pixelSize: 16
                            font.weight: Font.Medium
                        }
                        ZTBadge {
                            objectName: "infodialog.discount_badge"
                            size: "m"
                            type: "secondary"
                            text: _dialog.discountText
                        }
                    }
                    Flow {
                        objectName: "infodialog.discount_view"
                        width: parent.width
                        spacing: DpiSettings.scaling(8)

                        Repeater {
                            model: _dialog.discountButtons

                            TextButton {
                                required property var modelData

                                objectName: "infodialog.discount." + modelData.type
                                size: "xs"
                                type: modelData.type === "undo_discount" ? "attention" : "primary"
                                beforeIcon: modelData.icon
                                text: modelData.text
                                enabled: _dialog.enabledEditOrderButtons
                                onClicked: _dialog.discountClicked(modelData.type)
                            }
                        }
                    }
                    ZTDivider {
                        width: parent.width
                    }
                }

                Column {
                    width: parent.width
                    spacing: DpiSettings.scaling(12)

                    Row {
                        width: parent.width
                        spacing: DpiSettings.scaling(8)

                        Text {
                            id: _commentTitle

                            textFormat: Text.PlainText
                            text: qsTr("Комментарий:")
                            color: Theme.colorTextPrimary
                            font.pixelSize: 16
                            font.weight: Font.Medium
                        }
                        Text {
                            objectName: "infodialog.comment"
                            width: parent.width - _commentTitle.width - parent.spacing
                            visible: _dialog.comment !== ""
                            textFormat: Text.PlainText
                            text: _dialog.comment
                            wrapMode: Text.Wrap
                            color: Theme.colorTextSecondary
                            font.pixelSize: 16
                        }
                        ZTBadge {
                            objectName: "infodialog.comment_none"
                            size: "m"
                            type: "default"
                            visible: _dialog.comment === ""
                            text: qsTr("Нет комментария")
                        }
                    }
                    Row {
                        height: DpiSettings.scaling(32)
                        spacing: DpiSettings.scaling(8)

                        TextButton {
                            objectName: "infodialog.comment_edit"
                            size: "xs"
                            type: "primary"
                            beforeIcon: "qrc:/icons/pen-white.svg"
                            text: qsTr("Редактировать")
                            enabled: _dialog.enabledEditOrderButtons
                            onClicked: _commentDialog.open()
                        }
                        TextButton {
                            objectName: "infodialog.comment_clear"
                            size: "xs"
                            type: "attention"
                            visible: _dialog.comment !== ""
                            beforeIcon: Theme.isDark ? "qrc:/icons/trash-white.svg" : "qrc:/icons/trash-gray.svg"
                            text: qsTr("Отменить")
                            enabled: _dialog.enabledEditOrderButtons
                            onClicked: _dialog.commentItemAcceptedClicked("")
                        }
                    }
                    ZTDivider {
                        width: parent.width
                    }
                }

                DescriptionItemColumn {
                    width: parent.width
                    description: _dialog.description
                    composition: _dialog.composition
                    allergens: _dialog.allergens
                    kilocalories: _dialog.kilocalories
                    carbohydrate: _dialog.carbohydrate
                    fat: _dialog.fat
                    protein: _dialog.protein
                }
            }
        }
    }

    ImageButton {
        objectName: "infodialog.button_exit"
        x: _dialog.availableWidth - width
        y: 0
        size: "xxs"
        type: "clear"
        source: "qrc:/icons/exit-white.svg"
        onClicked: _dialog.close()
    }

    // Lies over everything, the close button included, while a repeat or removal runs.
    MouseArea {
        id: _blocker

        objectName: "infodialog.blocker"
        parent: _dialog.contentItem
        anchors.fill: parent
        z: 10
        visible: false
        preventStealing: true
    }

    NumpadDialog {
        id: _qtyDialog

        objectName: "infodialog.numpad"
        inputTitle: qsTr("Введите количество")
        currency: _dialog.measurement
        input.isBigCurrencyInput: true
        input.reg: _dialog.isBulk ? /^[0-9]{0,5}([,.][0-9]{0,3})?$/ : /^[1-9]{1}[0-9]{0,3}$/
        numpad.enableComma: _dialog.isBulk
        onCloseClicked: count => _dialog.changeQuantity(count)
    }

    ZTTextAreaDialog {
        id: _commentDialog

        objectName: "infodialog.comment_dialog"
        title: qsTr("Комментарий к позиции")
        placeholderText: qsTr("Ваш комментарий")
        onAboutToShow: text = _dialog.comment
        onAccepted: {
            _dialog.commentItemAcceptedClicked(text)
            close()
        }
        onRejected: close()
    }
}
