import QtQuick
import QtQuick.Controls
import zt4App

// The hidden service menu: a code first, then the service panels beside their side bar. The code
// is checked by the service menu's controller, which alone knows the key, the day's rule and the
// lock after repeated wrong codes.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    // The message under the code entry.
    property string errorText: ""
    // The side bar's sections, set each time the code is accepted.
    property var menuModel: []
    property string currentAction: ""
    // Behind the code, reached only through a correct one.
    property bool serviceShown: false

    signal dbRemoved
    signal showErrorDialog(string text, string subtext)
    signal showSuccessDialog(string text, string subtext)

    // The four digits are in: the controller decides, the dialog only shows the answer.
    function checkCode(code) {
        const page = appCore.secretmenuPage
        if (page && page.checkCode(code)) {
            _dialog.openService()
            return
        }
        // Locked by the page's clock, the one that refused the code.
        if (page && page.isLocked())
            _dialog.errorText = qsTr("Слишком много неверных кодов. Вход закрыт до %1")
                                    .arg(Utils.formatDateTime(page.lockedUntil, "dd.MM.yyyy HH:mm:ss"))
        else
            _dialog.errorText = qsTr("Неправильный пароль")
        _code.reset()
    }

    function openService() {
        _dialog.menuModel = [{
            "type": "secret_items",
            "title": qsTr("Секретные настройки"),
            "visible": true,
            "model": [
                _private.entry(qsTr("Основные настройки"), "default_items"),
                _private.entry(qsTr("Производительность"), "device_items"),
                _private.entry(qsTr("SQL Запросы"), "sql_query"),
                _private.entry(qsTr("Просмотр таблиц БД"), "sql_table_view"),
                _private.entry(qsTr("Просмотр таблицы логов"), "logs_table_view")
            ]
        }]
        _dialog.openPanel("default_items")
        _dialog.serviceShown = true
    }

    // An action without a panel changes nothing.
    function openPanel(action) {
        const panel = _private.panels[action]
        if (!panel)
            return
        _dialog.currentAction = action
        if (_loader.sourceComponent !== panel)
            _loader.sourceComponent = panel
    }

    // The callback of a dispatch: a failure is told with its text; true when it failed.
    function failed(error, description) {
        if (!error)
            return false
        _dialog.showErrorDialog(String(error), description === undefined || description === null ? ""
                                                                                                  : String(description))
        return true
    }

    objectName: "secretmenudialog"
    parent: Overlay.overlay
    width: parent ? Math.min(DpiSettings.scaling(1024), parent.width - 40) : DpiSettings.scaling(1024)
    height: parent ? Math.min(DpiSettings.scaling(736), parent.height - 40) : DpiSettings.scaling(736)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    background: Item {}
    header: null
    footer: null

    // However it closed, the next opening asks for the code again.
    onClosed: {
        if (appCore.secretmenuPage)
            appCore.secretmenuPage.closeService()
        _dialog.serviceShown = false
        _loader.sourceComponent = null
        _dialog.currentAction = ""
        _code.reset()
        _dialog.errorText = ""
    }

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    QtObject {
        id: _private

        readonly property var panels: ({
            "default_items": _defaultPanel,
            "device_items": _devicePanel,
            "sql_query": _sqlPanel,
            "sql_table_view": _tablesPanel,
            "logs_table_view": _logsPanel
        })

        function entry(text, action) {
            return {
                "visible": true,
                "image": "",
                "action": action,
                "backgroundImageColor": Theme.colorGreen,
                "text": text
            }
        }

        function addDigit(digit) {
            _dialog.errorText = ""
            _code.addLetter(digit)
        }
    }

    contentItem: Item {
        objectName: "secretmenudialog.content"
    }

    // The code entry: four boxes, a numpad and the way back.
    Item {
        id: _codeEntry

        anchors.fill: parent
        visible: !_dialog.serviceShown

        Rectangle {
            objectName: "secretmenudialog.codecard"
            width: DpiSettings.scaling(350)
            height: Math.min(DpiSettings.scaling(600), _codeEntry.height)
            anchors.centerIn: parent
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Column {
                id: _codeColumn

                y: DpiSettings.scaling(24)
                width: parent.width
                spacing: DpiSettings.scaling(20)

                Label {
                    width: _codeColumn.width
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    color: Theme.colorTextPrimary
                    textFormat: Text.PlainText
                    text: qsTr("Введите код доступа")
                }

                ZTOTPInput {
                    id: _code

                    objectName: "secretmenudialog.code"
                    anchors.horizontalCenter: parent.horizontalCenter
                    length: 4
                    // The code never shows, not even for a moment.
                    maskInterval: 0
                    isError: _dialog.errorText !== ""
                    onFilled: _dialog.checkCode(_code.password)
                }

                Label {
                    objectName: "secretmenudialog.error"
                    x: DpiSettings.scaling(16)
                    width: _codeColumn.width - DpiSettings.scaling(32)
                    height: Math.max(DpiSettings.scaling(24), implicitHeight)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.colorRed
                    textFormat: Text.PlainText
                    text: _dialog.errorText
                }

                Numpad {
                    objectName: "secretmenudialog.numpad"
                    anchors.horizontalCenter: parent.horizontalCenter
                    enableComma: false
                    onNumpadClicked: num => _private.addDigit(String(num))
                    onDeleteClicked: {
                        _dialog.errorText = ""
                        _code.popLetter()
                    }
                }
            }

            TextButton {
                objectName: "secretmenudialog.cancel"
                x: DpiSettings.scaling(24)
                anchors.bottom: parent.bottom
                anchors.bottomMargin: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                size: "s"
                type: "stroke"
                text: qsTr("Отмена")
                onClicked: _dialog.reject()
            }
        }
    }

    // Behind the code: the side bar and the chosen panel.
    Item {
        id: _service

        anchors.fill: parent
        visible: _dialog.serviceShown

        // Made anew at each opening, so the main settings are the marked entry whatever was
        // chosen the time before.
        Loader {
            id: _sideBar

            objectName: "secretmenudialog.sidebar"
            width: DpiSettings.sideBarScaling(356)
            height: _service.height
            active: _dialog.serviceShown

            sourceComponent: SettingsWidget {
                model: _dialog.menuModel
                selected: _dialog.currentAction
                onClicked: action => _dialog.openPanel(action)
            }
        }

        Loader {
            id: _loader

            objectName: "secretmenudialog.panel"
            x: _sideBar.width + DpiSettings.scaling(16)
            width: _service.width - x
            height: _service.height
        }

        ImageButton {
            objectName: "secretmenudialog.close"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(16)
            y: DpiSettings.scaling(16)
            size: "xs"
            // The white cross would vanish on the light theme's panel.
            source: Theme.isDark ? "qrc:/icons/exit-white.svg" : "qrc:/icons/exit-gray.svg"
            onClicked: _dialog.reject()
        }
    }

    // Asked once the user's right is granted; accepted only after its count.
    RemoveDataDialog {
        id: _removeDialog

        objectName: "secretmenudialog.remove_dialog"
        onAccepted: appCore.dispatch("remove_db", {}, function (error, description) {
            // A failed deletion leaves the menu and the pages where they are.
            if (_dialog.failed(error, description))
                return
            _dialog.close()
            _dialog.dbRemoved()
        })
    }

    Component {
        id: _defaultPanel

        DefaultSecretMenuWidget {
            useHttps: appCore.secretmenuPage.useHttps
            ignoreSslErros: appCore.secretmenuPage.ignoreSslErrors
            lvlPushLog: appCore.secretmenuPage.lvlPushLog
            isFullscreen: appCore.qmlEnv.isFullscreen
            useVirtualKeyboard: appCore.qmlEnv.useVirtualKeyboard
            useMockMode: appCore.qmlEnv.useMock
            brokerHost: appCore.secretmenuPage.brokerHost
            relayHost: appCore.secretmenuPage.relayHost
            // Only the touched keys; a failure keeps the menu open with what was chosen.
            onSaveClicked: function (values) {
                appCore.dispatch("secret_menu", values, function (error, description) {
                    if (!_dialog.failed(error, description))
                        _dialog.close()
                })
            }
            onSendDbClicked: appCore.dispatch("send_db", {}, function (error, description) {
                _dialog.close()
                if (!_dialog.failed(error, description))
                    _dialog.showSuccessDialog(qsTr("Успешно"), qsTr("База данных отправлена"))
            })
            onRemoveDbClicked: appCore.userAccessService.can("remove_db", function (error) {
                if (!error)
                    _removeDialog.open()
                else if (typeof error === "string" && error !== "")
                    _dialog.showErrorDialog(error, "")
            })
            // A failed ping is told and leaves the label as it was.
            onPingClicked: function (next) {
                appCore.dispatch("ping_cluster", {}, function (error, value) {
                    if (!_dialog.failed(error, value))
                        next(value)
                })
            }
        }
    }

    Component {
        id: _devicePanel

        DeviceSecretMenuWidget {
            id: _devices

            threadCount: appCore.deviceService.countThread
            threadInfo: appCore.deviceService.threadInfo
            totalScore: appCore.deviceService.totalScore
            enabledButton: true
            onLaunchTestClicked: {
                _devices.enabledButton = false
                appCore.deviceService.launchTest(function (error, description) {
                    _devices.enabledButton = true
                    _dialog.failed(error, description)
                })
            }
        }
    }

    Component {
        id: _sqlPanel

        SqlQueryWidget {
            resultQueryDataModel: appCore.deviceService.sqlQueryResultViewModel
            resultQueryDataColumns: appCore.deviceService.sqlQueryResultViewModel.columNames
            isQuerySucess: appCore.deviceService.isSqlQuerySuccess
            queryError: appCore.deviceService.sqlQueryError
            onNeedExecuteQuery: function (query) { appCore.deviceService.executeSqlQuery(query) }
            Component.onDestruction: {
                appCore.deviceService.sqlQueryResultViewModel.clear()
                appCore.deviceService.isSqlQuerySuccess = true
                appCore.deviceService.sqlQueryError = ""
            }
        }
    }

    Component {
        id: _tablesPanel

        DBTableDataWidget {
            dbTableNames: appCore.deviceService.tableNames
            selectedTableColumns: appCore.deviceService.dbTableViewModel.columNames
            selectedTableData: appCore.deviceService.dbTableViewModel
            onTableSelected: function (table) { appCore.deviceService.dbTableViewModel.update(table) }
            Component.onDestruction: appCore.deviceService.dbTableViewModel.clear()
        }
    }

    Component {
        id: _logsPanel

        LogsDBViewWidget {
            dbTableNames: appCore.deviceService.logsDBColumns
            selectedTableColumns: appCore.deviceService.logsTableViewModel.columNames
            selectedTableData: appCore.deviceService.logsTableViewModel
            onTableSelected: function (table) { appCore.deviceService.logsTableViewModel.update(table, true) }
            Component.onDestruction: appCore.deviceService.logsTableViewModel.clear()
        }
    }
}
