import QtQuick
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

Item {
    id: _root

    width: 1100
    height: 700

    ListModel {
        id: _transactions

        ListElement { createdAtRole: 1765000000; firstNameRole: "Ольга"; lastNameRole: "Смирнова"; typeRole: "replenishment"; categoryNameRole: "Размен"; isFiscalRole: true; amountRole: 500000; commentRole: "<b>утро</b>"; legalNameRole: "ООО Ромашка" }
        ListElement { createdAtRole: 1765003600; firstNameRole: "Иван"; lastNameRole: "Петров"; typeRole: "expense"; categoryNameRole: "Хозтовары"; isFiscalRole: false; amountRole: 123456; commentRole: ""; legalNameRole: "" }
        ListElement { createdAtRole: 1765007200; firstNameRole: "Иван"; lastNameRole: "Петров"; typeRole: "refund"; categoryNameRole: ""; isFiscalRole: false; amountRole: 100; commentRole: "без категории"; legalNameRole: "" }
    }

    ListModel {
        id: _empty
    }

    Component {
        id: _headerComponent

        ShiftTransactionListHeader {}
    }

    ShiftTransactionListView {
        id: _view

        anchors.fill: parent
        currency: "₽"
        model: _transactions
    }

    Zt4TestCase {
        name: "ShiftTransactions"
        when: windowShown

        function screenshot(name, item) {
            // The runner sits in the build's tests folder.
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                grabImage(item).save(build + "/screenshots/" + name + "-" + theme + ".png")
            }
            Theme.theme = "dark"
        }

        function list() {
            return findChild(_view, "shifttransactionlist.list")
        }

        function row(index) {
            tryVerify(() => list().itemAtIndex(index) !== null, 30000)
            return list().itemAtIndex(index)
        }

        function report() {
            return findChild(_view, "shifttransactionlist.reportDialog")
        }

        function init() {
            _view.model = _transactions
            for (const name of ["totalReplenishment", "totalExpense", "totalFiscalExpense", "totalNonFiscalExpense",
                                "totalFiscalReplenishment", "totalNonFiscalReplenishment"])
                _view[name] = 0
        }

        function cleanup() {
            report().close()
            tryCompare(report(), "visible", false)
        }

        function test_rows() {
            compare(list().count, 3)
            compare(list().currentIndex, -1)
            const first = row(0)
            compare(first.date, Utils.formatDateTime(new Date(1765000000000), "dd MMM hh:mm"))
            compare(first.user, "Ольга Смирнова")
            compare(first.operation, "Приход")
            compare(row(1).operation, "Расход")
            // A type word the list does not know leaves the column empty.
            compare(row(2).operation, "")
            compare(first.comment, "<b>утро</b>")
        }

        // One row at most is expanded; its own arrow collapses it; a new model collapses all.
        function test_expansion() {
            row(0).arrowClicked()
            compare(list().currentIndex, 0)
            row(2).arrowClicked()
            compare(list().currentIndex, 2)
            compare(row(2).isCurrentItem, true)
            compare(row(0).isCurrentItem, false)
            row(2).arrowClicked()
            compare(list().currentIndex, -1)
            row(0).arrowClicked()
            screenshot("ShiftTransactionListView", _view)
            _view.model = _empty
            compare(list().currentIndex, -1)
            compare(list().count, 0)
        }

        function test_balances_data() {
            return [
                { tag: "empty shift", fr: 0, fe: 0, nr: 0, ne: 0 },
                { tag: "deposits ahead", fr: 500000, fe: 120050, nr: 30000, ne: 10000 },
                { tag: "withdrawals ahead", fr: 10000, fe: 250075, nr: 0, ne: 4000 }
            ]
        }

        // The report's groups and total follow the list's figures, a negative balance with its minus.
        function test_balances(data) {
            _view.totalFiscalReplenishment = data.fr
            _view.totalFiscalExpense = data.fe
            _view.totalNonFiscalReplenishment = data.nr
            _view.totalNonFiscalExpense = data.ne
            _view.totalReplenishment = data.fr + data.nr
            _view.totalExpense = data.fe + data.ne
            compare(findChild(_view, "shifttransactionlist.replenishment").value,
                    Utils.formatMoney(data.fr + data.nr) + " ₽")
            compare(findChild(_view, "shifttransactionlist.expense").value, Utils.formatMoney(data.fe + data.ne) + " ₽")

            mouseClick(findChild(_view, "shifttransactionlist.report"))
            const dialog = report()
            tryCompare(dialog, "opened", true)
            compare(dialog.fiscalTransactionsModel.map(r => r.amount), [data.fr, data.fe, data.fr - data.fe])
            compare(dialog.nonFiscalTransactionsModel.map(r => r.amount), [data.nr, data.ne, data.nr - data.ne])
            // The rows show each amount formatted once.
            const fiscal = findChild(dialog.contentItem, "shifttransactionreport.fiscal")
            tryVerify(() => fiscal.itemAtIndex(2) !== null, 30000)
            compare(findChild(fiscal.itemAtIndex(2), "report.amount").text, Utils.formatMoney(data.fr - data.fe))
            const total = data.fr + data.nr - data.fe - data.ne
            compare(findChild(dialog.contentItem, "shifttransactionreport.total").text, Utils.formatMoney(total))
            if (total < 0)
                verify(Utils.formatMoney(total).indexOf("-") >= 0 || Utils.formatMoney(total).indexOf("−") >= 0)
            if (data.tag === "withdrawals ahead")
                screenshot("ShiftTransactionReportDialog", _root)

            // Escape leaves it open; "ОК" closes it.
            keyClick(Qt.Key_Escape)
            compare(dialog.opened, true)
            mouseClick(findChild(dialog.contentItem, "shifttransactionreport.ok"))
            tryCompare(dialog, "visible", false)
        }

        function test_header() {
            const header = createTemporaryObject(_headerComponent, _root, { "width": 600 })
            verify(header)
            header.model = [{ "text": "a" }, { "text": "b", "alignment": "center" }, { "text": "c", "alignment": "right" },
                            { "text": "d", "alignment": "sideways" }]
            waitForRendering(header)
            Screenshots.grabBoth(this, header, "ShiftTransactionListHeader", Theme)
            const aligns = []
            for (let i = 0; i < header.children.length; ++i) {
                const label = header.children[i]
                if (label.horizontalAlignment !== undefined)
                    aligns.push(label.horizontalAlignment)
            }
            compare(aligns, [Text.AlignLeft, Text.AlignHCenter, Text.AlignRight, Text.AlignLeft])
        }
    }
}
