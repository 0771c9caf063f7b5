import QtQuick
import zt4App

// Frame of a portrait page: the header row on top, the page's body below it.
Item {
    id: _page

    property string headerTitle: ""
    property Item headerButtons: Item {}
    property Item content: Item {}

    signal backClicked()

    MHeaderWidget {
        id: _headerRow

        objectName: "mbasepage.header"
        x: DpiSettings.scaling(8)
        y: 0
        width: _page.width - DpiSettings.scaling(16)
        title: _page.headerTitle
        buttons: _page.headerButtons
        onBackClicked: _page.backClicked()
    }

    Item {
        id: _contentArea

        objectName: "mbasepage.content"
        y: DpiSettings.scaling(40)
        width: _page.width
        height: Math.max(0, _page.height - y)
        data: _page.content ? [_page.content] : []
    }
}
