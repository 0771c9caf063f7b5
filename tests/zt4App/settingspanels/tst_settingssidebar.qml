import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../delegates/Shots.js" as Shots

// The side bar's sections and highlight, the one-choice list and the interface form.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    readonly property var sections: [
        { "type": "devices", "title": "Оборудование", "visible": true, "model": [
            { "action": "open_printer", "text": "Принтеры", "image": "qrc:/icons/printer-white.svg", "backgroundImageColor": Theme.colorGreen, "visible": true },
            { "action": "open_terminal", "text": "Кассовая техника", "image": "qrc:/icons/receipt-white.svg", "backgroundImageColor": Theme.colorGreen, "visible": false },
            { "action": "open_search", "text": "Поиск оборудования", "image": "qrc:/icons/search-white.svg", "backgroundImageColor": Theme.colorGreen, "visible": true }
        ] },
        { "type": "integrations", "title": "Интеграции", "visible": false, "model": [
            { "action": "open_mqtt", "text": "Mqtt", "image": "qrc:/icons/person-white.svg", "backgroundImageColor": "#EAEAEA", "visible": true }
        ] },
        { "type": "extra", "title": "Дополнительно", "model": [
            { "action": "open_theme", "text": "Тема", "image": "qrc:/icons/world-white.svg", "backgroundImageColor": Theme.colorOrange, "visible": true },
            { "action": "open_rr", "text": "Разрешительный режим", "description": "Онлайн режим", "image": "qrc:/icons/datamatrix-check.png", "isLargeIcon": true, "backgroundImageColor": Theme.colorBrand, "visible": true },
            { "action": "open_theme", "text": "Тема (копия)", "image": "", "backgroundImageColor": Theme.colorOrange, "visible": true }
        ] }
    ]

    Component {
        id: _sideBarComponent

        SettingsWidget {
            height: 700
        }
    }

    Component {
        id: _choiceComponent

        SelectSettingsWidget {
            width: 600
            height: 300
            model: [{ "name": "Светлая", "action": "light" }, { "name": "Темная", "action": "dark" }]
            currentAction: "light"
        }
    }

    Component {
        id: _uiComponent

        Item {
            width: 900
            height: 600

            UiSettingsWidget {
                settingsModel: world.uiSettings
            }
        }
    }

    Zt4TestCase {
        id: _case

        name: "SettingsSideBar"
        when: windowShown

        SignalSpy { id: _clicks; signalName: "clicked" }

        function sideBar(properties) {
            const bar = createTemporaryObject(_sideBarComponent, _root, properties)
            _clicks.clear()
            _clicks.target = bar
            waitForRendering(bar)
            return bar
        }

        function entry(bar, action, index) {
            const found = []
            const walk = item => {
                if (item.objectName === "settingswidget.entry." + action)
                    found.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(bar)
            return found[index === undefined ? 0 : index]
        }

        function highlighted(bar) {
            const shown = []
            for (const action of ["open_printer", "open_terminal", "open_search", "open_mqtt", "open_theme", "open_rr"]) {
                for (let i = 0; entry(bar, action, i) !== undefined; ++i) {
                    if (entry(bar, action, i).isSelected)
                        shown.push(action)
                }
            }
            return shown
        }

        // What shows: a section without the key does, one with visible false does not, nor does
        // a hidden entry; hidden things take no room.
        function test_visibility_data() {
            return [
                { tag: "section shown by its key", name: "settingswidget.section.Оборудование", shown: true },
                { tag: "section hidden", name: "settingswidget.section.Интеграции", shown: false },
                { tag: "section without the key", name: "settingswidget.section.Дополнительно", shown: true },
                { tag: "entry shown", name: "settingswidget.entry.open_printer", shown: true },
                { tag: "entry hidden", name: "settingswidget.entry.open_terminal", shown: false }
            ]
        }

        function test_visibility(data) {
            const bar = sideBar({ "model": _root.sections })
            const item = findChild(bar, data.name)
            verify(item !== null, data.name)
            compare(item.visible, data.shown)
            if (!data.shown)
                compare(item.height === 0 || !item.visible, true)
            const devices = findChild(bar, "settingswidget.section.Оборудование")
            // A gap, the heading and two entries: the hidden register entry adds nothing.
            const printer = entry(bar, "open_printer")
            compare(devices.height, 20 * DpiSettings.scaling(1) + DpiSettings.scaling(32) + 2 * printer.height)
        }

        // The highlight follows `selected` until the first tap or reset; a tap highlights every
        // entry of that action and reports it, again on a second tap.
        function test_highlight_data() {
            return [
                { tag: "selected at start", selected: "open_search", steps: [], shown: ["open_search"], clicks: [] },
                { tag: "selected matching nothing", selected: "open_nothing", steps: [], shown: [], clicks: [] },
                { tag: "selected followed before a tap", selected: "open_search", steps: ["select:open_printer"], shown: ["open_printer"], clicks: [] },
                { tag: "tap moves it", selected: "open_search", steps: ["tap:open_printer"], shown: ["open_printer"], clicks: ["open_printer"] },
                { tag: "same action twice", selected: "", steps: ["tap:open_theme"], shown: ["open_theme", "open_theme"], clicks: ["open_theme"] },
                { tag: "tap on the highlighted", selected: "open_search", steps: ["tap:open_search", "tap:open_search"], shown: ["open_search"], clicks: ["open_search", "open_search"] },
                { tag: "reset clears silently", selected: "open_search", steps: ["reset"], shown: [], clicks: [] },
                { tag: "selected ignored after a tap", selected: "", steps: ["tap:open_printer", "select:open_search"], shown: ["open_printer"], clicks: ["open_printer"] },
                { tag: "selected ignored after reset", selected: "open_search", steps: ["reset", "select:open_printer"], shown: [], clicks: [] }
            ]
        }

        function test_highlight(data) {
            const bar = sideBar({ "model": _root.sections, "selected": data.selected })
            for (const step of data.steps) {
                const [what, action] = step.split(":")
                if (what === "tap")
                    mouseClick(entry(bar, action))
                else if (what === "select")
                    bar.selected = action
                else
                    bar.reset()
            }
            compare(highlighted(bar), data.shown)
            compare(_clicks.signalArguments.map(args => args[0]), data.clicks)
        }

        function test_emptyAndLong() {
            const empty = sideBar({ "model": [] })
            verify(!findChild(empty, "settingswidget.flickable").interactive)
            const many = []
            for (let i = 0; i < 5; ++i)
                many.push({ "title": "Раздел " + i, "model": _root.sections[0].model })
            const tall = sideBar({ "model": many })
            const flickable = findChild(tall, "settingswidget.flickable")
            verify(flickable.interactive)
            flickable.contentY = flickable.contentHeight - flickable.height + flickable.bottomMargin
            waitForRendering(tall)
            const lastEntry = entry(tall, "open_search", 4)
            const bottom = lastEntry.mapToItem(flickable, 0, lastEntry.height).y
            compare(Math.round(flickable.height - bottom), DpiSettings.scaling(16))
            Shots.grabBothThemes(_case, Theme, sideBar({ "model": _root.sections, "selected": "open_printer" }), "SettingsWidget")
        }

        // The mark follows `currentAction` alone; a tap only reports.
        function test_choiceList() {
            const list = createTemporaryObject(_choiceComponent, _root)
            _clicks.clear()
            _clicks.target = list
            const light = findChild(list, "selectsettingswidget.row.light")
            const dark = findChild(list, "selectsettingswidget.row.dark")
            verify(light.checked && !dark.checked)
            mouseClick(dark)
            compare(_clicks.count, 1)
            compare(_clicks.signalArguments[0][0], "dark")
            verify(light.checked && !dark.checked)
            mouseClick(light)
            compare(_clicks.signalArguments[1][0], "light")
            list.currentAction = "dark"
            verify(!light.checked && dark.checked)
            list.currentAction = "sepia"
            verify(!light.checked && !dark.checked)
            verify(!findChild(list, "selectsettingswidget.list").interactive)
            list.currentAction = "dark"
            Shots.grabBothThemes(_case, Theme, list, "SelectSettingsWidget")
        }

        // A tick goes into the form at once; nothing else happens before "Сохранить".
        function test_interfaceForm() {
            world.uiSettings.reset()
            const holder = createTemporaryObject(_uiComponent, _root)
            const widget = holder.children[0]
            _clicks.clear()
            _clicks.signalName = "saveClicked"
            _clicks.target = widget
            const effects = findChild(widget, "uisettingswidget.field.Отключение эффектов")
            verify(effects !== null)
            const box = findChild(effects, "settings.checkBox")
            verify(!box.checked)
            mouseClick(box)
            compare(world.uiSettings.toJson()["is_enabled"], true)
            compare(_clicks.count, 0)
            const winter = findChild(findChild(widget, "uisettingswidget.field.Зимний дизайн"), "settings.checkBox")
            verify(winter.checked)
            mouseClick(findChild(widget, "uisettingswidget.save"))
            compare(_clicks.count, 1)
            compare(_clicks.signalArguments[0][0], false)
            Shots.grabBothThemes(_case, Theme, holder, "UiSettingsWidget")
            _clicks.target = null
            _clicks.signalName = "clicked"
            world.uiSettings.reset()
        }
    }
}
