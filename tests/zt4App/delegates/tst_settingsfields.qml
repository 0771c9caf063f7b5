import QtQuick
import QtTest
import Zt4Test
import zt4App
import "Shots.js" as Shots

Item {
    id: _root

    width: 1280
    height: 900

    // What the placing screens lie on, for the grabs.
    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundPrimary
    }

    Component { id: _fieldComponent; DeviceSettingsDelegate {} }
    Component { id: _field2Component; DeviceSettingsDelegateV2 {} }
    Component { id: _entryComponent; SettingDelegate {} }
    Component { id: _comboRowComponent; ComboBoxTitleRow {} }
    Component { id: _testLineComponent; DeviceTestDelegate {} }

    Column {
        id: _form

        width: 1000
        spacing: 8
    }

    Zt4TestCase {
        id: _case

        name: "SettingsFields"
        when: windowShown

        // Every item under root of that object name, in tree order.
        function findAll(root, name) {
            const found = []
            const walk = item => {
                if (!item)
                    return
                if (item.objectName === name)
                    found.push(item)
                const kids = item.children === undefined ? [] : item.children
                for (let i = 0; i < kids.length; ++i)
                    walk(kids[i])
            }
            walk(root)
            return found
        }

        function make(component, properties) {
            return createTemporaryObject(component, _form, Object.assign({ "width": 1000 }, properties))
        }

        function spyOn(target, name) {
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy {}", _case)
            spy.target = target
            spy.signalName = name
            return spy
        }

        function control(field) {
            const loaders = [findChild(field, "settings.control"), findChild(field, "settings2.control"),
                             findChild(field, "settings2.lineControl")]
            for (const loader of loaders) {
                if (loader && loader.item && loader.active)
                    return loader.item.objectName !== "" ? loader.item.objectName
                         : loader.item.children.length > 0 && loader.item.children[0].objectName !== "" ? loader.item.children[0].objectName
                         : findChild(loader.item, "settings.comboBox") ? "settings.comboBox" : "?"
            }
            return ""
        }

        function shot(item, name) {
            Shots.grabBothThemes(_case, Theme, item, name)
        }

        // The control each form chooses, first rule that holds.
        function test_controlChoice_data() {
            return [
                { tag: "title", props: { "isTitle": true, "fieldType": "QString" }, first: "", second: "" },
                { tag: "bool", props: { "fieldType": "bool", "body": true }, first: "settings.checkBox", second: "settings.checkBox" },
                { tag: "bool as switch", props: { "fieldType": "bool", "componentType": "switch" }, first: "settings.checkBox", second: "settings.switch" },
                { tag: "int with choices", props: { "fieldType": "int", "fieldOptions": ["9600", "115200"], "body": 115200 }, first: "settings.comboBox", second: "settings.comboBox" },
                { tag: "only variants", props: { "fieldType": "QString", "fieldOptions": [], "onlyVariants": true, "isLoading": true }, first: "settings.comboBox", second: "settings.comboBox" },
                { tag: "file picker", props: { "fieldType": "QString", "componentType": "filePicker" }, first: "settings.fileButton", second: "settings.textField" },
                { tag: "qlonglong", props: { "fieldType": "qlonglong", "body": 5 }, first: "settings.textField", second: "settings.textField" },
                { tag: "double", props: { "fieldType": "double", "body": 1.5 }, first: "", second: "" },
                { tag: "no type", props: { "fieldType": "" }, first: "", second: "" }
            ]
        }

        function test_controlChoice(data) {
            compare(control(make(_fieldComponent, data.props)), data.first)
            compare(control(make(_field2Component, data.props)), data.second)
        }

        function test_textField_data() {
            return [
                { tag: "int", props: { "title": "port", "fieldType": "int", "body": 9100 }, hint: Qt.ImhDigitsOnly, echo: TextInput.Normal },
                { tag: "text", props: { "title": "ip", "fieldType": "QString", "body": "127.0.0.1" }, hint: Qt.ImhNone, echo: TextInput.Normal },
                { tag: "password", props: { "title": "AccessPassword", "fieldType": "QString", "body": "30" }, hint: Qt.ImhNone, echo: TextInput.Password },
                { tag: "api key", props: { "title": "apiKey", "fieldType": "QString", "body": "k" }, hint: Qt.ImhNone, echo: TextInput.Password },
                { tag: "kassatka admin", props: { "title": "admin_password", "fieldType": "qlonglong", "body": 1234 }, hint: Qt.ImhDigitsOnly, echo: TextInput.Password }
            ]
        }

        // Secrets are typed unseen; what is typed goes on unchanged, as text.
        function test_textField(data) {
            for (const component of [_fieldComponent, _field2Component]) {
                const field = make(component, data.props)
                const input = findChild(field, "settings.textField")
                compare(input.textField.inputMethodHints, data.hint)
                compare(input.echoMode, data.echo)
                const spy = spyOn(field, "bodyInputed")
                input.textField.forceActiveFocus()
                input.textField.selectAll()
                for (const ch of "4321")
                    keyClick(ch)
                keyClick(Qt.Key_Return)
                compare(spy.count, 1)
                compare(spy.signalArguments[0][0], "4321")
            }
        }

        function test_errorsAndChoices() {
            const field = make(_fieldComponent, { "title": "baudrate", "fieldType": "int", "fieldOptions": ["9600", "115200"], "body": 115200 })
            const combo = findChild(field, "settings.comboBox")
            compare(combo.currentText, "115200")
            const spy = spyOn(field, "bodyInputed")
            field.body = 9600
            compare(spy.count, 0)
            combo.activated(0)
            compare(spy.signalArguments[0][0], "9600")
            const text = make(_fieldComponent, { "title": "ip", "fieldType": "QString", "body": "", "isRequired": true })
            const caption = findChild(text, "settings.caption")
            verify(caption.text.endsWith("*"))
            const before = caption.height
            text.error = "Поле обязательно"
            verify(findChild(text, "settings.textField").isError)
            compare(caption.height, before - 16)
            const check = make(_fieldComponent, { "fieldType": "bool", "body": false, "error": "Нужно включить" })
            compare(findChild(check, "settings.checkError").text, "Нужно включить")
            const checkSpy = spyOn(check, "bodyInputed")
            mouseClick(findChild(check, "settings.checkBox"))
            compare(checkSpy.signalArguments[0][0], true)
            const title = make(_fieldComponent, { "title": "Связь", "isTitle": true })
            verify(findChild(title, "settings.caption").font.bold)
            // A title has no control: the row is as high as its caption, never shorter.
            compare(title.height, findChild(title, "settings.caption").height)
            shot(_form, "DeviceSettingsDelegate")
            waitForRendering(_form)
            for (let i = 0; i < _form.children.length; ++i) console.log("DBG", _form.children[i].y, _form.children[i].height, _form.height)
        }

        // The path is the file's own, decoded; the button shows its bare name.
        function test_chosenFile_data() {
            return [
                { tag: "unix path", url: "file:///home/kassa/keys/kkt.pem", path: "/home/kassa/keys/kkt.pem", name: "kkt.pem" },
                { tag: "escaped", url: "file:///home/kassa/My%20keys/%D0%BA%D0%BB%D1%8E%D1%87.pem", path: "/home/kassa/My keys/ключ.pem", name: "ключ.pem" },
                { tag: "drive letter", url: "file:///C:/keys/kkt.pem", path: "/C:/keys/kkt.pem", name: "kkt.pem" },
                { tag: "network share", url: "file://server/share/kkt.pem", path: "//server/share/kkt.pem", name: "kkt.pem" }
            ]
        }

        function test_chosenFile(data) {
            const field = make(_fieldComponent, { "title": "cert", "fieldType": "QString", "componentType": "filePicker",
                                                  "body": "", "additionalData": ["Text files (*.pem)", "All files (*)"] })
            const button = findChild(field, "settings.fileButton")
            compare(button.text, "Выбрать файл")
            field.body = "/old/kkt.pem"
            compare(button.text, "/old/kkt.pem")
            const spy = spyOn(field, "bodyInputed")
            field.acceptFile(data.url)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.path)
            compare(button.text, data.name)
            field.body = "/other.pem"
            compare(button.text, data.name)
            // Not a local file: nothing is handed on.
            field.acceptFile("https://example.com/kkt.pem")
            compare(spy.count, 1)
        }

        function test_secondForm() {
            const line = make(_field2Component, { "title": "is_have_cashdraw", "fieldType": "bool", "componentType": "switch",
                                                  "body": false, "description": "Денежный ящик подключен к принтеру" })
            compare(line.height, 40 - 4)
            const spy = spyOn(line, "bodyInputed")
            mouseClick(findChild(line, "settings.switch"))
            compare(spy.signalArguments[0][0], true)
            const title = make(_field2Component, { "title": "Связь", "isTitle": true })
            const caption = findChild(title, "settings2.caption")
            compare(caption.font.pixelSize, 16)
            compare(caption.font.weight, Font.ExtraBold)
            verify(Qt.colorEqual(caption.color, Theme.colorTextPrimary))
            verify(!findChild(title, "settings2.hint").visible)
            const text = make(_field2Component, { "title": "ip", "fieldType": "QString", "body": "10.0.0.1", "description": "Адрес" })
            verify(Qt.colorEqual(findChild(text, "settings2.caption").color, Theme.colorTextSecondary))
            verify(findChild(text, "settings2.hint").visible)
            shot(_form, "DeviceSettingsDelegateV2")
        }

        function test_settingEntry() {
            const plain = make(_entryComponent, { "width": 300, "image": "qrc:/icons/printer-gray.svg", "text": "Принтеры", "action": "open_printer" })
            const described = make(_entryComponent, { "width": 300, "image": "qrc:/icons/scale-gray.svg", "text": "Весы",
                                                      "description": "Подключенные весы", "action": "open_scale", "isLargeIcon": true })
            compare(plain.height, 56)
            compare(described.height, 62)
            verify(findChild(plain, "setting.tile").visible)
            verify(!findChild(described, "setting.tile").visible)
            verify(findChild(described, "setting.largeIcon").visible)
            verify(findChild(described, "setting.twoLines").visible)
            compare(plain.color, Qt.rgba(0, 0, 0, 0))
            plain.isSelected = true
            verify(Qt.colorEqual(plain.color, Theme.colorSelected))
            const spy = spyOn(described, "clicked")
            mouseClick(described)
            compare(spy.signalArguments[0][0], "open_scale")
            shot(_form, "SettingDelegate")
        }

        function test_comboRowAndTestLine() {
            const row = make(_comboRowComponent, { "title": "Язык", "comboBoxModel": ["Русский", "English"] })
            const spy = spyOn(row, "activated")
            const combo = findChild(row, "comboRow.combo")
            mouseClick(combo)
            tryCompare(combo.popup, "opened", true, 30000)
            const list = combo.popup.contentItem
            list.forceLayout()
            const entry = list.itemAtIndex(1)
            compare(entry.text, "English")
            mouseClick(entry)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 1)
            compare(row.currentIndex, 1)
            const empty = make(_comboRowComponent, { "title": "Пусто" })
            compare(findChild(empty, "comboRow.combo").count, 0)
            const header = make(_testLineComponent, { "isHeader": true, "name": "скрыто", "dbScore": "Базы данных",
                                                      "calcScore": "Расчеты", "listScore": "Списки", "fullScore": "Общие баллы" })
            verify(!findChild(header, "test.name").visible)
            const line = make(_testLineComponent, { "name": "Один поток", "dbScore": "120", "calcScore": "80",
                                                    "listScore": "95", "fullScore": "295" })
            compare(findChild(line, "test.score3").text, "295")
            shot(_form, "ComboBoxTitleRow")
            line.reset()
            compare([0, 1, 2, 3].map(i => findChild(line, "test.score" + i).text), ["0", "0", "0", "0"])
            compare(findChild(line, "test.name").text, "Один поток")
        }
    }
}
