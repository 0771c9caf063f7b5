pragma Singleton
import QtQuick

QtObject {
    id: _uiSettings

    property bool isEnabledEffects: false
    property bool visibleOrderTab: false
    property bool winterDesign: false
    // Address of the portrait sample dish's pictogram; none unless set.
    property string sampleDishIcon: ""
    // The window's pages under its dialogs, which a dialog's background blurs; set by the window.
    property Item contentItem: null
}
