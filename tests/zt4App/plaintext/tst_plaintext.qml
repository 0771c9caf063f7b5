import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// Names, captions and answers come from the back office, the registers and the
// peers. Markup in them is drawn as it is written: no large red heading, and no
// picture fetched from the address it names (a listener on 127.0.0.1 sees every
// request).
Item {
    id: _root

    width: 1280
    height: 800

    // A heading in red and a picture from the listener, named after the field that carries it.
    function markup(tag) {
        return "<h1><font color='red'>" + tag + "</font></h1><img src='http://127.0.0.1:" + fetchWatch.port + "/"
                + tag + ".png'>"
    }

    Component { id: _textButton; TextButton {} }
    Component { id: _badge; ZTBadge {} }
    Component { id: _markBadge; MarkirovkaBadge {} }
    Component { id: _chip; ZTChip {} }
    Component { id: _titleValue; ZTTitleValueText {} }
    Component { id: _textInput; ZTTextInput { width: 400 } }
    Component { id: _textArea; ZTTextArea { width: 400 } }
    Component { id: _switch; ZTSwitch {} }
    Component { id: _numpadKey; NumpadKey { width: 80; height: 80 } }
    Component { id: _toolBar; ZTToolBar { width: 400 } }
    Component { id: _presett; NumpadPresett { width: 400; height: 60 } }
    Component { id: _dialogFooter; DialogFooter { width: 400 } }
    Component { id: _popup; ZTPopup {} }
    Component { id: _statusDialog; StatusDialog { backgroundItem: _root } }
    Component { id: _scanDialog; RequiredScanDialog {} }
    Component { id: _areaDialog; ZTTextAreaDialog { backgroundItem: _root } }
    Component { id: _cashBalance; CashBalanceDelegate { width: 600 } }
    Component { id: _shiftPayments; ShiftPaymentCategory { width: 400 } }
    Component { id: _clientInfo; PaymentClientInfoDelegate { width: 400 } }
    Component { id: _userProfile; UserProfile { width: 400 } }
    Component { id: _orderInfo; OrderInfoCategory { width: 400 } }
    Component { id: _orderType; OrderTypeDelegate { width: 300 } }
    Component { id: _paymentType; PaymentTypeDelegate { width: 500 } }
    Component { id: _orderTable; OrderTable {} }
    Component { id: _receiptDialog; ReceiptDialog { backgroundItem: _root } }
    Component { id: _causeDialog; CauseDialog {} }
    Component { id: _recipeDialog; RecipeDialog {} }
    Component { id: _modifierDialog; ModifierDialog {} }
    Component { id: _itemDialog; ReceiptItemInfoDialog { width: 400 } }
    Component { id: _checkBox; ZTCheckBox {} }
    Component { id: _tabButton; ZTTabButton { isCurrent: true } }
    Component { id: _comboBox; ZTComboBox {} }
    Component { id: _comboRow; ZTComboBoxDelegate { index: 0; width: 300 } }
    Component { id: _valueRow; Item { width: 400; height: 52; property alias model: _row.model; ZTTitleValueRow { id: _row } } }
    Component { id: _valueFlow; Item { width: 400; height: 80; property alias title: _flow.title; property alias model: _flow.model; ZTValueFlow { id: _flow } } }
    Component { id: _navigationBar; Item { width: 400; height: 60; property alias model: _bar.model; property alias firstname: _bar.firstname; ZTNavigationBar { id: _bar; lastname: "" } } }
    Component { id: _itemPopup; ReceiptItemPopup {} }
    Component { id: _remoteDialog; RemoteControlDialog {} }
    Component { id: _remoteBorder; RemoteBorder {} }
    Component { id: _toolTip; ZTToolTip { visible: true } }

    Component {
        id: _orderCard

        OrderDelegate {
            width: 1000
            index: 0
            orderUuid: "order-1"
            statusName: "new"
            openDate: 1709640000
            statusColor: "#64CC64"
            totalAmount: 150000
            isPaid: false
            isReturned: false
            isInterrupted: false
            isPartReturned: false
            isPartPaid: false
            isFullPaid: false
            isDelivery: false
            source: ""
            viewReadinessItem: false
            canReturdOrder: false
            totalAmountReturn: 0
            totalAmountIsPaid: 0
            totalReceiptCount: 0
            countReadyItems: 0
        }
    }

    Component {
        id: _openTable

        OpenTableDelegate {
            width: 600
            orderUuid: "order-1"
            totalAmount: 150000
            openDate: 1709640000
            statusColor: "#64CC64"
        }
    }

    // The menu page's category list, as the page feeds it from its model.
    Component {
        id: _categories

        MenuCategoryView {
            width: 1000
            height: 60
        }
    }

    ListModel { id: _categoryModel }
    ListModel { id: _recipes }
    ListModel { id: _modifiers }

    Component {
        id: _sentinel

        Text {
            textFormat: Text.RichText
        }
    }

    Zt4TestCase {
        id: _case

        name: "PlainText"
        when: windowShown

        // Requests already blamed on an earlier case.
        property var blamed: []

        // Waits until the listener has seen two pictures that are fetched, one
        // asked for after the other arrived: any picture asked for before them
        // has reached it too. Then every request it saw is one of those.
        function expectNoFetch(tag) {
            for (const round of ["a", "b"]) {
                const path = "/sentinel-" + tag + "-" + round + ".png"
                const sentinel = createTemporaryObject(_sentinel, _root,
                                                       { text: "<img src='http://127.0.0.1:" + fetchWatch.port + path + "'>" })
                verify(sentinel)
                tryVerify(function () { return fetchWatch.paths.indexOf(path) >= 0 }, 30000,
                          "the listener sees a picture that is fetched")
            }
            const others = fetchWatch.paths.filter(function (path) {
                return path.indexOf("/sentinel-") !== 0 && _case.blamed.indexOf(path) < 0
            })
            _case.blamed = _case.blamed.concat(others)
            compare(others.join(" "), "", "pictures named in the markup were fetched")
        }

        // Every item below `item`, the item included.
        function walk(item, visit) {
            visit(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i], visit)
        }

        function test_outsideText_data() {
            const m = _root.markup
            _recipes.clear()
            _recipes.append({ recipeId: 1, recipeUuid: "r1", name: m("recipe"), recipePrice: 100, menuPrice: 200 })
            _modifiers.clear()
            _modifiers.append({ id: 1, nomenclatureId: 1, name: m("modifier"), price: 100, image: "", icon: "", type: "add",
                                groupNumber: 1, isChecked: false, quantity: 0, minStep: 0, maxStep: 999, beginQuantity: 0,
                                stepQuantity: 1, isRequired: false, isMultiple: true,
                                groupName: JSON.stringify({ groupName: m("modifierGroup"), groupNumber: 1, maxSteps: 0,
                                                            typeName: "add" }) })
            return [
                { tag: "TextButton", component: _textButton, props: { text: m("button"), afterText: m("buttonAfter") },
                  fields: ["button", "buttonAfter"] },
                { tag: "ZTBadge", component: _badge, props: { text: m("badge") }, fields: ["badge"] },
                { tag: "MarkirovkaBadge", component: _markBadge, props: { beforeText: m("markBadge") }, fields: ["markBadge"] },
                { tag: "ZTChip", component: _chip, props: { statusName: m("chip") }, fields: ["chip"] },
                { tag: "ZTTitleValueText", component: _titleValue, props: { title: m("title"), value: m("value") },
                  fields: ["title", "value"] },
                { tag: "ZTTextInput", component: _textInput,
                  props: { headerText: m("inputHeader"), footerText: m("inputFooter"), afterText: m("inputAfter"),
                           text: m("inputText") },
                  fields: ["inputHeader", "inputFooter", "inputAfter"] },
                { tag: "ZTTextArea", component: _textArea, props: { headerText: m("areaHeader"), text: m("areaText") },
                  fields: ["areaHeader", "areaText"] },
                { tag: "ZTSwitch", component: _switch, props: { text: m("switch") }, fields: ["switch"] },
                { tag: "NumpadKey", component: _numpadKey, props: { text: m("key") }, fields: ["key"] },
                { tag: "ZTToolBar", component: _toolBar, props: { model: [m("toolLeft"), m("toolRight")] },
                  fields: ["toolLeft", "toolRight"] },
                { tag: "NumpadPresett", component: _presett, props: { model: [{ key: m("preset"), value: 100 }] },
                  fields: ["preset"] },
                { tag: "DialogFooter", component: _dialogFooter, props: { acceptText: m("accept"), rejectText: m("reject") },
                  fields: ["accept", "reject"] },
                { tag: "ZTPopup", component: _popup, popup: true, props: { model: [{ text: m("popupRow"), icon: "" }] },
                  fields: ["popupRow"] },
                { tag: "StatusDialog", component: _statusDialog, popup: true,
                  props: { text: m("statusText"), body: m("statusBody"), acceptText: m("statusAccept") },
                  fields: ["statusText", "statusBody", "statusAccept"] },
                { tag: "RequiredScanDialog", component: _scanDialog, popup: true, props: { text: m("scanText") },
                  shownProps: { errorText: m("scanError") }, fields: ["scanText", "scanError"] },
                { tag: "ZTTextAreaDialog", component: _areaDialog, popup: true, props: { title: m("areaDialog") },
                  fields: ["areaDialog"] },
                { tag: "CashBalanceDelegate", component: _cashBalance,
                  props: { model: ({}), index: 0, textFieldType: "fiscal", legalEntityName: m("legalEntity"), amount: 100, currency: m("balanceCurrency"),
                           isFiscal: true },
                  fields: ["legalEntity"] },
                { tag: "ShiftPaymentCategory", component: _shiftPayments,
                  props: { title: m("paymentsTitle"), totalMoney: 100, currency: m("paymentsCurrency"),
                           payments: [{ name: m("paymentName"), total: 100, src: "" }] },
                  fields: ["paymentsTitle", "paymentsCurrency", "paymentName"] },
                { tag: "PaymentClientInfoDelegate", component: _clientInfo,
                  props: { title: m("infoTitle"), value: m("infoValue"), currency: m("infoCurrency") },
                  fields: ["infoTitle", "infoValue", "infoCurrency"] },
                { tag: "UserProfile", component: _userProfile,
                  props: { firstname: m("firstname"), lastname: m("lastname"), post: m("post") },
                  fields: ["firstname", "post"] },
                { tag: "OrderInfoCategory", component: _orderInfo,
                  props: { title: m("infoCategory"), description: m("infoLine") },
                  fields: ["infoCategory", "infoLine"] },
                { tag: "OrderTypeDelegate", component: _orderType, props: { name: m("orderType") }, fields: ["orderType"] },
                { tag: "PaymentTypeDelegate", component: _paymentType,
                  props: { title: m("paymentType"), currency: m("paymentCurrency"), value: 100 },
                  fields: ["paymentType", "paymentCurrency"] },
                { tag: "OrderTable", component: _orderTable,
                  props: { name: m("table"), tableName: m("tableName"), hallName: m("hallName"), currency: m("tableCurrency"),
                           totalMoney: 100, countOrder: 1 },
                  fields: [] },
                { tag: "OrderDelegate", component: _orderCard,
                  props: { orderNumber: m("orderNumber"), statusTitle: m("statusTitle"), tableName: m("orderTable"),
                           hallName: m("orderHall"), comment: m("orderComment"), clientFirstname: m("clientName"),
                           clientLastname: "", clientPatronymic: "", clientPhone: m("clientPhone"),
                           currency: m("orderCurrency") },
                  fields: ["orderNumber", "orderTable", "orderHall", "clientName", "clientPhone", "orderCurrency"] },
                { tag: "OpenTableDelegate", component: _openTable,
                  props: { orderNumber: m("openNumber"), clientFirstname: m("openClient"), clientLastname: "",
                           clientPatronymic: "", userFirstname: m("openWaiter"), userLastname: "", userPatronymic: "",
                           currency: m("openCurrency") },
                  fields: ["openNumber", "openCurrency"] },
                { tag: "ReceiptDialog", component: _receiptDialog, popup: true,
                  props: { model: [{ name: m("receiptKind"), type: "fiscal", icon: "" }] }, fields: ["receiptKind"] },
                { tag: "CauseDialog", component: _causeDialog, popup: true,
                  props: { model: [{ cause: "x", text: m("cause") }] }, fields: ["cause"] },
                { tag: "RecipeDialog", component: _recipeDialog, popup: true,
                  props: { model: _recipes }, fields: ["recipe"] },
                { tag: "ModifierDialog", component: _modifierDialog, popup: true,
                  props: { filterModelRecipe: _modifiers }, fields: ["modifier", "modifierGroup"] },
                { tag: "ReceiptItemInfoDialog", component: _itemDialog, popup: true, props: { name: m("itemCard") },
                  fields: ["itemCard"] },
                { tag: "ZTCheckBox", component: _checkBox, props: { text: m("checkBox") }, fields: ["checkBox"] },
                { tag: "ZTTabButton", component: _tabButton, props: { text: m("tab") }, fields: ["tab"] },
                { tag: "ZTComboBox", component: _comboBox, props: { model: [m("comboRow")] }, fields: ["comboRow"] },
                { tag: "ZTComboBoxDelegate", component: _comboRow, props: { text: m("listRow") }, fields: ["listRow"] },
                { tag: "ZTTitleValueRow", component: _valueRow, props: { model: [{ quantity: m("quantity"), type: m("unit") }] },
                  fields: ["quantity", "unit"] },
                { tag: "ZTValueFlow", component: _valueFlow, props: { title: m("flowTitle"), model: [m("flowValue")] },
                  fields: ["flowTitle", "flowValue"] },
                { tag: "ZTNavigationBar", component: _navigationBar,
                  props: { model: [{ title: m("navTitle"), icon: "" }], firstname: m("navUser") }, fields: ["navTitle"] },
                { tag: "ReceiptItemPopup", component: _itemPopup, popup: true,
                  props: { model: [{ type: "delete", icon: "", text: m("lineAction") }] }, fields: ["lineAction"] },
                { tag: "RemoteControlDialog", component: _remoteDialog, popup: true,
                  props: { status: "error_start", errorString: m("remoteError") }, fields: ["remoteError"] },
                { tag: "RemoteBorder", component: _remoteBorder, props: { code: m("remoteCode") }, fields: ["remoteCode"] },
                { tag: "ZTToolTip", component: _toolTip, popup: true, props: { text: m("tip") }, fields: ["tip"] }
            ]
        }

        function test_outsideText(data) {
            const object = createTemporaryObject(data.component, _root, data.props)
            verify(object, "made")
            if (data.popup) {
                object.open()
                tryVerify(function () { return object.opened }, 30000, "opened")
            }
            // What the component clears as it opens.
            for (const key in data.shownProps)
                object[key] = data.shownProps[key]
            const top = data.popup ? object.contentItem.parent : object
            waitForRendering(top)
            // Whatever shows any of the markup shows it as plain text.
            const drawn = {}
            const rich = []
            walk(top, function (item) {
                if (typeof item.text !== "string" || item.textFormat === undefined || item.text.indexOf("<h1>") < 0)
                    return
                if (item.textFormat !== Text.PlainText)
                    rich.push(item.text.replace(/.*<font color='red'>([^<]+)<.*/, "$1"))
                for (const field of data.fields) {
                    if (item.text.indexOf(_root.markup(field)) >= 0)
                        drawn[field] = true
                }
            })
            expectNoFetch(data.tag)
            compare(rich.join(" "), "", "markup drawn as markup")
            for (const field of data.fields)
                verify(drawn[field], field + " is shown as it is written")
        }

        // A category name with markup, as the menu page's list shows it.
        function test_pageList() {
            _categoryModel.clear()
            _categoryModel.append({ idRole: 1, parentIdRole: 0, nameRole: _root.markup("category"), iconRole: "",
                                    iconColorRole: "", backgroundColorRole: "" })
            _categoryModel.append({ idRole: 2, parentIdRole: 0, nameRole: "Супы", iconRole: "", iconColorRole: "",
                                    backgroundColorRole: "" })
            const view = createTemporaryObject(_categories, _root, { model: _categoryModel })
            waitForRendering(view)
            const button = findChild(view, "menupage.category.1")
            verify(button, "the category's chip")
            compare(button.statusName, _root.markup("category"))
            expectNoFetch("category")
            let labels = 0
            walk(button, function (item) {
                if (item.textFormat !== undefined && typeof item.text === "string"
                        && item.text.indexOf(_root.markup("category")) >= 0) {
                    labels += 1
                    compare(item.textFormat, Text.PlainText, "the category's name is drawn as markup")
                }
            })
            compare(labels, 1)
        }
    }
}
