import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1000
    height: 800

    Component {
        id: _kegComponent

        KegLabel {
            quantity: 30
            usedQuantity: 0
        }
    }

    Component {
        id: _kegBackdropComponent

        // The label on a tile's pill, as the menu shows it.
        Rectangle {
            width: 160
            height: 48
            color: Theme.colorBackgroundBasic

            KegLabel {
                objectName: "kegbackdrop.label"
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                quantity: 30
                usedQuantity: 10.25
                showMeasurement: true
            }
        }
    }

    Component {
        id: _spinComponent

        ZTSpinBox {
            y: 100
        }
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }

    ZTCheckBox {
        id: _checkBox

        text: "Обязательное поле"
    }

    MarkirovkaLabel {
        id: _markLabel

        x: 300
        width: 300
    }

    ZTComboBox {
        id: _combo

        x: 20
        y: 200
        model: ["Один", "Два", "Три", "Четыре", "Пять", "Шесть", "Семь", "Восемь", "Девять", "Десять"]
    }

    HallComboBox {
        id: _halls

        x: 400
        y: 200
        currentIndex: -1
        textRole: "textRole"
        valueRole: "idRole"
        model: ListModel {
            ListElement { idRole: 11; textRole: "Основной зал" }
            ListElement { idRole: 12; textRole: "Веранда" }
        }
    }

    RoundedRectangle {
        id: _shape

        x: 700
        y: 20
        width: 60
        height: 40
        topRightRadius: 12
        color: Theme.colorBackgroundAdditive
    }

    Item {
        id: _rowHost

        x: 20
        y: 600
        width: 400
        height: 60

        ZTTitleValueRow {
            id: _titleRow

            model: [{ "quantity": "250,00", "type": "ккал" }, { "quantity": "10,00", "type": "белки" },
                    { "quantity": "5,00", "type": "жиры" }, { "quantity": "30,00", "type": "углеводы" }]
        }
    }

    Item {
        id: _flowHost

        x: 500
        y: 600
        width: 200
        height: 100

        ZTValueFlow {
            id: _flow

            title: "Состав: "
        }
    }

    Item {
        id: _scrollHost

        x: 700
        y: 300
        width: 200
        height: 200

        ZTScrollIndicator {
            id: _scroll

            position: 40
            size: 100
        }
    }

    ToolTipImage {
        id: _tipImage

        x: 600
        y: 120
        source: "qrc:/icons/message-gray.svg"
        text: "Без лука, <b>пожалуйста</b>"
    }

    Zt4TestCase {
        id: _case

        name: "KitControls"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(_spyComponent, _case, { "target": target, "signalName": signalName })
        }

        function test_kegLabel_data() {
            return [
                { tag: "30 l, 0 used", quantity: 30, used: 0, icon: "keg-full", text: "30" },
                { tag: "30 l, 10 used", quantity: 30, used: 10, icon: "keg-green", text: "20" },
                { tag: "30 l, 15 used", quantity: 30, used: 15, icon: "keg-orange", text: "15" },
                { tag: "30 l, 20 used", quantity: 30, used: 20, icon: "keg-orange", text: "10" },
                { tag: "30 l, 25 used", quantity: 30, used: 25, icon: "keg-red", text: "5" },
                { tag: "30 l, 30 used", quantity: 30, used: 30, icon: "keg-empty", text: "0" },
                { tag: "30 l, 31 used", quantity: 30, used: 31, icon: "keg-empty", text: "-1" },
                { tag: "no volume", quantity: 0, used: 0, icon: "keg-empty", text: "0" },
                { tag: "with unit", quantity: 30, used: 0.5, icon: "keg-green", text: "29,5 л", unit: true }
            ]
        }

        function test_kegLabel(data) {
            const keg = createTemporaryObject(_kegComponent, _root, {
                "quantity": data.quantity, "usedQuantity": data.used, "showMeasurement": data.unit === true })
            compare(String(findChild(keg, "keglabel.icon").source), "qrc:/icons/" + data.icon + ".svg")
            compare(findChild(keg, "keglabel.text").text, data.text)
        }

        // The quantity is drawn at its 14-point size, with the shadow on as with it off: its
        // digits stand as tall as a 14-point font's figures, in the text colour.
        function test_kegLabelReadable_data() {
            return [{ tag: "shadow", effects: true }, { tag: "no shadow", effects: false }]
        }

        function test_kegLabelReadable(data) {
            const effects = UiSettings.isEnabledEffects
            const theme = Theme.theme
            UiSettings.isEnabledEffects = data.effects
            Theme.theme = "dark"
            const backdrop = createTemporaryObject(_kegBackdropComponent, _root)
            const label = findChild(backdrop, "kegbackdrop.label")
            const text = findChild(label, "keglabel.text")
            compare(text.text, "19,75 л")
            waitForRendering(backdrop)
            // The shadow's layer is drawn at the size of the item it is taken from: a texture taken
            // from a larger rectangle would be squeezed into it, the text with it.
            const canvas = text.parent
            compare(canvas.layer.enabled, data.effects)
            compare(canvas.layer.sourceRect.width, 0)
            verify(text.x >= 12 && text.y >= 12 && canvas.width >= text.x + text.width + 12
                   && canvas.height >= text.y + text.height + 12)
            if (data.effects && _root.GraphicsInfo.api === GraphicsInfo.Software) {
                Theme.theme = theme
                UiSettings.isEnabledEffects = effects
                skip("the software renderer draws no shader effects; run under a display with OpenGL")
            }
            const from = text.mapToItem(backdrop, 0, 0)
            const image = grabImage(backdrop)
            let top = -1
            let bottom = -1
            let left = image.width
            let right = -1
            for (let y = 0; y < image.height; ++y) {
                for (let x = 0; x < image.width; ++x) {
                    if (x < from.x - 1 || image.red(x, y) < 200 || image.green(x, y) < 200 || image.blue(x, y) < 200)
                        continue
                    top = top < 0 ? y : top
                    bottom = y
                    left = Math.min(left, x)
                    right = Math.max(right, x)
                }
            }
            const inkHeight = bottom - top + 1
            verify(inkHeight >= 0.65 * text.font.pixelSize, "text ink " + inkHeight + " px high")
            verify(right - left + 1 >= 0.9 * text.contentWidth, "text ink " + (right - left + 1) + " px wide")
            if (!data.effects) {
                const runner = Qt.application.arguments[0]
                const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
                for (const each of ["light", "dark"]) {
                    Theme.theme = each
                    waitForRendering(backdrop)
                    grabImage(backdrop).save(build + "/screenshots/KegLabel-" + each + ".png")
                }
            }
            Theme.theme = theme
            UiSettings.isEnabledEffects = effects
        }

        function test_markirovkaLabel_data() {
            return [
                { tag: "two separators", code: "0104600\u001D91EE06\u001D92abc", marks: 2 },
                { tag: "markup stays text", code: "01<b>x</b>&amp;", marks: 0 }
            ]
        }

        function test_markirovkaLabel(data) {
            _markLabel.markcode = data.code
            compare(_markLabel.text.split("{GS1}").length - 1, data.marks)
            verify(_markLabel.text.indexOf("<b>") < 0)
            if (data.marks === 0)
                verify(_markLabel.text.indexOf("&lt;b&gt;x&lt;/b&gt;&amp;amp;") >= 0)
            else
                verify(_markLabel.text.indexOf(String(Theme.colorGreen)) > 0)
        }

        function test_deviceSettingTitle_data() {
            return [
                { tag: "driver key", title: "BaudRate", text: "Скорость" },
                { tag: "quotes kept", title: "AutoMeasurementUnit",
                  text: "Автоматически подавать реквизит \"Мера количества\" (2108) на позицию" },
                { tag: "printer key", title: "chunks_delay_ms", text: "Задерждка" },
                { tag: "section", title: "Тип печати", text: "Тип печати" },
                { tag: "Model", title: "Model", text: "Модель" },
                { tag: "Модель", title: "Модель", text: "Модель" },
                { tag: "other case", title: "baudrate", text: "baudrate" },
                { tag: "outside", title: "Host", text: "Host" },
                { tag: "object key", title: "constructor", text: "constructor" },
                { tag: "empty", title: "", text: "" }
            ]
        }

        function test_deviceSettingTitle(data) {
            compare(DeviceSettingFields.deviceSettingTitle(data.title), data.text)
        }

        function test_checkBoxError_data() {
            return [
                { tag: "unchecked", checked: false, error: false, border: "colorIconPrimary", fill: "transparent" },
                { tag: "unchecked, error", checked: false, error: true, border: "colorIconPrimary", fill: "transparent" },
                { tag: "checked", checked: true, error: false, border: "colorBrand", fill: "colorBrand" },
                { tag: "checked, error", checked: true, error: true, border: "colorRed", fill: "colorRed" }
            ]
        }

        function test_checkBoxError(data) {
            _checkBox.checked = data.checked
            _checkBox.isError = data.error
            const box = findChild(_checkBox, "ztcheckbox.indicator")
            verify(Qt.colorEqual(box.border.color, Theme[data.border]))
            verify(Qt.colorEqual(box.color, data.fill === "transparent" ? "transparent" : Theme[data.fill]))
            _checkBox.checked = false
            mouseClick(_checkBox)
            verify(_checkBox.checked)
            _checkBox.checked = false
        }

        function test_spinBox_data() {
            return [
                { tag: "0 at default min", value: 0, minus: false, plus: true },
                { tag: "1 at default min", value: 1, minus: true, plus: true },
                { tag: "5 at max 5", value: 5, max: 5, minus: true, plus: false },
                { tag: "disabled", value: 3, enabled: false, minus: false, plus: false }
            ]
        }

        // The keys only report; the value stays until the screen changes it.
        function test_spinBox(data) {
            const props = { "value": data.value, "suffix": "шт" }
            if (data.max !== undefined)
                props.max = data.max
            if (data.enabled !== undefined)
                props.enabled = data.enabled
            const box = createTemporaryObject(_spinComponent, _root, props)
            const order = []
            box.valueModified.connect(function () { order.push("modified") })
            box.decreaseClicked.connect(function () { order.push("decrease") })
            box.increaseClicked.connect(function () { order.push("increase") })
            compare(findChild(box, "ztspinbox.value").text, data.value + " шт")
            mouseClick(findChild(box, "ztspinbox.minus"))
            mouseClick(findChild(box, "ztspinbox.plus"))
            const expected = []
            if (data.minus)
                expected.push("modified", "decrease")
            if (data.plus)
                expected.push("modified", "increase")
            compare(order, expected)
            compare(box.value, data.value)
            if (data.enabled === false)
                verify(Qt.colorEqual(findChild(box, "ztspinbox.value").color, Theme.colorBackgroundAdditive))
        }

        function test_comboBoxLook() {
            const background = findChild(_combo, "ztcombobox.background")
            compare(background.border.width, 0)
            _combo.isError = true
            compare(background.border.width, 1)
            _combo.isError = false
            _combo.enabled = false
            compare(_combo.opacity, 0.5)
            _combo.enabled = true
            _halls.enabled = false
            compare(_halls.opacity, 1)
            _halls.enabled = true
        }

        // Ten rows of 48 stop at the 260 of the list; picking a row emits activated.
        function test_comboBoxList() {
            const activated = spy(_combo, "activated")
            const arrow = findChild(_combo, "ztcombobox.arrow")
            compare(arrow.rotation, 0)
            mouseClick(_combo)
            tryCompare(_combo.popup, "opened", true)
            tryCompare(arrow, "rotation", 180)
            compare(_combo.popup.height, 260)
            const list = findChild(_combo.popup.contentItem, "ztcombobox.list") || _combo.popup.contentItem
            list.forceLayout()
            const row = list.itemAtIndex(2)
            verify(row)
            compare(row.text, "Три")
            mouseClick(row)
            tryCompare(_combo.popup, "visible", false)
            compare(activated.count, 1)
            compare(activated.signalArguments[0][0], 2)
            compare(_combo.currentText, "Три")
            tryCompare(arrow, "rotation", 0)
        }

        // "Все" stands for every hall: index -1 and clickAllButton, never activated.
        function test_hallComboBox() {
            const activated = spy(_halls, "activated")
            const all = spy(_halls, "clickAllButton")
            const text = findChild(_halls, "hallcombobox.text")
            compare(text.text, "Все")

            mouseClick(_halls)
            tryCompare(_halls.popup, "opened", true)
            const allRow = findChild(_halls.popup.contentItem, "hallcombobox.all")
            verify(allRow.isCurrentIndex)
            const list = findChild(_halls.popup.contentItem, "hallcombobox.list")
            compare(list.height, 96)
            // The halls stand under the all-halls row once the column is laid out.
            tryCompare(list, "y", 48)
            compare(_halls.popup.height, 144)
            list.forceLayout()
            mouseClick(list.itemAtIndex(1))
            tryCompare(_halls.popup, "visible", false)
            compare(activated.count, 1)
            compare(_halls.currentValue, 12)
            compare(text.text, "Веранда")

            mouseClick(_halls)
            tryCompare(_halls.popup, "opened", true)
            verify(!allRow.isCurrentIndex)
            mouseClick(allRow)
            tryCompare(_halls.popup, "visible", false)
            compare(all.count, 1)
            compare(activated.count, 1)
            compare(_halls.currentIndex, -1)
            compare(text.text, "Все")
        }

        // A theme switch alone (no resize) repaints the shape in its new colour.
        function test_roundedRectangleRecolours() {
            const before = Theme.theme
            for (const theme of ["dark", "light", "dark"]) {
                Theme.theme = theme
                const expected = Theme.colorBackgroundAdditive
                // Each grab draws a frame, so a requested repaint lands within a few tries.
                tryVerify(function () { return Qt.colorEqual(grabImage(_shape).pixel(30, 20), expected) },
                          30000, "the shape keeps the colour of the theme before " + theme)
                // The rounded corner is cut, the square one is not.
                const image = grabImage(_shape)
                verify(!Qt.colorEqual(image.pixel(59, 0), expected))
                verify(Qt.colorEqual(image.pixel(0, 0), expected))
            }
            Theme.theme = before
        }

        // Four entries over 400: spacing 60, content ends at 376; fewer than two get no spacing.
        function test_titleValueRow() {
            compare(_titleRow.spacing, 60)
            _titleRow.forceLayout()
            const last = _titleRow.itemAtIndex(3)
            compare(last.x + last.width, 376)
            verify(!_titleRow.interactive)
            _titleRow.model = [{ "quantity": "", "type": "ккал" }]
            compare(_titleRow.spacing, 0)
            _titleRow.forceLayout()
            const lower = _titleRow.itemAtIndex(0).children[1]
            verify(!lower.visible)
            _titleRow.model = [{ "quantity": "250,00", "type": "ккал" }, { "quantity": "10,00", "type": "белки" },
                               { "quantity": "5,00", "type": "жиры" }, { "quantity": "30,00", "type": "углеводы" }]
        }

        function test_valueFlow_data() {
            return [
                { tag: "one", values: ["мука"], texts: ["мука"] },
                { tag: "three", values: ["мука", "яйцо", "молоко"], texts: ["мука,", "яйцо,", "молоко"] }
            ]
        }

        function test_valueFlow(data) {
            _flow.model = data.values
            compare(_flow.count, data.values.length)
            const texts = []
            for (let i = 1; i < _flow.children.length; ++i) {
                if (_flow.children[i].text !== undefined)
                    texts.push(_flow.children[i].text)
            }
            compare(texts, data.texts)
        }

        function test_scrollIndicator_data() {
            return [
                { tag: "vertical", orientation: Qt.Vertical, x: 198, y: 40, width: 2, height: 100 },
                { tag: "horizontal", orientation: Qt.Horizontal, x: 40, y: 198, width: 100, height: 2 }
            ]
        }

        function test_scrollIndicator(data) {
            _scroll.orientation = data.orientation
            compare([_scroll.x, _scroll.y, _scroll.width, _scroll.height], [data.x, data.y, data.width, data.height])
            _scroll.active = false
            verify(!_scroll.visible)
            _scroll.active = true
            verify(_scroll.opacity < 1)
            tryCompare(_scroll, "opacity", 1)
        }

        // The tip opens with its square corner on the icon's bottom-right corner and shows the text as typed.
        function test_toolTipImage() {
            const tip = findChild(_tipImage, "tooltipimage.tip")
            verify(!tip.visible)
            mouseClick(_tipImage)
            tryCompare(tip, "opened", true)
            compare(tip.timeout, 10000)
            compare(tip.width, 280)
            const corner = _tipImage.mapToItem(null, _tipImage.width, _tipImage.height)
            const tipCorner = tip.contentItem.mapToItem(null, 0, 0)
            compare([tipCorner.x, tipCorner.y], [corner.x, corner.y])
            const label = findChild(tip.contentItem, "zttooltip.label")
            compare(label.textFormat, Text.PlainText)
            compare(label.text, "Без лука, <b>пожалуйста</b>")
            tip.close()
        }
    }
}
