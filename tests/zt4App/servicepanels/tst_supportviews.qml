import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The support views: the terminal's data with its networks, which buttons show and how wide,
// and the two support footers.
Item {
    id: _root

    width: 900
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Component {
        id: _viewComponent

        SupportView {
            x: 8
            y: 8
            width: 380
            height: 560
            domain: "demo"
            pointName: "Кафе «Ромашка»"
            terminalName: "Касса <b>1</b>"
            versioName: "4.2.0 (build 17)"
        }
    }

    Component {
        id: _phoneComponent

        SupportPhoneView {
            x: 8
            y: 600
            width: 428
            phone: "+7 800 000-00-00"
        }
    }

    Component {
        id: _footerComponent

        FooterInfo {
            x: 450
            y: 600
            width: 428
            supportPhone: "+7 800 000-00-00"
            versioName: ""
        }
    }

    SignalSpy {
        id: _spy
    }

    Zt4TestCase {
        name: "SupportViews"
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
            _spy.clear()
            _spy.target = null
            _spy.signalName = ""
        }

        function make(component, properties) {
            const item = createTemporaryObject(component, _root, properties === undefined ? {} : properties)
            verify(item !== null)
            return item
        }

        function test_networkText_data() {
            return [
                { tag: "none", info: [], text: "", shown: false },
                { tag: "one", info: [{ name: "eth0", ip: "10.0.0.5", mask: "255.255.255.0" }],
                  text: "eth0: 10.0.0.5, 255.255.255.0\n", shown: true },
                { tag: "two", info: [{ name: "eth0", ip: "10.0.0.5", mask: "255.255.255.0" },
                                     { name: "wlan0", ip: "192.168.1.7", mask: "255.255.0.0" }],
                  text: "eth0: 10.0.0.5, 255.255.255.0\nwlan0: 192.168.1.7, 255.255.0.0\n", shown: true }
            ]
        }

        function test_networkText(data) {
            const view = make(_viewComponent, { networkInfo: data.info })
            compare(view.networkText, data.text)
            compare(findChild(view, "supportview.networks").visible, data.shown)
        }

        // Hidden partner and e-mail take no room: the version follows the point's row.
        function test_partnerAndEmail() {
            const view = make(_viewComponent)
            const version = findChild(view, "supportview.version")
            waitForItemPolished(version.parent)
            const bare = version.y
            compare(findChild(view, "supportview.partner").visible, false)
            view.partner = "ООО «Сервис», +7 900 000-00-00"
            view.email = "help@example.test"
            waitForItemPolished(version.parent)
            verify(version.y > bare)
            view.partner = ""
            view.email = ""
            waitForItemPolished(version.parent)
            compare(version.y, bare)
        }

        function test_buttons_data() {
            const half = 380 / 2 - DpiSettings.scaling(6)
            return [
                { tag: "all", remote: true, remove: true, exit: true, removeWidth: half, exitWidth: half, column: 76 },
                { tag: "no remote", remote: false, remove: true, exit: true, removeWidth: half, exitWidth: half, column: 32 },
                { tag: "remove only", remote: false, remove: true, exit: false, removeWidth: 380, exitWidth: -1, column: 32 },
                { tag: "exit only", remote: true, remove: false, exit: true, removeWidth: -1, exitWidth: 380, column: 76 },
                { tag: "remote only", remote: true, remove: false, exit: false, removeWidth: -1, exitWidth: -1, column: 32 },
                { tag: "none", remote: false, remove: false, exit: false, removeWidth: -1, exitWidth: -1, column: 0 }
            ]
        }

        function test_buttons(data) {
            const view = make(_viewComponent, { enableRemote: data.remote, visibleRemoveButton: data.remove,
                                                visibleExitButton: data.exit })
            const remove = findChild(view, "supportdialog.remove_db_button")
            const exit = findChild(view, "supportview.exit_button")
            const remote = findChild(view, "supportview.remote_button")
            waitForItemPolished(remove.parent)
            waitForItemPolished(remote.parent)
            compare(remote.visible, data.remote)
            compare(remove.visible, data.remove)
            compare(exit.visible, data.exit)
            if (data.removeWidth >= 0)
                compare(remove.width, data.removeWidth)
            if (data.exitWidth >= 0)
                compare(exit.width, data.exitWidth)
            // The information area reaches to 12 above the shown buttons.
            compare(findChild(view, "supportview.info").height, view.height - DpiSettings.scaling(data.column) - DpiSettings.scaling(12))
            if (data.tag === "all")
                shoot(view, "SupportView")
        }

        function test_buttonSignals_data() {
            return [
                { tag: "remote", name: "supportview.remote_button", signal: "remoteClicked" },
                { tag: "remove", name: "supportdialog.remove_db_button", signal: "removeAllClicked" },
                { tag: "exit", name: "supportview.exit_button", signal: "logoutClicked" }
            ]
        }

        function test_buttonSignals(data) {
            const view = make(_viewComponent, { visibleRemoveButton: true, visibleExitButton: true })
            waitForItemPolished(findChild(view, data.name).parent)
            _spy.target = view
            _spy.signalName = data.signal
            mouseClick(findChild(view, data.name))
            compare(_spy.count, 1)
        }

        function test_phoneView() {
            const phone = make(_phoneComponent)
            const exit = findChild(phone, "supportphoneview.exit")
            _spy.target = phone
            _spy.signalName = "exitClicked"
            compare(exit.visible, false)
            mouseClick(phone, phone.width - DpiSettings.scaling(36), phone.height / 2)
            compare(_spy.count, 0)
            phone.isLogoutVisible = true
            mouseClick(exit)
            compare(_spy.count, 1)
            compare(findChild(phone, "supportphoneview.phone").text, "+7 800 000-00-00")
            shoot(phone, "SupportPhoneView")
        }

        function test_footerInfo() {
            const footer = make(_footerComponent)
            compare(findChild(footer, "footerinfo.version").text, "Версия приложения ")
            footer.versioName = "4.2.0"
            compare(findChild(footer, "footerinfo.version").text, "Версия приложения 4.2.0")
            shoot(footer, "FooterInfo")
        }
    }
}
