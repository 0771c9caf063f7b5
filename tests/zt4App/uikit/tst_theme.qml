import QtQuick
import QtTest
import Zt4Test
import zt4App

Zt4TestCase {
    id: _case

    name: "Theme"

    function cleanup() {
        Theme.theme = "dark"
    }

    function test_darkByDefault() {
        compare(Theme.theme, "dark")
        verify(Theme.isDark)
        verify(Qt.colorEqual(Theme.colorBackgroundMain, "#1D1D1D"))
    }

    function test_roles_data() {
        return [
            { tag: "text primary", role: "colorTextPrimary", dark: "#FFFFFF", light: "#404040" },
            { tag: "background primary", role: "colorBackgroundPrimary", dark: "#1D1D1D", light: "#FFFFFF" },
            { tag: "stroke dark", role: "colorStrokeDark", dark: "#404040", light: "#EBEDF4" },
            { tag: "card pay", role: "colorBackgroundCardPay", dark: "#353535", light: "#EBEDF4" },
            { tag: "shared text button", role: "colorTextButton", dark: "#FFFFFF", light: "#FFFFFF" },
            { tag: "shared brand", role: "colorBrand", dark: "#009CF3", light: "#009CF3" },
            { tag: "shared hue step", role: "colorOrangeLigher", dark: "#FAE3D2", light: "#FAE3D2" }
        ]
    }

    function test_roles(data) {
        Theme.theme = "light"
        verify(!Theme.isDark)
        verify(Qt.colorEqual(Theme[data.role], data.light), String(Theme[data.role]))
        Theme.theme = "dark"
        verify(Qt.colorEqual(Theme[data.role], data.dark), String(Theme[data.role]))
    }

    function test_selectedIsTranslucentBrand() {
        const c = Theme.colorSelected
        fuzzyCompare(c.a, 0x1A / 255, 0.002)
        fuzzyCompare(c.b, 0xF3 / 255, 0.002)
    }

    function test_unknownThemeLeavesPerThemeRolesUnset() {
        Theme.theme = "sepia"
        verify(!Theme.isDark)
        verify(!Theme.colorTextPrimary.valid)
        verify(Qt.colorEqual(Theme.colorBrand, "#009CF3"))
        Theme.theme = "light"
        verify(Qt.colorEqual(Theme.colorTextPrimary, "#404040"))
    }
}
