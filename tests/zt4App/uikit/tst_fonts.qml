import QtQuick
import QtTest
import zt4App

Item {
    id: _root

    ZTFonts {
        id: _fonts
    }

    TestCase {
        name: "Fonts"

        function test_onestLoadsFromResources() {
            tryCompare(_fonts, "onest", "Onest", 2000)
            compare(_fonts._onestBold.status, FontLoader.Ready)
            compare(_fonts._onestSemiBold.status, FontLoader.Ready)
            compare(_fonts._onestMedium.status, FontLoader.Ready)
        }
    }
}
