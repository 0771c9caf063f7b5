import QtQuick
import QtQuick.Layouts
import zt4App

// The portrait main page: the bottom bar over the hosted pages, one shown at a time. Only the bar
// changes the page; it opens on the settings page, behind the profile entry.
Rectangle {
    id: _mainPage

    property var navigationModel: [
        { "title": qsTr("Заказы"), "icon": "qrc:/icons/dish-gray.svg" },
        { "title": qsTr("Склад"), "icon": "qrc:/icons/storage-gray.svg" },
        { "title": qsTr("Общее"), "icon": "qrc:/icons/burger-gray.svg" }
    ]
    readonly property alias currentIndex: _pages.currentIndex
    // The hosted pages, once built (null before).
    readonly property alias ordersPage: _ordersLoader.item
    readonly property alias settingsPage: _settingsLoader.item
    readonly property alias shiftPage: _shiftLoader.item

    signal blockClicked
    // A hosted page asks for the language choice, which the window holds.
    signal selectLanguageClicked

    function showPage(index) {
        _pages.currentIndex = index
    }

    objectName: "mmainpage"
    color: Theme.colorBackgroundMain

    StackLayout {
        id: _pages

        objectName: "mmainpage.pages"
        anchors.fill: parent
        currentIndex: 3

        // Built once the core has read its database; each page finds its data through appCore.
        Loader {
            id: _ordersLoader

            objectName: "mmainpage.orders"
            active: appCore.ready === true
            source: "qrc:/zt4App/ZTUI/MPages/MOrdersPage.qml"
        }

        Item {
            objectName: "mmainpage.warehouse"
        }

        Item {
            objectName: "mmainpage.general"
        }

        Loader {
            id: _settingsLoader

            objectName: "mmainpage.settings"
            active: appCore.ready === true
            source: "qrc:/zt4App/ZTUI/MPages/MSettingsPage.qml"
        }

        // No bar entry leads here.
        Loader {
            id: _shiftLoader

            objectName: "mmainpage.shift"
            active: appCore.ready === true
            source: "qrc:/zt4App/ZTUI/MPages/MShiftPage.qml"
        }
    }

    Connections {
        target: _ordersLoader.item
        ignoreUnknownSignals: true

        function onBlockClicked() {
            _mainPage.blockClicked()
        }
    }

    Connections {
        target: _settingsLoader.item
        ignoreUnknownSignals: true

        function onLanguageClicked() {
            _mainPage.selectLanguageClicked()
        }
        function onSelectLanguageClicked() {
            _mainPage.selectLanguageClicked()
        }
    }

    Connections {
        target: _shiftLoader.item
        ignoreUnknownSignals: true

        function onBlockClicked() {
            _mainPage.blockClicked()
        }
        function onBackClicked() {
            _pages.currentIndex = 3
        }
    }

    // Drawn over the pages, which leave the bottom strip free for it.
    ZTNavigationBar {
        id: _bar

        objectName: "mmainpage.bar"
        x: DpiSettings.scaling(8)
        y: _mainPage.height - height - DpiSettings.scaling(8)
        z: 1
        width: _mainPage.width - DpiSettings.scaling(16)
        firstname: appCore.qmlEnv ? appCore.qmlEnv.userFirstname : ""
        lastname: appCore.qmlEnv ? appCore.qmlEnv.userLastname : ""
        model: _mainPage.navigationModel
        currentIndex: _pages.currentIndex

        onNavigationClicked: n => _pages.currentIndex = n
    }
}
