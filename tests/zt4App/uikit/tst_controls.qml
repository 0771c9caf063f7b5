import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1280
    height: 800

    TextButton {
        id: _button
    }

    Item {
        id: _disabledHost

        y: 100
        enabled: false

        TextButton {
            id: _innerButton

            type: "secondary"
            text: "Оплатить"
        }
    }

    TextButton {
        id: _sizedButton

        y: 150
        size: "s"
        height: 100
        enabledColor: "#123456"
    }

    SignalSpy {
        id: _clickSpy

        target: _button
        signalName: "clicked"
    }

    Item {
        id: _footerHost

        y: 200
        width: 400
        height: 300

        DialogFooter {
            id: _footer
        }
    }

    SignalSpy {
        id: _acceptSpy

        target: _footer
        signalName: "accepted"
    }

    StatusDialog {
        id: _status

        objectName: "main.status_dialog"
        backgroundItem: _root
    }

    ZTTextAreaDialog {
        id: _areaDialog

        title: "Комментарий"
        backgroundItem: _root
    }

    ZTBadge {
        id: _badge

        y: 600
    }

    Component {
        id: _iconBadge

        ZTBadge {
            y: 640
            size: "m"
        }
    }

    Component {
        id: _hiddenIconButton

        Item {
            property alias button: _iconButton

            visible: false

            TextButton {
                id: _iconButton

                beforeIcon: "qrc:/icons/trash-white.svg"
                afterIcon: "qrc:/icons/bell-white.svg"
            }
        }
    }

    Component {
        id: _favoriteButton

        ImageButton {
            x: 600
            y: 700
            size: "xxs"
            type: "clear"
            coloredImage: true
            source: "qrc:/icons/favorite-gray.svg"
        }
    }

    Zt4TestCase {
        id: _case

        name: "Controls"
        when: windowShown

        function init() {
            _button.type = "primary"
            _button.size = "l"
            _button.beforeIcon = ""
            _button.enabled = true
            _clickSpy.clear()
            _acceptSpy.clear()
            _footer.visibleReject = true
            _footer.fullWidthAccept = Qt.binding(function () { return !_footer.visibleReject })
            _footer.enableAccept = true
        }

        function test_buttonDefaults() {
            compare(_button.text, "Button")
            compare(_button.height, 56)
            compare(_button.radius, 12)
            compare(_button.pixelSize, 18)
            verify(Qt.colorEqual(_button.color, Theme.colorBrand))
            verify(Qt.colorEqual(_button.currentTextColor, "#FFFFFF"))
            compare(_button.contentWidth, 48 + _button.children[0].width)
        }

        function test_buttonKinds_data() {
            return [
                { tag: "secondary", type: "secondary", fill: Theme.colorGreen, border: 0 },
                { tag: "attention", type: "attention", fill: Theme.colorRed, border: 0 },
                { tag: "stroke", type: "stroke", fill: "transparent", border: 1 },
                { tag: "attention-stroke", type: "attention-stroke", fill: "transparent", border: 1 },
                { tag: "unknown keeps base", type: "nothing", fill: Theme.colorBrand, border: 0 }
            ]
        }

        function test_buttonKinds(data) {
            _button.type = data.type
            verify(Qt.colorEqual(_button.color, data.fill), String(_button.color))
            compare(_button.border.width, data.border)
            _button.type = "primary"
            compare(_button.border.width, 0)
            verify(Qt.colorEqual(_button.enabledBorderColor, Theme.colorBrand))
        }

        function test_buttonSizes_data() {
            return [
                { tag: "m", size: "m", height: 48, pixel: 16, margin: 20 },
                { tag: "s", size: "s", height: 40, pixel: 14, margin: 16 },
                { tag: "xs", size: "xs", height: 32, pixel: 12, margin: 12 }
            ]
        }

        function test_buttonSizes(data) {
            _button.size = data.size
            compare(_button.height, data.height)
            compare(_button.pixelSize, data.pixel)
            compare(_button.margin, data.margin)
        }

        function test_stateWinsOverDeclaredValues() {
            compare(_sizedButton.height, 40)
            verify(Qt.colorEqual(_sizedButton.color, Theme.colorBrand))
            _sizedButton.size = "nothing"
            compare(_sizedButton.height, 100)
            compare(_sizedButton.pixelSize, 18)
        }

        function test_buttonIconWidensIt() {
            waitForRendering(_button)
            const plain = _button.contentWidth
            _button.beforeIcon = "qrc:/icons/trash-white.svg"
            tryCompare(_button, "contentWidth", plain + 24 + 12)
            _button.beforeIcon = ""
            tryCompare(_button, "contentWidth", plain)
        }

        function test_buttonClicksAndDisabled() {
            mouseClick(_button)
            compare(_clickSpy.count, 1)
            verify(_button.activeFocus)
            _button.enabled = false
            mouseClick(_button)
            compare(_clickSpy.count, 1)
            verify(Qt.colorEqual(_button.color, Theme.colorBackgroundAdditive))
            verify(Qt.colorEqual(_innerButton.currentTextColor, Theme.colorTextDisable))
        }

        function test_buttonPressSlideOff() {
            mousePress(_button, 5, 5)
            verify(Qt.colorEqual(_button.color, Theme.colorBrandDark))
            mouseMove(_root, 1000, 700)
            verify(Qt.colorEqual(_button.color, Theme.colorBrand))
            mouseRelease(_root, 1000, 700)
            compare(_clickSpy.count, 0)
        }

        function test_dialogFooter() {
            const reject = findChild(_footer, "statusdialog.reject_button")
            const accept = findChild(_footer, "statusdialog.accept_button")
            compare(_footer.height, 72)
            compare(_footer.y, 300 - 72)
            compare(reject.text, "Отмена")
            compare(reject.type, "clear-white")
            compare(accept.text, "Продолжить")
            compare(accept.type, "secondary")
            compare(accept.size, "s")
            _footer.visibleReject = false
            compare(accept.width, 400 - 48)
            _footer.fullWidthAccept = false
            compare(accept.width, accept.contentWidth)
            _footer.enableAccept = false
            mouseClick(accept)
            compare(_acceptSpy.count, 0)
            _footer.enableAccept = true
            mouseClick(accept)
            compare(_acceptSpy.count, 1)
        }

        function test_statusDialog() {
            _status.show("Ошибка", "<b>нет связи</b>")
            verify(_status.opened || _status.visible)
            verify(_status.isError)
            compare(_status.modal, true)
            compare(_status.closePolicy, Popup.NoAutoClose)
            const body = findChild(_status.contentItem, "statusdialog.body")
            compare(body.textFormat, Text.PlainText)
            compare(findChild(_status.contentItem, "statusdialog.sign").source, "qrc:/icons/attention-red.svg")
            keyClick(Qt.Key_Escape)
            verify(_status.visible)
            _status.accept()
            tryCompare(_status, "visible", false)
            _status.isError = false
            _status.open()
            compare(findChild(_status.contentItem, "statusdialog.sign").source, "qrc:/icons/attention-green.svg")
            _status.close()
            tryCompare(_status, "visible", false)
        }

        // What the sign and the button say: every notice its one "Продолжить" as set, the green sign
        // for a success and a question alike, a confirmation as asked.
        function test_statusDialogKinds_data() {
            return [
                { tag: "error notice", isError: true, cancel: false, text: "Продолжить", type: "secondary",
                  sign: "qrc:/icons/attention-red.svg", shownText: "Продолжить", shownType: "secondary" },
                { tag: "success", isError: false, cancel: false, text: "Продолжить", type: "secondary",
                  sign: "qrc:/icons/attention-green.svg", shownText: "Продолжить", shownType: "secondary" },
                { tag: "question", isError: false, cancel: true, text: "Продолжить", type: "secondary",
                  sign: "qrc:/icons/attention-green.svg", shownText: "Продолжить", shownType: "secondary" },
                { tag: "deletion", isError: true, cancel: true, text: "Удалить", type: "attention",
                  sign: "qrc:/icons/attention-red.svg", shownText: "Удалить", shownType: "attention" },
                { tag: "error notice with its own button", isError: true, cancel: false, text: "Назад", type: "stroke",
                  sign: "qrc:/icons/attention-red.svg", shownText: "Назад", shownType: "stroke" }
            ]
        }

        function test_statusDialogKinds(data) {
            _status.text = "Смена открыта"
            _status.body = "Тест"
            _status.isError = data.isError
            _status.visibleCancel = data.cancel
            _status.acceptText = data.text
            _status.acceptType = data.type
            _status.open()
            tryCompare(_status, "opened", true)
            compare(findChild(_status.contentItem, "statusdialog.sign").source, data.sign)
            const accept = findChild(_status.contentItem, "statusdialog.accept_button")
            compare(accept.text, data.shownText)
            compare(accept.type, data.shownType)
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            const before = Theme.theme
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                grabImage(_root).save(build + "/screenshots/StatusDialog-" + data.tag.replace(/ /g, "-") + "-" + theme + ".png")
            }
            Theme.theme = before
            _status.close()
            tryCompare(_status, "visible", false)
            _status.visibleCancel = true
            _status.acceptText = "Продолжить"
            _status.acceptType = "secondary"
        }

        // With the effects on, the window behind a modal dialog is blurred under the dim (a shader
        // that failed would draw nothing, and the edges behind would stay sharp); off, only dimmed.
        function test_modalBackgroundBlurs() {
            if (_root.GraphicsInfo.api === GraphicsInfo.Software)
                skip("the software renderer draws no shader effects; run under a display with OpenGL")
            const effects = UiSettings.isEnabledEffects
            const theme = Theme.theme
            _status.text = "Смена открыта"
            _status.body = "Тест"
            _status.open()
            tryCompare(_status, "opened", true)
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const each of ["light", "dark"]) {
                Theme.theme = each
                UiSettings.isEnabledEffects = false
                waitForRendering(_root)
                const sharp = grabImage(_root)
                UiSettings.isEnabledEffects = true
                waitForRendering(_root)
                const blurred = grabImage(_root)
                blurred.save(build + "/screenshots/StatusDialog-blurred-" + each + ".png")
                // Across the right edge of the first button, far from the dialog.
                let ramp = 0
                for (let x = _button.width - 12; x < _button.width + 12; ++x) {
                    if (!Qt.colorEqual(sharp.pixel(x, _button.height / 2), blurred.pixel(x, _button.height / 2)))
                        ++ramp
                }
                verify(ramp > 12, "the edge behind the dialog stays sharp in the " + each + " theme")
            }
            UiSettings.isEnabledEffects = effects
            Theme.theme = theme
            _status.close()
            tryCompare(_status, "visible", false)
        }

        function test_textAreaDialogCancelClearsFirst() {
            let seen = "unset"
            const handler = function () { seen = _areaDialog.text }
            _areaDialog.rejected.connect(handler)
            _areaDialog.open()
            _areaDialog.text = "без лука"
            mouseClick(findChild(_areaDialog.contentItem, "statusdialog.reject_button"))
            compare(seen, "")
            verify(_areaDialog.visible)
            _areaDialog.rejected.disconnect(handler)
            _areaDialog.text = "с собой"
            mouseClick(findChild(_areaDialog.contentItem, "statusdialog.accept_button"))
            compare(_areaDialog.text, "с собой")
            _areaDialog.close()
            tryCompare(_areaDialog, "visible", false)
        }

        // What inside `item` draws: pictures by their source, tints by their shader.
        function drawn(item, found) {
            found = found || { "images": [], "tints": 0 }
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.fragmentShader !== undefined)
                    found.tints += 1
                else if (child.sourceSize !== undefined && child.status !== undefined)
                    found.images.push(String(child.source))
                drawn(child, found)
            }
            return found
        }

        // A button hidden with its icons makes them when it shows, in their places.
        function test_iconsOfAHiddenButton() {
            const host = createTemporaryObject(_hiddenIconButton, _root)
            const width = host.button.contentWidth
            compare(drawn(host.button).images, [])
            host.visible = true
            const shown = drawn(host.button)
            compare(shown.images, ["qrc:/icons/trash-white.svg", "qrc:/icons/bell-white.svg"])
            compare(shown.tints, 2)
            compare(host.button.contentWidth, width)
            host.button.beforeIcon = ""
            compare(drawn(host.button).images, ["qrc:/icons/bell-white.svg"])
        }

        // A coloured picture button is tinted in the light theme, and while pressed in either.
        function test_imageButtonTints() {
            const button = createTemporaryObject(_favoriteButton, _root)
            compare(drawn(button).images, ["qrc:/icons/favorite-gray.svg"])
            compare(drawn(button).tints, 0)
            Theme.theme = "light"
            compare(drawn(button).tints, 1)
            Theme.theme = "dark"
            compare(drawn(button).tints, 0)
            mousePress(button)
            compare(drawn(button).tints, 1)
            mouseRelease(button)
            compare(drawn(button).tints, 0)
            button.coloredImage = false
            Theme.theme = "light"
            compare(drawn(button).tints, 0)
            Theme.theme = "dark"
        }

        // A badge makes the pictures and tints of the icons it shows and none for those it has not (the order
        // cards carry two badges each).
        function test_badgeIcons_data() {
            return [
                { tag: "none", before: "", after: "", images: [] },
                { tag: "before", before: "qrc:/icons/bell-white.svg", after: "", images: ["qrc:/icons/bell-white.svg"] },
                { tag: "after", before: "", after: "qrc:/icons/trash-white.svg", images: ["qrc:/icons/trash-white.svg"] },
                { tag: "both", before: "qrc:/icons/bell-white.svg", after: "qrc:/icons/trash-white.svg",
                  images: ["qrc:/icons/bell-white.svg", "qrc:/icons/trash-white.svg"] }
            ]
        }

        function test_badgeIcons(data) {
            const badge = createTemporaryObject(_iconBadge, _root, { "beforeIcon": data.before, "afterIcon": data.after })
            const shown = drawn(badge)
            compare(shown.images, data.images)
            compare(shown.tints, data.images.length)
            // An icon given later is made then, and widens the badge by its size and the spacing.
            const width = badge.contentWidth
            badge.afterIcon = "qrc:/icons/arrow-return-back-white.svg"
            compare(drawn(badge).images, data.images.filter(source => source !== data.after)
                                                     .concat(["qrc:/icons/arrow-return-back-white.svg"]))
            if (data.after === "")
                tryCompare(badge, "contentWidth", width + badge.iconSize + badge.spacing)
        }

        // Every kind and size of badge, an unknown one keeping the plain look.
        function test_badgeLooks_data() {
            return [
                { tag: "primary", type: "primary", fill: Theme.colorBrand, text: Theme.colorTextButton },
                { tag: "secondary", type: "secondary", fill: Theme.colorGreen, text: Theme.colorTextButton },
                { tag: "attention", type: "attention", fill: Theme.colorRed, text: Theme.colorTextButton },
                { tag: "warning", type: "warning", fill: Theme.colorOrange, text: Theme.colorTextButton },
                { tag: "system", type: "system", fill: Theme.colorBackgroundMain, text: Theme.colorTextPrimary },
                { tag: "selected", type: "selected", fill: Theme.colorSelected, text: Theme.colorTextButton },
                { tag: "info", type: "info", fill: Theme.colorBackgroundAdditive, text: Theme.colorTextPrimary },
                { tag: "default", type: "default", fill: Theme.colorBackgroundLight, text: Theme.colorTextButton },
                { tag: "unknown kind", type: "", fill: Theme.colorBrand, text: Theme.colorTextButton },
                { tag: "l", size: "l", height: 32, icon: 16, pixel: 14, spacing: 6, margin: 12 },
                { tag: "m", size: "m", height: 24, icon: 12, pixel: 12, spacing: 4, margin: 12 },
                { tag: "s", size: "s", height: 16, icon: 12, pixel: 10, spacing: 4, margin: 8 },
                { tag: "xs", size: "xs", height: 12, icon: 12, pixel: 10, spacing: 4, margin: 8 },
                { tag: "unknown size", size: "", height: 0, icon: 24, pixel: 18, spacing: 12, margin: 24 }
            ]
        }

        function test_badgeLooks(data) {
            const badge = createTemporaryObject(_iconBadge, _root)
            if (data.type !== undefined) {
                badge.type = data.type
                verify(Qt.colorEqual(badge.color, data.fill), String(badge.color))
                verify(Qt.colorEqual(badge.textColor, data.text), String(badge.textColor))
            } else {
                badge.size = data.size
                compare([badge.height, badge.iconSize, badge.pixelSize, badge.spacing, badge.margin],
                        [data.height, data.icon, data.pixel, data.spacing, data.margin])
            }
        }

        function test_badge() {
            verify(Qt.colorEqual(_badge.color, Theme.colorGreen))
            compare(_badge.height, 32)
            compare(_badge.pixelSize, 14)
            compare(_badge.margin, 12)
            _badge.view = "s"
            compare(_badge.size, "s")
            compare(_badge.height, 16)
            waitForRendering(_badge)
            const plain = _badge.contentWidth
            _badge.beforeIcon = "qrc:/icons/bell-white.svg"
            tryCompare(_badge, "contentWidth", plain + 16)
            _badge.type = "system"
            verify(Qt.colorEqual(_badge.textColor, Theme.colorTextPrimary))
        }
    }
}
