import QtQuick
import QtTest
import Zt4Test
import zt4App

Zt4TestCase {
    id: _case

    name: "DpiSettings"

    property double savedDpi: 0

    function initTestCase() {
        savedDpi = DpiSettings.dpi
    }

    function cleanup() {
        DpiSettings.parentWidth = 0
        DpiSettings.dpi = savedDpi
    }

    function test_bands_data() {
        return [
            { tag: "unbound", width: 0, font: 6, padding: 12, sideBar: 56 },
            { tag: "1024", width: 1024, font: 6, padding: 12, sideBar: 56 },
            { tag: "1025", width: 1025, font: 4, padding: 8, sideBar: 38 },
            { tag: "1139", width: 1139, font: 4, padding: 8, sideBar: 38 },
            { tag: "1140", width: 1140, font: 2, padding: 4, sideBar: 20 },
            { tag: "1279", width: 1279, font: 2, padding: 4, sideBar: 20 },
            { tag: "1280", width: 1280, font: 0, padding: 0, sideBar: 0 }
        ]
    }

    function test_bands(data) {
        DpiSettings.parentWidth = data.width
        compare(DpiSettings.fontScale, data.font)
        compare(DpiSettings.paddingScale, data.padding)
        compare(DpiSettings.sideBarWidth, data.sideBar)
    }

    function test_reductions_data() {
        return [
            { tag: "font 24 narrow", width: 1000, call: "font", x: 24, expected: 18 },
            { tag: "font 32 second band", width: 1100, call: "font", x: 32, expected: 28 },
            { tag: "font 24 third band", width: 1200, call: "font", x: 24, expected: 22 },
            { tag: "font 24 wide", width: 1920, call: "font", x: 24, expected: 24 },
            { tag: "font not scalable", width: 1000, call: "fontPlain", x: 18, expected: 18 },
            { tag: "font that would vanish", width: 1000, call: "font", x: 6, expected: 6 },
            { tag: "padding 24 narrow", width: 1000, call: "padding", x: 24, expected: 12 },
            { tag: "padding 24 second band", width: 1100, call: "padding", x: 24, expected: 16 },
            { tag: "padding that would vanish", width: 1000, call: "padding", x: 12, expected: 12 },
            { tag: "side bar 356 third band", width: 1200, call: "sideBar", x: 356, expected: 336 },
            { tag: "side bar 230 narrow", width: 1000, call: "sideBar", x: 230, expected: 174 },
            { tag: "side bar that would vanish", width: 1000, call: "sideBar", x: 40, expected: 40 }
        ]
    }

    function test_reductions(data) {
        DpiSettings.parentWidth = data.width
        const result = data.call === "font" ? DpiSettings.fontScaling(data.x, true)
                     : data.call === "fontPlain" ? DpiSettings.fontScaling(data.x)
                     : data.call === "padding" ? DpiSettings.paddingScaling(data.x)
                     : DpiSettings.sideBarScaling(data.x)
        compare(result, data.expected)
    }

    function test_scaling_data() {
        return [
            { tag: "96", dpi: 96, expected: 24 },
            { tag: "119", dpi: 119, expected: 24 },
            { tag: "120", dpi: 120, expected: 18 },
            { tag: "160", dpi: 160, expected: 24 },
            { tag: "240", dpi: 240, expected: 36 }
        ]
    }

    function test_scaling(data) {
        DpiSettings.dpi = data.dpi
        compare(DpiSettings.scaling(24), data.expected)
        compare(DpiSettings.fontScaling(18), 18)
    }

    function test_bindingsFollowWidth() {
        const probe = Qt.createQmlObject("import QtQuick; import zt4App; QtObject { property real size: DpiSettings.fontScaling(24, true) }", _case)
        DpiSettings.parentWidth = 1280
        compare(probe.size, 24)
        DpiSettings.parentWidth = 1100
        compare(probe.size, 20)
        probe.destroy()
    }

    function test_uiSettingsOffAndFlagOn() {
        verify(!UiSettings.isEnabledEffects)
        verify(!UiSettings.visibleOrderTab)
        verify(!UiSettings.winterDesign)
        verify(FFlags.partialReturnOrder)
    }
}
