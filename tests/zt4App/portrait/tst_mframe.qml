import QtQuick
import QtTest
import Zt4Test
import zt4App
import "../delegates/Shots.js" as Shots

// The portrait page frame and its header row.
Item {
    id: _root

    width: 375
    height: 812

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Component {
        id: _pageWithButtons

        MBasePage {
            width: _root.width
            height: 300
            headerTitle: "Заказы"
            headerButtons: Row {
                width: 82
                height: 40
                spacing: 2
                Rectangle { objectName: "extra"; width: 40; height: 40; color: "red" }
                Rectangle { width: 40; height: 40; color: "blue" }
            }
            content: Rectangle {
                objectName: "body"
                anchors.fill: parent
                color: Theme.colorBackgroundSecondary
            }
        }
    }

    Component {
        id: _barePage

        MBasePage {
            width: _root.width
            height: 300
        }
    }

    Component {
        id: _bareHeader

        Item {
            width: _root.width
            height: 40

            MHeaderWidget {}
        }
    }

    Zt4TestCase {
        id: _case

        name: "MFrame"
        when: windowShown

        function child(item, name) {
            return findChild(item, name)
        }

        function test_layout_data() {
            return [
                { tag: "with buttons", component: _pageWithButtons, title: "Заказы", buttons: 82 },
                { tag: "bare page", component: _barePage, title: "", buttons: 0 },
            ]
        }

        function test_layout(data) {
            const page = createTemporaryObject(data.component, _root)
            verify(page)
            const header = child(page, "mbasepage.header")
            compare(header.x, 8)
            compare(header.width, _root.width - 16)
            compare(header.height, 40)
            compare(child(page, "mheaderwidget.title").text, data.title)
            const box = child(page, "mheaderwidget.title_box")
            // Without buttons the title box reaches the right edge of the header.
            const expected = data.buttons > 0 ? header.width - 40 - 2 - data.buttons - 2 : header.width - 40 - 2
            compare(box.width, expected)
            const area = child(page, "mbasepage.content")
            compare(area.y, 40)
            compare(area.height, page.height - 40)
            if (data.buttons > 0) {
                const body = child(page, "body")
                compare(body.parent, area)
                compare(body.height, page.height - 40)
                const extra = child(page, "extra")
                const at = extra.mapToItem(page, 0, 0)
                compare(at.x + data.buttons, header.x + header.width)
                Shots.grabBothThemes(_case, Theme, page, "MBasePage")
            }
        }

        function test_back() {
            const page = createTemporaryObject(_pageWithButtons, _root)
            let backs = 0
            page.backClicked.connect(() => ++backs)
            const button = child(page, "mheaderwidget.button_back")
            waitForRendering(page)
            mouseClick(button)
            compare(backs, 1)
        }

        function test_longTitleIsCut() {
            const page = createTemporaryObject(_barePage, _root, { headerTitle: "Очень длинное название страницы, которое не помещается в заголовок" })
            const title = child(page, "mheaderwidget.title")
            compare(title.width, 200)
            verify(title.truncated)
        }

        function test_bareHeaderShowsShifts() {
            const holder = createTemporaryObject(_bareHeader, _root)
            compare(child(holder, "mheaderwidget.title").text, "Смены")
            compare(holder.children[0].width, _root.width)
        }
    }
}
