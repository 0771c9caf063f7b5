import QtQuick
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    ZTFonts {
        id: _fonts
    }

    Zt4TestCase {
        name: "Fonts"

        function test_onestLoadsFromResources() {
            tryCompare(_fonts, "onest", "Onest")
            compare(_fonts._onestBold.status, FontLoader.Ready)
            compare(_fonts._onestSemiBold.status, FontLoader.Ready)
            compare(_fonts._onestMedium.status, FontLoader.Ready)
        }
    }
}
