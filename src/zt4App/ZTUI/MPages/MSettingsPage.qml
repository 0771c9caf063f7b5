import QtQuick
import QtQuick.Controls
import zt4App

// The portrait settings page: a list of entries over a stack of screens — the cash transactions,
// the fiscal registers with their form and task journal, and the printers with theirs. The
// register and printer screens edit the services' own forms; the language page goes on the window.
MBasePage {
    id: _page

    property int kktIndex: -1
    property var kktSettinsModel: []
    property int printerIndex: -1
    property var printerSettingsModel: []
    // Where the language page comes from; the window's stack shows it.
    property url languagePageUrl: "qrc:/zt4App/ZTUI/MPages/MLanguageSelectPage.qml"
    readonly property real createdAt: Date.now() / 1000
    readonly property var kktService: appCore.kktService
    readonly property var printService: appCore.printService
    readonly property var transactions: appCore.financePage ? appCore.financePage.shiftTransactionViewModel : null

    // The entries as the user's rights allow them, made afresh each time the page shows.
    function settingsModel() {
        const devices = !!appCore.settingsPage && !!appCore.settingsPage.userAccessDeviceInteraction
        const listTransactions = !!appCore.financePage && !!appCore.financePage.userViewTransaction
        return [
            {
                "title": qsTr("Финансы"),
                "visible": listTransactions,
                "model": [
                    { "visible": listTransactions, "action": "shift_transaction_list", "image": "qrc:/icons/hamburger-arrow-white.svg",
                      "backgroundImageColor": Theme.colorBrand, "text": qsTr("Список транзакций") }
                ]
            },
            {
                "title": qsTr("Устройства"),
                "visible": devices,
                "model": [
                    { "visible": devices, "action": "open_terminal", "image": "qrc:/icons/terminal-white.svg",
                      "backgroundImageColor": Theme.colorBrand, "text": qsTr("Кассовая техника") },
                    { "visible": devices, "action": "open_printer", "image": "qrc:/icons/printer-white.svg",
                      "backgroundImageColor": Theme.colorBrand, "text": qsTr("Принтеры") }
                ]
            },
            {
                "title": qsTr("Интерфейс"),
                "visible": true,
                "model": [
                    { "visible": true, "action": "open_language", "image": "qrc:/icons/language-white.svg",
                      "backgroundImageColor": Theme.colorBrand, "text": qsTr("Язык"),
                      "description": appCore.settingsPage && appCore.settingsPage.currentLang
                                     ? appCore.settingsPage.currentLang.name ?? "" : "" }
                ]
            }
        ]
    }

    function activate() {
        if (appCore.settingsPage)
            appCore.settingsPage.enabled()
        _settings.model = settingsModel()
    }

    function deactivate() {
        if (appCore.settingsPage)
            appCore.settingsPage.disabled()
    }

    function headerFor(item) {
        if (item === _transactionForm)
            return qsTr("Новая транзакция")
        if (item === _transactionList)
            return qsTr("Список транзакций")
        if (item === _kkts)
            return qsTr("Кассовая техника")
        if (item === _kktForm)
            return qsTr("Настройка ККТ")
        if (item === _tasks)
            return qsTr("Диспетчер команд")
        if (item === _printers)
            return qsTr("Принтеры")
        if (item === _printerForm)
            return qsTr("Добавить принтер")
        return qsTr("Настройки")
    }

    function open(action) {
        switch (action) {
        case "new_shift_transaction":
            _stack.push(_transactionForm)
            break
        case "open_cashbox":
            console.log("open_cashbox")
            break
        case "open_terminal":
            _stack.push(_kkts)
            break
        case "open_language":
            openLanguage()
            break
        case "shift_transaction_list":
            _stack.push(_transactionList)
            break
        case "open_printer":
            _stack.push(_printers)
            break
        }
        _settings.reset()
    }

    // The window's page stack: the nearest stack this page stands in, above its own.
    function windowStack() {
        for (let item = _page.parent; item; item = item.parent) {
            if (item instanceof StackView)
                return item
        }
        return null
    }

    function openLanguage() {
        const stack = windowStack()
        if (!stack)
            return
        const languagePage = stack.push(languagePageUrl)
        if (languagePage && languagePage.backClicked)
            languagePage.backClicked.connect(function () {
                if (stack.currentItem === languagePage)
                    stack.pop()
            })
    }

    function back() {
        if (_stack.depth > 1)
            _stack.pop()
    }

    function failed(failure, description) {
        if (failure)
            Utils.showErrorDialog(_page, failure, description)
        return !!failure
    }

    // The register's row of the list, or null: its name and connection follow the list.
    function kktRow(index) {
        return index >= 0 && index < _kktRows.count ? _kktRows.objectAt(index) : null
    }

    function kktRowNamed(name) {
        for (let i = _kktRows.count - 1; i >= 0; --i) {
            const row = _kktRows.objectAt(i)
            if (row && row.name === name)
                return row
        }
        return null
    }

    function addKkt() {
        kktService.add()
        kktIndex = -1
        kktSettinsModel = kktService.settings
        _stack.push(_kktForm)
    }

    function editKkt(index) {
        const row = kktRow(index)
        if (!row)
            return
        kktService.edit(row.uuid, function (failure, description) {
            if (failed(failure, description))
                return
            kktIndex = index
            kktSettinsModel = kktService.settings
            _stack.push(_kktForm)
        })
    }

    // A device's row changes only with the devices right, another user's PIN where the user's needs one.
    function withDevicesRight(call) {
        // Without the rights service (a bare window) the service's own check decides.
        if (!appCore.userAccessService) {
            call()
            return
        }
        appCore.userAccessService.can("interaction_with_devices", function (err) {
            if (!err)
                call()
            else if (typeof err === "string" && err !== "")
                failed(err, "")
        })
    }

    // A refused form says why under its fields and never answers.
    function saveKkt(check) {
        withDevicesRight(() => kktService.save(check, function (failure, description) {
            if (failed(failure, description))
                return
            if (!check) {
                _stack.pop()
                return
            }
            // A register saved for the first time is edited from now on, not added again.
            if (kktIndex < 0) {
                const row = kktRowNamed(_kktForm.name)
                if (row)
                    kktService.edit(row.uuid, function (editFailure, editDescription) {
                        if (!failed(editFailure, editDescription))
                            kktIndex = row.index
                    })
            }
        }))
    }

    function addPrinter() {
        printService.add()
        printerIndex = -1
        printerSettingsModel = printService.settings
        _stack.push(_printerForm)
    }

    function editPrinter(index) {
        const row = index >= 0 && index < _printerRows.count ? _printerRows.objectAt(index) : null
        if (!row)
            return
        printService.edit(row.uuid, function (failure, description) {
            if (failed(failure, description))
                return
            printerIndex = index
            printerSettingsModel = printService.settings
            _stack.push(_printerForm)
        })
    }

    function savePrinter() {
        withDevicesRight(() => printService.save(false, function (failure, description) {
            if (!failed(failure, description))
                _stack.pop()
        }))
    }

    function repeatTask(uuid) {
        withDevicesRight(() => appCore.dispatch("repeat_kkt_task", { "uuid": uuid }, function (failure) {
            if (failure)
                Utils.showErrorDialog(_page, failure, "")
        }))
    }

    objectName: "msettingspage"
    headerTitle: headerFor(_stack.currentItem)

    onVisibleChanged: visible ? activate() : deactivate()
    Component.onCompleted: if (visible) activate()
    onBackClicked: back()

    // Every screen keeps clear of the bottom strip, where the main page's navigation bar lies.
    content: StackView {
        id: _stack

        objectName: "msettingspage.stack"
        width: _page.width
        height: Math.max(0, _page.height - DpiSettings.scaling(40) - DpiSettings.scaling(88))
        clip: true
        initialItem: _settings

        // The finance list follows its store only while it is shown; the register form's
        // Bluetooth search only while the form is open.
        onCurrentItemChanged: {
            if (appCore.financePage) {
                if (currentItem === _transactionList)
                    appCore.financePage.enabled()
                else
                    appCore.financePage.disabled()
            }
            if (currentItem !== _kktForm && _page.kktService)
                _page.kktService.stopUpdateSettings()
        }
    }

    SettingsWidget {
        id: _settings

        objectName: "msettingspage.settings"
        visible: false
        width: _stack.width
        height: _stack.height
        color: Theme.colorBackgroundPrimary
        onClicked: action => _page.open(action)
    }

    MShiftTransactionWidget {
        id: _transactionForm

        objectName: "msettingspage.transactionform"
        visible: false
        timestamp: _page.createdAt
        currency: appCore.qmlEnv.currency
        onCreateClicked: data => {
            // No flow records these entries.
            console.log(JSON.stringify(data))
            _stack.pop(null)
        }
    }

    MShiftTransactionListView {
        id: _transactionList

        objectName: "msettingspage.transactionlist"
        visible: false
        currency: appCore.qmlEnv.currency
        model: _page.transactions
        totalExpense: _page.transactions ? _page.transactions.totalExpense : 0
        totalReplenishment: _page.transactions ? _page.transactions.totalReplenishment : 0
        totalFiscalExpense: _page.transactions ? _page.transactions.fiscalExpense : 0
        totalNonFiscalExpense: _page.transactions ? _page.transactions.nonFiscalExpense : 0
        totalFiscalReplenishment: _page.transactions ? _page.transactions.fiscalReplenishment : 0
        totalNonFiscalReplenishment: _page.transactions ? _page.transactions.nonFiscalReplenishment : 0
    }

    // The register list's rows, for the form's name and connection state.
    Instantiator {
        id: _kktRows

        model: _page.kktService ? _page.kktService.factory : null

        delegate: QtObject {
            required property int index
            required property string uuid
            required property string name
            required property bool isConnected
            required property bool isBusy
        }
    }

    Instantiator {
        id: _printerRows

        model: _page.printService ? _page.printService.factory : null

        delegate: QtObject {
            required property int index
            required property string uuid
            required property string name
        }
    }

    MKktsView {
        id: _kkts

        objectName: "msettingspage.kkts"
        visible: false
        model: _page.kktService ? _page.kktService.factory : []
        // No register of the terminal is the current one.
        currentKktName: ""
        onAddClicked: _page.addKkt()
        onEditClicked: index => _page.editKkt(index)
        onRemoveClicked: uuid => _page.withDevicesRight(() => _page.kktService.remove(uuid, _page.failed))
        onTaskManagerClicked: {
            _page.kktService.kktTaskModel.update()
            _stack.push(_tasks)
        }
    }

    MCreateDeviceView {
        id: _kktForm

        readonly property var row: _kktRows.count >= 0 ? _page.kktRow(_page.kktIndex) : null

        objectName: "msettingspage.kktform"
        visible: false
        deviceTypeTitle: qsTr("Тип ККТ")
        deviceNameTitle: qsTr("Название ККТ")
        typeSettingTitle: qsTranslate("Kkt::Settings", "Тип")
        nameSettingTitle: qsTranslate("Kkt::Settings", "Название")
        settingsModel: _page.kktSettinsModel
        isConnected: !!row && row.isConnected
        isBusy: !!row && row.isBusy
        onSaveClicked: _page.saveKkt(false)
        onTestClicked: _page.saveKkt(true)
    }

    MKktTaskManagerView {
        id: _tasks

        objectName: "msettingspage.tasks"
        visible: false
        model: _page.kktService ? _page.kktService.kktTaskModel : []
        onRepeatTaskClicked: uuid => _page.repeatTask(uuid)
    }

    MPrintersView {
        id: _printers

        objectName: "msettingspage.printers"
        visible: false
        model: _page.printService ? _page.printService.factory : []
        currentPrinterName: ""
        onAddClicked: _page.addPrinter()
        onEditClicked: index => _page.editPrinter(index)
        onRemoveClicked: uuid => _page.withDevicesRight(() => _page.printService.remove(uuid, _page.failed))
    }

    MCreateDeviceView {
        id: _printerForm

        objectName: "msettingspage.printerform"
        visible: false
        deviceTypeTitle: qsTr("Тип принтера")
        deviceNameTitle: qsTr("Имя принтера")
        typeSettingTitle: qsTranslate("Printing::PrintSettings", "Тип")
        nameSettingTitle: qsTranslate("Printing::PrintSettings", "Название")
        settingsModel: _page.printerSettingsModel
        connectionStatusVisible: false
        onSaveClicked: _page.savePrinter()
    }
}
