import QtQuick

// Registers the interface font with the application while the window is built.
// One static file per weight: every weight the interface uses comes from the family "Onest".
Item {
    id: _fonts

    readonly property string onest: _onest.name
    property FontLoader _onest: FontLoader { source: "qrc:/fonts/Onest/Onest-Regular.ttf" }
    property FontLoader _onestMedium: FontLoader { source: "qrc:/fonts/Onest/Onest-Medium.ttf" }
    property FontLoader _onestSemiBold: FontLoader { source: "qrc:/fonts/Onest/Onest-SemiBold.ttf" }
    property FontLoader _onestBold: FontLoader { source: "qrc:/fonts/Onest/Onest-Bold.ttf" }
}
