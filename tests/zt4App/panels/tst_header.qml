import QtQuick
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

Item {
    id: _root

    width: 1280
    height: 900

    readonly property var pages: [
        { "type": "shifts", "text": "Смены", "icon": "qrc:/icons/arrow-down-blue.svg" },
        { "type": "finance", "text": "Финансы", "icon": "qrc:/icons/arrow-down-blue.svg", "points": 2 },
        { "type": "warehouse", "text": "Склад и алкоголь", "icon": "qrc:/icons/arrow-down-blue.svg" },
        { "type": "support", "text": "Техническая поддержка", "icon": "qrc:/icons/arrow-down-blue.svg" },
        { "type": "settings", "text": "Настройки", "icon": "qrc:/icons/arrow-down-blue.svg" },
        { "type": "unknown", "text": "Прочее", "icon": "qrc:/icons/arrow-down-blue.svg" }
    ]

    Component {
        id: _headerComponent

        HeaderWidget {
            x: 8
            y: 8
            width: _root.width - 16
            title: "Заказы"
            firstname: "Анна"
            lastname: "Петрова"
            post: "Кассир"
            httpIsConnected: true
            mqttIsEnabled: false
            mqttIsConnected: false
            notificationsCount: 0
            modelPopup: _root.pages
        }
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }

    Zt4TestCase {
        id: _case

        name: "HeaderWidget"
        when: windowShown

        readonly property var signalNames: ["backClicked", "shiftsClicked", "supportClicked", "settingsClicked",
            "financeClicked", "blockClicked", "secretMenuCalled", "notificationClicked", "warehouseClicked",
            "returnOwedClicked"]

        function header(properties) {
            const widget = createTemporaryObject(_headerComponent, _root, properties === undefined ? {} : properties)
            verify(widget !== null)
            return widget
        }

        // One spy per signal of the header, to prove a press emits that signal and no other.
        function spies(widget) {
            const result = {}
            for (const name of signalNames)
                result[name] = createTemporaryObject(_spyComponent, _case, { "target": widget, "signalName": name })
            return result
        }

        function counts(all) {
            const result = {}
            for (const name of signalNames)
                result[name] = all[name].count
            return result
        }

        function expectOnly(all, name, count) {
            const expected = {}
            for (const each of signalNames)
                expected[each] = each === name ? count : 0
            compare(counts(all), expected)
        }

        function descendant(item, test) {
            if (item.children === undefined)
                return null
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (test(child))
                    return child
                const found = descendant(child, test)
                if (found !== null)
                    return found
            }
            return null
        }

        function popupLine(widget, key) {
            return findChild(widget.popupConnect.contentItem, "statusconnectpopup." + key)
        }

        function popupValue(widget, key) {
            return findChild(widget.popupConnect.contentItem, "statusconnectpopup." + key + ".value")
        }

        function strip(widget) {
            return findChild(widget.popupConnect.background, "statusconnectpopup.progress")
        }

        function cleanup() {
            Theme.theme = "dark"
            UiSettings.isEnabledEffects = false
        }

        // A payment taken here of a bill paid twice, still to be given back: the header offers it until then.
        function test_returnOwed() {
            const widget = header()
            const all = spies(widget)
            const button = findChild(widget, "headerwidget.return_owed")
            verify(button !== null)
            compare(button.visible, false)
            widget.returnOwed = true
            tryCompare(button, "visible", true)
            compare(button.text, "Нужен возврат")
            Screenshots.grabBoth(_case, _root, "HeaderWidget-return-owed", Theme)
            mouseClick(button)
            expectOnly(all, "returnOwedClicked", 1)
            widget.returnOwed = false
            tryCompare(button, "visible", false)
        }

        function test_objectNames() {
            const widget = header()
            verify(findChild(widget, "headerwidget.button_back") !== null)
            verify(findChild(widget, "headerwidget.user_profile") !== null)
            compare(findChild(widget, "headerwidget.title").text, "Заказы")
            compare(findChild(widget, "headerwidget.title").textFormat, Text.PlainText)
        }

        function test_buttons_data() {
            return [
                { tag: "back", name: "headerwidget.button_back", signal: "backClicked" },
                { tag: "lock", name: "headerwidget.button_lock", signal: "blockClicked" },
                { tag: "notifications", name: "headerwidget.button_notifications", signal: "notificationClicked" }
            ]
        }

        function test_buttons(data) {
            const widget = header()
            const all = spies(widget)
            mouseClick(findChild(widget, data.name))
            expectOnly(all, data.signal, 1)
        }

        function test_logoPresses_data() {
            return [
                { tag: "four", presses: 4, emitted: 0 },
                { tag: "five", presses: 5, emitted: 1 },
                { tag: "ten", presses: 10, emitted: 2 }
            ]
        }

        function test_logoPresses(data) {
            const widget = header()
            const all = spies(widget)
            const counter = findChild(widget, "headerwidget.logo_counter")
            for (let i = 0; i < data.presses; ++i)
                mouseClick(counter)
            expectOnly(all, "secretMenuCalled", data.emitted)
        }

        function test_pageMenuToggles() {
            const widget = header()
            const menu = findChild(widget, "headerwidget.page_menu")
            const profile = findChild(widget, "headerwidget.user_profile")
            verify(!menu.visible)
            mouseClick(profile)
            tryCompare(menu, "opened", true)
            mouseClick(profile)
            tryCompare(menu, "visible", false)
            mouseClick(profile)
            tryCompare(menu, "opened", true)
            // A press outside the card closes it.
            mouseClick(_root, 5, 800)
            tryCompare(menu, "visible", false)
        }

        function test_pageMenuChoice_data() {
            return [
                { tag: "shifts", row: 0, signal: "shiftsClicked" },
                { tag: "finance", row: 1, signal: "financeClicked" },
                { tag: "warehouse", row: 2, signal: "warehouseClicked" },
                { tag: "support", row: 3, signal: "supportClicked" },
                { tag: "settings", row: 4, signal: "settingsClicked" },
                { tag: "other type only closes", row: 5, signal: "" }
            ]
        }

        function test_pageMenuChoice(data) {
            const widget = header()
            const all = spies(widget)
            const menu = findChild(widget, "headerwidget.page_menu")
            let openAtSignal = null
            const record = () => { openAtSignal = menu.visible }
            if (data.signal !== "")
                widget[data.signal].connect(record)
            mouseClick(findChild(widget, "headerwidget.user_profile"))
            tryCompare(menu, "opened", true)
            const repeater = findChild(menu.contentItem, "repeater")
            compare(repeater.count, _root.pages.length)
            mouseClick(repeater.itemAt(data.row))
            tryCompare(menu, "visible", false)
            expectOnly(all, data.signal, 1)
            if (data.signal !== "") {
                // The menu is closed before the page is asked for.
                compare(openAtSignal, false)
                widget[data.signal].disconnect(record)
            }
        }

        function test_notificationCounter_data() {
            return [
                { tag: "none", count: 0, visible: false, text: "" },
                { tag: "some", count: 5, visible: true, text: "5" },
                { tag: "ninety-nine", count: 99, visible: true, text: "99" },
                { tag: "hundred", count: 100, visible: true, text: "99+" }
            ]
        }

        function test_notificationCounter(data) {
            const widget = header({ "notificationsCount": data.count })
            const button = findChild(widget, "headerwidget.button_notifications")
            const dot = descendant(button, item => item.points !== undefined && item.type === "label")
            verify(dot !== null)
            compare(dot.visible, data.visible)
            if (data.visible)
                compare(dot.item.text, data.text)
        }

        function test_badgeKeepsTheColourOfItsLastChange() {
            const widget = header({ "statusColor": "#EC4D74" })
            const badge = findChild(widget, "headerwidget.status_badge")
            verify(!badge.visible)

            widget.statusTitle = "Новый"
            verify(badge.visible)
            compare(badge.text, "Новый")
            verify(Qt.colorEqual(badge.color, "#EC4D74"))

            // A change of the colour alone does not repaint it.
            widget.statusColor = "#64CC64"
            verify(Qt.colorEqual(badge.color, "#EC4D74"))
            // A new title takes the colour of that moment.
            widget.statusTitle = "Оплачен"
            verify(Qt.colorEqual(badge.color, "#64CC64"))

            widget.statusTitle = ""
            verify(!badge.visible)
            widget.statusColor = "#F36E0E"
            widget.statusTitle = "Пречек"
            verify(Qt.colorEqual(badge.color, "#F36E0E"))
            // The badge's colour does not follow the theme.
            Theme.theme = "light"
            verify(Qt.colorEqual(badge.color, "#F36E0E"))
            verify(Qt.colorEqual(badge.textColor, Theme.colorTextButton))
        }

        function test_badgeShownFromCreation() {
            const widget = header({ "statusTitle": "Открыт", "statusColor": "#009CF3" })
            const badge = findChild(widget, "headerwidget.status_badge")
            verify(badge.visible)
            verify(Qt.colorEqual(badge.color, "#009CF3"))
        }

        function test_connectionIcon_data() {
            return [
                { tag: "mqtt off ignores its flag", mqtt: false, mqttUp: true, http: true, icon: "connect-cloud.svg" },
                { tag: "mqtt down", mqtt: true, mqttUp: false, http: true, icon: "connect-cloud-disconnect-mqtt.svg" },
                { tag: "offline, mqtt up", mqtt: true, mqttUp: true, http: false, icon: "disconnect-cloud-connect-mqtt.svg" }
            ]
        }

        function test_connectionIcon(data) {
            const widget = header({ "mqttIsEnabled": data.mqtt, "mqttIsConnected": data.mqttUp,
                                    "httpIsConnected": data.http })
            compare(findChild(widget, "headerwidget.button_connect").source, "qrc:/icons/connect/" + data.icon)
        }

        function test_connectionPopupOpensFromTheButtonOnly() {
            const widget = header()
            const popup = widget.popupConnect
            const button = findChild(widget, "headerwidget.button_connect")
            verify(!popup.visible)
            mouseClick(button)
            tryCompare(popup, "opened", true)
            // Pressing the button again leaves it open; a press elsewhere closes it.
            mouseClick(button)
            verify(popup.visible)
            mouseClick(_root, 5, 800)
            tryCompare(popup, "visible", false)
        }

        function test_connectionPopupLines_data() {
            return [
                { tag: "mqtt off", mqtt: false, mqttUp: true, http: true, height: 120, http_text: "Online" },
                { tag: "all up", mqtt: true, mqttUp: true, http: true, height: 152, mqtt_text: "Online", http_text: "Online" },
                { tag: "all down", mqtt: true, mqttUp: false, http: false, height: 152, mqtt_text: "Offline", http_text: "Offline" },
                { tag: "mqtt up, offline", mqtt: true, mqttUp: true, http: false, height: 152, mqtt_text: "Online", http_text: "Offline" }
            ]
        }

        function test_connectionPopupLines(data) {
            const widget = header({ "mqttIsEnabled": data.mqtt, "mqttIsConnected": data.mqttUp,
                                    "httpIsConnected": data.http })
            mouseClick(findChild(widget, "headerwidget.button_connect"))
            tryCompare(widget.popupConnect, "opened", true)
            compare(widget.popupConnect.height, DpiSettings.scaling(data.height))
            compare(popupLine(widget, "mqtt").visible, data.mqtt)
            verify(popupLine(widget, "count").visible && popupLine(widget, "last").visible)
            const colourOf = text => text === "Online" ? Theme.colorGreen : Theme.colorRed
            if (data.mqtt) {
                compare(popupValue(widget, "mqtt").text, data.mqtt_text)
                verify(Qt.colorEqual(popupValue(widget, "mqtt").color, colourOf(data.mqtt_text)))
            }
            compare(popupValue(widget, "http").text, data.http_text)
            verify(Qt.colorEqual(popupValue(widget, "http").color, colourOf(data.http_text)))
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                try {
                    grabImage(_root).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + "HeaderWidget-" + data.tag.replace(/[ ,]+/g, "-") + "-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
        }

        function test_operationCount_data() {
            return [
                { tag: "zero", count: 0, text: "0" },
                { tag: "three digits", count: 999, text: "999" },
                { tag: "thousands", count: 1234, text: "1 234" },
                { tag: "millions", count: 1234567, text: "1 234 567" },
                { tag: "negative", count: -1234, text: "-1 234" }
            ]
        }

        function test_operationCount(data) {
            const widget = header()
            widget.popupConnect.allOperationCount = data.count
            compare(popupValue(widget, "count").text, data.text)
        }

        function test_lastUpdate() {
            const widget = header()
            const value = popupValue(widget, "last")
            // Never synchronised: the date of the epoch's start in local time.
            compare(value.text, new Date(0).toLocaleString(Qt.locale("ru_RU"), "d MMM yyyy"))
            widget.popupConnect.lastUpdate = Date.now() / 1000
            verify(/^\d\d:\d\d$/.test(value.text), value.text)
            const earlier = new Date(2021, 2, 5, 12, 30)
            widget.popupConnect.lastUpdate = earlier.getTime() / 1000
            compare(value.text, earlier.toLocaleString(Qt.locale("ru_RU"), "d MMM yyyy"))
            verify(/^5 мар\S* 2021$/.test(value.text), value.text)
        }

        function test_progressStrip() {
            const widget = header()
            const bar = strip(widget)
            // Effects off: the strip never runs.
            widget.startTimeout(60150)
            verify(!widget.popupConnect.progressRunning)
            compare(bar.width, 0)

            UiSettings.isEnabledEffects = true
            tryVerify(() => bar.width > 0, 30000)
            // A slow interval restarts the strip from empty; an interval under 150 ms keeps the filling time
            // (a negative one would be refused with a warning): a minute's fill, far from half way once it moved.
            failOnWarning(/duration/)
            widget.startTimeout(60150)
            widget.startTimeout(100)
            compare(bar.width, 0)
            verify(widget.popupConnect.progressRunning)
            tryVerify(() => bar.width > 0, 30000)
            verify(bar.width < widget.popupConnect.background.width / 2, String(bar.width))

            UiSettings.isEnabledEffects = false
            verify(!widget.popupConnect.progressRunning)
            compare(bar.width, 0)
            widget.startTimeout(60150)
            verify(!widget.popupConnect.progressRunning)
            compare(bar.width, 0)
        }

        function test_winterDecorations() {
            const widget = header()
            const winter = findChild(widget, "headerwidget.winter")
            const snow = findChild(widget, "headerwidget.network_snow")
            verify(!winter.visible && !snow.visible)
            widget.isWinterDesign = true
            verify(winter.visible && snow.visible)
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                try {
                    grabImage(widget).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + "HeaderWidget-winter-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
        }
    }
}
