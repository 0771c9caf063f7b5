pragma Singleton
import QtQuick

QtObject {
    id: _theme

    // Each per-theme role follows the theme's name: a change applies them all at once. A name that is
    // neither leaves them unset.
    property string theme: "dark"
    readonly property bool isDark: theme === "dark"
    readonly property bool isLight: theme === "light"

    // Text
    property color colorTextPrimary: isDark ? "#FFFFFF" : isLight ? "#404040" : ""
    property color colorTextSecondary: isDark ? "#9DA4AE" : isLight ? "#404040" : ""
    property color colorTextDisable: isDark ? "#717171" : isLight ? "#9DA4AE" : ""
    property color colorTextButton: "#FFFFFF"
    property color colorTextDark: "#252525"
    property color colorTextCaption: "#9DA4AE"

    // Background
    property color colorBackgroundMain: isDark ? "#1D1D1D" : isLight ? "#F2F2F2" : ""
    property color colorBackgroundPrimary: isDark ? "#1D1D1D" : isLight ? "#FFFFFF" : ""
    property color colorBackgroundSecondary: isDark ? "#252525" : isLight ? "#F2F2F2" : ""
    property color colorBackgroundAdditive: isDark ? "#404040" : isLight ? "#EBEDF4" : ""
    property color colorBackgroundFieldComment: isDark ? "#1D1D1D" : isLight ? "#EBEDF4" : ""
    property color colorBackgroundCardPay: isDark ? "#353535" : isLight ? "#EBEDF4" : ""
    property color colorBackgroundBasic: isDark ? "#252525" : isLight ? "#FFFFFF" : ""
    property color colorBackgroundBurger: isDark ? "#404040" : isLight ? "#FFFFFF" : ""
    property color colorBackgroundLight: "#9DA4AE"

    // Icon
    property color colorIconPrimary: isDark ? "#FFFFFF" : isLight ? "#404040" : ""
    property color colorIconSecondary: "#9DA4AE"
    property color colorIconSubsidiary: isDark ? "#717171" : isLight ? "#9DA4AE" : ""
    property color colorIconButton: "#FFFFFF"
    property color colorIconDisable: "#717171"

    // Stroke, divider and selection
    property color colorDivider: isDark ? "#1D1D1D" : isLight ? "#EBEDF4" : ""
    property color colorStrokeDark: isDark ? "#404040" : isLight ? "#EBEDF4" : ""
    property color colorStrokeLight: "#9DA4AE"
    property color colorSelected: "#1A009CF3"

    // Hue scales
    property color colorBrand: "#009CF3"
    property color colorBrandDark: "#0579BA"
    property color colorBrandNeutral: "#35B6FF"
    property color colorBrandLight: "#8CD6FF"
    property color colorBrandLigher: "#CAECFF"
    property color colorBrandLightest: "#E3F5FF"

    property color colorGreen: "#64CC64"
    property color colorGreenDark: "#31AC31"
    property color colorGreenNeutral: "#7AD67A"
    property color colorGreenLight: "#BBECBB"
    property color colorGreenLigher: "#D8F5D8"
    property color colorGreenLightest: "#EFFCEF"

    property color colorRed: "#EC4D74"
    property color colorRedDark: "#B6002D"
    property color colorRedNeutral: "#E40038"
    property color colorRedLight: "#FF9DB6"
    property color colorRedLigher: "#FFE0E8"
    property color colorRedLightest: "#FFECF0"

    property color colorOrange: "#F36E0E"
    property color colorOrangeDark: "#C55300"
    property color colorOrangeNeutral: "#E05E00"
    property color colorOrangeLight: "#FF9B53"
    property color colorOrangeLigher: "#FAE3D2"
    property color colorOrangeLightest: "#FFEDDF"
}
