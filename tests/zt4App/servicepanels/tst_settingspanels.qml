import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The settings page's marking and MQTT panels: latencies and heartbeat ages by their thresholds,
// the MQTT list on the real peer-device model.
Item {
    id: _root

    width: 1000
    height: 700

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel {
        id: _entities

        ListElement { name: "ООО \"Ромашка\" <b>ИНН</b>"; rrEnabled: true }
        ListElement { name: "ИП Иванов"; rrEnabled: false }
    }

    ListModel {
        id: _cdn

        ListElement { name: "cdn01.example.test"; ping: 500; use: true }
        ListElement { name: "cdn02.example.test"; ping: 501; use: true }
        ListElement { name: "cdn03.example.test"; ping: 1000; use: false }
        ListElement { name: "cdn04.example.test"; ping: 1001; use: true }
    }

    Item {
        id: _host

        x: 8
        y: 8
        width: 900
        height: 600
    }

    Component {
        id: _rrComponent

        RrSettingsWidget {
            isTestMode: false
            legalEntityModel: _entities
            cdnModel: _cdn
        }
    }

    Component {
        id: _mqttComponent

        MqttDeviceWidget {
            model: host.mqttDevices
        }
    }

    Zt4TestCase {
        name: "SettingsPanels"
        when: windowShown

        function shoot(item, name) {
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(item)
                try {
                    grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + name + "-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            Theme.theme = "dark"
        }

        function cleanup() {
            Theme.theme = "dark"
        }

        function children(item, name) {
            const found = []
            const walk = function (node) {
                for (let i = 0; i < node.children.length; ++i) {
                    const child = node.children[i]
                    if (child.objectName === name && child.visible)
                        found.push(child)
                    walk(child)
                }
            }
            walk(item)
            return found
        }

        function test_rrLatencyAndBadges() {
            const widget = createTemporaryObject(_rrComponent, _host)
            verify(widget !== null)
            const title = findChild(widget, "rrsettings.title")
            compare(title.text, "Разрешительный режим Честного знака ")
            widget.isTestMode = true
            compare(title.text, "Разрешительный режим Честного знака (тестовый режим)")

            const badges = children(widget, "rrsettings.badge")
            compare(badges.length, 2)
            compare([badges[0].type, badges[0].text], ["secondary", "Подключен"])
            compare([badges[1].type, badges[1].text], ["info", "Не подключен"])

            // 500 green, 501 and 1000 orange, 1001 red; the dot follows "use" alone.
            const pings = children(widget, "rrsettings.ping")
            const dots = children(widget, "rrsettings.dot")
            compare(pings.map(p => p.text), ["500 мс", "501 мс", "1000 мс", "1001 мс"])
            compare(pings.map(p => String(p.color)),
                    [Theme.colorGreen, Theme.colorOrange, Theme.colorOrange, Theme.colorRed].map(String))
            compare(dots.map(d => String(d.color)),
                    [Theme.colorGreen, Theme.colorGreen, Theme.colorRed, Theme.colorGreen].map(String))

            // Rows follow the model live.
            _cdn.setProperty(0, "ping", 2000)
            compare(children(widget, "rrsettings.ping")[0].color, Theme.colorRed)
            _cdn.setProperty(0, "ping", 500)
            // Outside names are drawn as written.
            compare(children(widget, "rrsettings.entity")[0].children[0].textFormat, Text.PlainText)
            compare(findChild(widget, "rrsettings.flick").interactive, false)
            shoot(widget, "RrSettingsWidget")
        }

        function test_rrEmptyModels() {
            const widget = createTemporaryObject(_rrComponent, _host, { legalEntityModel: [], cdnModel: [] })
            verify(widget !== null)
            const heading = findChild(widget, "rrsettings.cdnTitle")
            // The gap of 24 and the heading at the top of the scroll area.
            compare(heading.mapToItem(findChild(widget, "rrsettings.flick").contentItem, 0, 0).y, 24)
            compare(children(widget, "rrsettings.ping").length, 0)
        }

        // Ages by the real model's heartbeats: under 10 s green, to 30 s orange, then red; the kind
        // in words, an unknown kind by its own name, the master badge only for the master.
        function test_mqttAges() {
            host.hear("Касса 1", "u-9", "terminal", true, 9)
            host.hear("Кухня <i>горячий цех</i>", "u-10", "kitchen", false, 10)
            host.hear("Сборка", "u-29", "package", false, 29)
            host.hear("Очередь", "u-30", "queue", false, 30)
            host.hear("Табло", "u-x", "tablo", false, 300)
            const widget = createTemporaryObject(_mqttComponent, _host)
            verify(widget !== null)
            const list = findChild(widget, "mqttdevices.list")
            tryVerify(() => list.count === 5 && children(widget, "mqttdevices.age").length === 5, 30000)
            // Up to its first tick every row reads 0 in green. Each row owns its timer, started when
            // the row was made, so the rows tick one after another: wait for every one of them.
            const ages = () => children(widget, "mqttdevices.age")
            tryVerify(() => ages().every(age => age.text !== " -0 c"), 30000)
            // A heartbeat 9 s old may read 10 by the time the tick comes: compare by the shown age.
            for (const age of ages()) {
                const seconds = Number(age.text.replace(" -", "").replace(" c", ""))
                const colour = seconds < 10 ? Theme.colorGreen : seconds < 30 ? Theme.colorOrange : Theme.colorRed
                compare(age.color, colour, age.text)
            }
            const shown = ages().map(a => Number(a.text.replace(" -", "").replace(" c", "")))
            verify(shown[0] >= 9 && shown[0] < 12, shown[0])
            verify(shown[1] >= 10 && shown[1] < 13, shown[1])
            verify(shown[3] >= 30, shown[3])
            compare(ages()[3].color, Theme.colorRed)
            compare(ages()[1].color, Theme.colorOrange)
            // The thresholds themselves, which the clock above cannot pin to the second.
            compare([9, 10, 29, 30].map(seconds => String(widget.ageColor(seconds))),
                    [Theme.colorGreen, Theme.colorOrange, Theme.colorOrange, Theme.colorRed].map(String))
            compare(children(widget, "mqttdevices.kind").map(k => k.text), ["Терминал", "Кухня", "Сборка", "Очередь", "tablo"])
            compare(children(widget, "mqttdevices.master").length, 1)
            // A new heartbeat takes effect at the next tick.
            host.hear("Касса 1", "u-9", "terminal", true, 0)
            tryVerify(() => Number(ages()[0].text.replace(" -", "").replace(" c", "")) < 3, 30000)
            compare(ages()[0].color, Theme.colorGreen)
            compare(list.interactive, false)
            shoot(widget, "MqttDeviceWidget")
        }
    }
}
