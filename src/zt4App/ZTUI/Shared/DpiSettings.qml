pragma Singleton
import QtQuick

QtObject {
    id: _dpiSettings

    property double dpi: Qt.application.screens.length > 0 ? Qt.application.screens[0].pixelDensity * 25.4 : 96
    // Sizes are drawn as written, one device pixel each: the login page then shows its pictures
    // drawn ahead at those sizes (icons/drawn) instead of drawing them at start.
    readonly property bool unscaled: dpi < 120
                                     && (Qt.application.screens.length === 0 || Qt.application.screens[0].devicePixelRatio === 1)
    property int parentWidth: 0
    // Narrow windows trim fonts, paddings and side panels; 1024 still belongs to the narrowest band.
    property int fontScale: parentWidth <= 1024 ? 6 : parentWidth < 1140 ? 4 : parentWidth < 1280 ? 2 : 0
    property int paddingScale: parentWidth <= 1024 ? 12 : parentWidth < 1140 ? 8 : parentWidth < 1280 ? 4 : 0
    property int sideBarWidth: parentWidth <= 1024 ? 56 : parentWidth < 1140 ? 38 : parentWidth < 1280 ? 20 : 0

    function scaling(x: real): real {
        return dpi < 120 ? x : x * dpi / 160
    }

    // Narrow windows trim only the fonts asked for as scalable (sizes that never shrink are written
    // as they are); a reduction that would leave nothing is not applied. Typed, as the others: the
    // compiled bindings call them directly.
    function fontScaling(x: real, isScalable: bool): real {
        if (isScalable !== true)
            return x
        return x - fontScale > 0 ? x - fontScale : x
    }

    function paddingScaling(x: real): real {
        return x - paddingScale > 0 ? x - paddingScale : x
    }

    function sideBarScaling(x: real): real {
        return x - sideBarWidth > 0 ? x - sideBarWidth : x
    }
}
