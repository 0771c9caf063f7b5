import QtQuick
import QtQuick.Controls
import zt4App

// The settings page: the side bar of sections and, beside it, the panel of the chosen entry. The
// panels are bound to the services of `appCore`; the page turns the services' answers into success
// and error dialogs. The device right and the marking switches are read when the page is shown.
Rectangle {
    id: _settingsPage

    readonly property string headerTitle: qsTr("Настройки")
    readonly property var controller: appCore.settingsPage
    // What the side bar offers, as read on activation.
    property bool deviceRight: false
    property bool onlineMarking: false
    property bool offlineMarking: false
    // A long register operation runs: the page takes no input until the register answers.
    property bool busy: false
    // The action of the panel shown on the right; empty shows nothing.
    property string current: ""
    // Rebuilt with the theme too, so the tiles take its colours; the selection stays.
    readonly property var menuModel: [
        {
            "type": "devices",
            "title": qsTr("Оборудование"),
            "visible": deviceRight,
            "model": [
                _private.entry(qsTr("Эквайринг"), "open_acquiring", "qrc:/icons/acquiring-white.svg", Theme.colorGreen),
                _private.entry(qsTr("Принтеры"), "open_printer", "qrc:/icons/printer-white.svg", Theme.colorGreen),
                _private.entry(qsTr("Кассовая техника"), "open_terminal", "qrc:/icons/terminal-white.svg", Theme.colorGreen),
                _private.entry(qsTr("Весы"), "open_scale", "qrc:/icons/scale-white.svg", Theme.colorGreen),
                _private.entry(qsTr("Сканеры"), "open_scanner", "qrc:/icons/scanner-white.svg", Theme.colorGreen),
                _private.entry(qsTr("Экран покупателя"), "client_app", "qrc:/icons/person-white.svg", Theme.colorGreen),
                _private.entry(qsTr("Поиск оборудования"), "open_search", "qrc:/icons/search-white.svg", Theme.colorGreen)
            ]
        },
        {
            "type": "extra",
            "title": qsTr("Дополнительно"),
            "visible": true,
            "model": [
                _private.entry(qsTr("Интерфейс"), "open_ui_settings", "qrc:/icons/interface-white.svg", Theme.colorOrange),
                _private.entry(qsTr("Тема"), "open_theme", "qrc:/icons/theme-white.svg", Theme.colorOrange),
                _private.entry(qsTr("Язык"), "open_language", "qrc:/icons/world-white.svg", Theme.colorOrange)
            ]
        },
        {
            "type": "integrations",
            "title": qsTr("Интеграции"),
            "visible": onlineMarking || offlineMarking,
            "model": [
                _private.marking(qsTr("Разрешительный режим"), qsTr("Онлайн режим"), "open_rr", onlineMarking),
                _private.marking(qsTr("Честный знак"), qsTr("Локальный модуль"), "open_lmchz", offlineMarking),
                _private.entry("Mqtt", "open_mqtt", "qrc:/icons/MQTT.png", "#EAEAEA")
            ]
        }
    ]

    function activate() {
        deviceRight = !!controller && controller.userAccessDeviceInteraction
        onlineMarking = !!appCore.markOnlineService && appCore.markOnlineService.enabled
        offlineMarking = !!appCore.markOfflineService && appCore.markOfflineService.enabled
        show("")
        _sideBar.reset()
    }

    // Emptied on leaving, which stops a running device search.
    function deactivate() {
        show("")
        _sideBar.reset()
    }

    // Loads the panel of the action; an action without a panel changes nothing, the panel shown
    // stays when its own entry is chosen again. A search never outlives its panel.
    function show(action) {
        const panel = action === "" ? null : _private.panels[action]
        if (panel === undefined)
            return
        current = action
        if (_content.sourceComponent === panel)
            return
        if (_content.sourceComponent === _searchPanel && controller)
            controller.stopSearching()
        _content.sourceComponent = panel
    }

    // A service's answer (err, body): an empty, false or missing err is success. A failure opens
    // the error dialog with err as its title (a bare flag says "Ошибка") and body as its text, and
    // the panel stays as it was. True when it failed.
    function failed(err, body) {
        if (err === undefined || err === null || err === false || err === "")
            return false
        Utils.showErrorDialog(_settingsPage, typeof err === "string" ? err : qsTr("Ошибка"), _private.text(body))
            .objectName = "settingspage.error_dialog"
        return true
    }

    function succeeded(title, body) {
        Utils.showSuccessDialog(_settingsPage, title, _private.text(body)).objectName = "settingspage.success_dialog"
    }

    // The callback of a device form's step: on success the panel goes on.
    function answer(next) {
        return function (err, body) {
            if (!_settingsPage.failed(err, body) && next)
                next()
        }
    }

    // The callback of a device's own action: on success the answer's text is the dialog's title.
    function actionAnswer(err, body) {
        if (!_settingsPage.failed(err, body))
            _settingsPage.succeeded(_private.text(body), "")
    }

    // A long register operation: the page waits for the register's answer, success or failure.
    function whileRegisterWorks(start, done) {
        _settingsPage.busy = true
        start(function (err, description) {
            _settingsPage.busy = false
            if (!_settingsPage.failed(err, description))
                done(description)
        })
    }

    function registerDone(description) {
        _settingsPage.succeeded(qsTr("Успешно"), description)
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
                _settingsPage.failed(err, "")
        })
    }

    // What every device panel does the same way; saving differs by kind and stays with the panel.
    function serveDevices(panel, service) {
        panel.addClicked.connect(function () { service.add() })
        if (panel.editClicked)
            panel.editClicked.connect(function (uuid, next) { service.edit(uuid, _settingsPage.answer(next)) })
        panel.removeClicked.connect(function (uuid) {
            _settingsPage.withDevicesRight(() => service.remove(uuid, _settingsPage.answer(null)))
        })
    }

    objectName: "settingspage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: activate()
    StackView.onDeactivating: deactivate()

    QtObject {
        id: _private

        readonly property var panels: ({
            "open_acquiring": _acquiringPanel,
            "open_printer": _printerPanel,
            "open_terminal": _kktPanel,
            "open_scale": _scalePanel,
            "open_scanner": _scannerPanel,
            "client_app": _displayPanel,
            "open_search": _searchPanel,
            "open_ui_settings": _uiPanel,
            "open_theme": _themePanel,
            "open_language": _languagePanel,
            "open_rr": _rrPanel,
            "open_lmchz": _lmchzPanel,
            "open_mqtt": _mqttPanel
        })

        function entry(text, action, image, color) {
            return {
                "visible": true,
                "image": image,
                "action": action,
                "backgroundImageColor": color,
                "text": text
            }
        }

        function marking(text, description, action, visible) {
            return {
                "visible": visible,
                "image": "qrc:/icons/chz-logo.png",
                "action": action,
                "backgroundImageColor": Theme.colorBrand,
                "text": text,
                "description": description,
                "isLargeIcon": true
            }
        }

        function text(value) {
            return value === undefined || value === null ? "" : String(value)
        }
    }

    Row {
        objectName: "settingspage.body"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(88)
        width: parent.width - DpiSettings.scaling(16)
        height: parent.height - DpiSettings.scaling(96)
        spacing: DpiSettings.scaling(16)
        enabled: !_settingsPage.busy

        SettingsWidget {
            id: _sideBar

            objectName: "settingspage.settingswidget"
            width: DpiSettings.sideBarScaling(356)
            height: parent.height - 1
            model: _settingsPage.menuModel
            onClicked: action => _settingsPage.show(action)
        }

        Loader {
            id: _content

            objectName: "settingspage.content"
            width: parent.width - _sideBar.width - parent.spacing
            height: parent.height - 1
        }
    }

    Component {
        id: _acquiringPanel

        AcquiringSettingsWidget {
            id: _acquiring

            devicesModel: appCore.acquiringService.factory
            settingsModel: appCore.acquiringService.settings
            onSaveClicked: next => _settingsPage.withDevicesRight(() => appCore.acquiringService.save(_settingsPage.answer(next)))
            onActionClicked: (uuid, action) => _settingsPage.withDevicesRight(
                                 () => appCore.acquiringService.runActions(uuid, action, _settingsPage.actionAnswer))
            Component.onCompleted: _settingsPage.serveDevices(_acquiring, appCore.acquiringService)
        }
    }

    Component {
        id: _printerPanel

        PrinterSettingsWidget {
            id: _printers

            devicesModel: appCore.printService.factory
            settingsModel: appCore.printService.settings
            onSaveClicked: (needCheck, next) => _settingsPage.withDevicesRight(() => appCore.printService.save(needCheck, _settingsPage.answer(next)))
            onActionClicked: (uuid, type, next) => appCore.printService.runAction(uuid, type, _settingsPage.actionAnswer)
            Component.onCompleted: _settingsPage.serveDevices(_printers, appCore.printService)
        }
    }

    Component {
        id: _kktPanel

        KktSettingsWidget {
            id: _registers

            objectName: "settingspage.kktwidget"
            devicesModel: appCore.kktService.factory
            settingsModel: appCore.kktService.settings
            taskModel: appCore.kktService.kktTaskModel
            onSaveClicked: (needCheck, next) => _settingsPage.withDevicesRight(() => appCore.kktService.save(needCheck, _settingsPage.answer(next)))
            onBackSettingsClicked: appCore.kktService.stopUpdateSettings()
            onTaskManagerClicked: appCore.kktService.kktTaskModel.update()
            onRepeatTaskClicked: uuid => _settingsPage.withDevicesRight(
                                     () => appCore.dispatch("repeat_kkt_task", { "uuid": uuid }, function (failure) {
                                         _settingsPage.failed(failure, "")
                                     }))
            onOpenShiftClicked: uuid => _settingsPage.whileRegisterWorks(cb => appCore.kktService.openKKtShift(uuid, cb),
                                                                         _settingsPage.registerDone)
            onCloseShiftClicked: uuid => _settingsPage.whileRegisterWorks(cb => appCore.kktService.closeKktShift(uuid, cb),
                                                                          _settingsPage.registerDone)
            onXReportClicked: uuid => _settingsPage.whileRegisterWorks(cb => appCore.kktService.xReport(uuid, cb),
                                                                       _settingsPage.registerDone)
            onSyncTime: uuid => _settingsPage.withDevicesRight(
                            () => _settingsPage.whileRegisterWorks(cb => appCore.kktService.syncDateTime(uuid, cb),
                                                                   _settingsPage.registerDone))
            onOfdDiagnosticsClicked: (uuid, next) => _settingsPage.whileRegisterWorks(
                                         cb => appCore.kktService.ofdDiagnostics(uuid, cb), next)
            Component.onCompleted: _settingsPage.serveDevices(_registers, appCore.kktService)
        }
    }

    Component {
        id: _scalePanel

        ScaleSettingsWidget {
            id: _scales

            devicesModel: appCore.scaleService.factory
            settingsModel: appCore.scaleService.settings
            testScale: appCore.scaleService.testScale
            onSaveClicked: (needCheck, next) => _settingsPage.withDevicesRight(() => appCore.scaleService.save(needCheck, _settingsPage.answer(next)))
            Component.onCompleted: _settingsPage.serveDevices(_scales, appCore.scaleService)
        }
    }

    Component {
        id: _scannerPanel

        ScannersSettingsWidget {
            id: _scanners

            devicesModel: appCore.scanService.factory
            settingsModel: appCore.scanService.settings
            testScanner: appCore.scanService.testScanner
            onSaveClicked: (needCheck, next) => _settingsPage.withDevicesRight(() => appCore.scanService.save(needCheck, _settingsPage.answer(next)))
            onBackSettingsClicked: appCore.scanService.stopUpdateSettings()
            // The calibration answers the panel itself.
            onActionClicked: (uuid, type, next) => appCore.scanService.runAction(uuid, type, next)
            Component.onCompleted: _settingsPage.serveDevices(_scanners, appCore.scanService)
        }
    }

    Component {
        id: _displayPanel

        OrderScreenAppSettingsWidget {
            id: _displays

            devicesModel: appCore.orderScreenAppService.factory
            settingsModel: appCore.orderScreenAppService.settings
            onSaveClicked: next => _settingsPage.withDevicesRight(() => appCore.orderScreenAppService.save(_settingsPage.answer(next)))
            Component.onCompleted: _settingsPage.serveDevices(_displays, appCore.orderScreenAppService)
        }
    }

    Component {
        id: _searchPanel

        DeviceSearchView {
            deviceModel: _settingsPage.controller.deviceModel
            onStartedSearching: _settingsPage.controller.startSearching()
            onStoppedSearching: _settingsPage.controller.stopSearching()
        }
    }

    Component {
        id: _uiPanel

        UiSettingsWidget {
            settingsModel: _settingsPage.controller.uiSettings
            onSaveClicked: _settingsPage.controller.saveUiSettings(function (error) {
                if (!_settingsPage.failed(error, ""))
                    _settingsPage.succeeded(qsTr("Настройки успешно сохранены"), "")
            })
            Component.onCompleted: _settingsPage.controller.loadUiSettings()
        }
    }

    Component {
        id: _themePanel

        SelectSettingsWidget {
            objectName: "settingspage.themes"
            model: _settingsPage.controller.themeModel
            currentAction: Theme.theme
            onClicked: theme => _settingsPage.controller.setTheme(theme)
        }
    }

    Component {
        id: _languagePanel

        SelectSettingsWidget {
            objectName: "settingspage.languages"
            model: _settingsPage.controller.langModel
            currentAction: _settingsPage.controller.currentLang.action
            onClicked: lang => _settingsPage.controller.setLang(lang)
        }
    }

    Component {
        id: _rrPanel

        RrSettingsWidget {
            isTestMode: appCore.markOnlineService.isTest
            legalEntityModel: appCore.markOnlineService.legalEntityMarkirovkaModel
            cdnModel: appCore.markOnlineService.cdnModel
        }
    }

    Component {
        id: _lmchzPanel

        LmchzSettingsWidget {
            model: appCore.markOfflineService.lmchzModel
            onInitClicked: legalEntityId => appCore.markOfflineService.initLmchz(legalEntityId, function (title, description) {
                if (!_settingsPage.failed(title, description))
                    _settingsPage.succeeded(qsTr("Успешно"), description)
            })
        }
    }

    Component {
        id: _mqttPanel

        MqttDeviceWidget {
            model: appCore.mqttSyncDBService.deviceModel
        }
    }
}
