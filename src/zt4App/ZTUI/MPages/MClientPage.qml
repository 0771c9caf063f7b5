import QtQuick
import QtQuick.Controls
import zt4App

// The portrait guest screens: the list, one guest's information and the form for a new guest.
MBasePage {
    id: _page

    signal backPageClicked()

    headerTitle: qsTr("Гости")
    // Sized by the screen, not by what it shows: the header hides a row that has no width.
    headerButtons: Row {
        width: _screens.currentIndex === 0 ? DpiSettings.scaling(40) : 0
        height: DpiSettings.scaling(40)

        ImageButton {
            objectName: "mclientpage.search"
            size: "s"
            radius: DpiSettings.scaling(12)
            visible: _screens.currentIndex === 0
            source: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
            onClicked: {
                _search.isOpen = true
                _search.textField.forceActiveFocus()
            }
        }
    }
    onBackClicked: {
        if (_screens.currentIndex === 0)
            backPageClicked()
        _screens.currentIndex = 0
    }

    // No guest list is bound yet, so the search narrows nothing.
    ZTTextInput {
        id: _search

        property bool isOpen: false

        objectName: "mclientpage.searchField"
        x: _page.width - DpiSettings.scaling(8) - width
        z: 1
        width: isOpen ? _page.width - DpiSettings.scaling(16) : 0
        visible: isOpen || width > 0
        fieldHeight: DpiSettings.scaling(40)
        beforeIcon: Theme.isDark ? "qrc:/icons/search-white.svg" : "qrc:/icons/search-dark.svg"
        afterIcon: "qrc:/icons/closes-gray.svg"
        onTextChanged: console.debug("search")
        onAfterIconClicked: isOpen = false

        Behavior on width {
            NumberAnimation { duration: 150 }
        }
    }

    content: Item {
        id: _body

        anchors.fill: parent

        SwipeView {
            id: _screens

            objectName: "mclientpage.screens"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(16)
            width: _body.width - DpiSettings.scaling(16)
            // Within the page: the host keeps the strip below it for its navigation bar.
            height: Math.max(0, _body.height - y)
            spacing: DpiSettings.scaling(8)
            clip: true
            interactive: false

            MClientView {
                objectName: "mclientpage.list"
                onInfoClientClicked: user => {
                    _info.model = user
                    _screens.currentIndex = 1
                }
                onCreateClientClicked: _screens.currentIndex = 2
            }

            MInfoClientView {
                id: _info

                objectName: "mclientpage.info"
                onSelectClicked: _page.backPageClicked()
                onEditClicked: _screens.currentIndex = 2
            }

            MCreateClientView {
                objectName: "mclientpage.form"
                phoneCodeModel: appCore.clientPage ? appCore.clientPage.phoneCountries : []
            }
        }
    }
}
