pragma Singleton
import QtQuick

QtObject {
    id: _utils

    readonly property Component dialogComponent: Qt.createComponent(Qt.resolvedUrl("../UIKit/StatusDialog.qml"))
    // Dates are shown in Russian whatever the machine's locale is.
    readonly property var locale: Qt.locale("ru_RU")

    function formatMoney(money) {
        return moneyFormatter.formatMoney(money)
    }

    // Kopecks of roubles typed into a money field, "750,50" and "750.50" alike; -1 for what is no sum.
    function parseMoney(text) {
        return moneyFormatter.parseMoney(String(text))
    }

    function discountСalculation(total, discount) {
        return Math.floor((total / 100) * discount)
    }

    function capitalize(text) {
        if (!text)
            return text
        return text.charAt(0).toUpperCase() + text.slice(1)
    }

    function getMonthName(index) {
        const months = ["Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                        "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"]
        if (!Number.isInteger(index) || index < 0 || index > 11)
            return undefined
        return months[index]
    }

    // Every dish tile coming into view asks for its colour and initials: worked out by scanning, with no
    // arrays, regular expressions or callbacks made per call for the collector.
    function colorByText(value) {
        const text = String(value)
        let sum = 0
        for (let i = 0; i < text.length; ++i)
            sum += text.charCodeAt(i)
        const rest = sum % 3
        return rest === 0 ? "#009CF3" : rest === 1 ? "#F36E0E" : "#64CC64"
    }

    function signByUsername(firstName, lastName) {
        if (firstName === "")
            return lastName
        if (lastName === "")
            return firstName
        return firstName.charAt(0).toUpperCase() + lastName.charAt(0).toUpperCase()
    }

    function syntaxHighlight(json, isDark) {
        const dark = isDark === undefined ? true : isDark
        let text = typeof json === "string" ? json : JSON.stringify(json, undefined, 2)
        text = text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        const pattern = /("(\\u[a-zA-Z0-9]{4}|\\[^u]|[^\\"])*"(\s*:)?|\b(true|false|null)\b|-?\d+(?:\.\d*)?(?:[eE][+\-]?\d+)?)/g
        return text.replace(pattern, function (match) {
            let style
            if (/^"/.test(match)) {
                if (/:$/.test(match))
                    style = dark ? "color:#9cdcfe" : "color:#0499d4"
                else
                    style = dark ? "color:#ce9178" : "color:#d38c15"
            } else if (/true|false/.test(match)) {
                style = dark ? "color:#368cd6" : "color:#0000ff"
            } else if (/null/.test(match)) {
                style = "null"
            } else {
                style = dark ? "color:#b5cea8" : "color:#09869e"
            }
            return "<span style=\"" + style + "\">" + match + "</span>"
        })
    }

    function showDialog(parent, params, acceptFunction, rejectFunction) {
        const onReject = rejectFunction === null || rejectFunction === undefined ? function () {} : rejectFunction
        params.backgroundItem = parent
        const dialog = dialogComponent.createObject(parent, params)
        dialog.accepted.connect(acceptFunction)
        dialog.rejected.connect(onReject)
        dialog.accepted.connect(dialog.destroy)
        dialog.rejected.connect(dialog.destroy)
        dialog.open()
        return dialog
    }

    // A yes/no question of the core: green sign, "Отмена" and "Продолжить"; `answer` gets true or false.
    function showQuestion(parent, title, body, answer) {
        return showDialog(parent, {
                              "text": title === undefined || title === null ? "" : String(title),
                              "body": body === undefined || body === null ? "" : String(body),
                              "isError": false
                          }, function () { answer(true) }, function () { answer(false) })
    }

    function showErrorDialog(parent, title, message) {
        const dialog = dialogComponent.createObject(parent, {
            "text": title,
            "body": message === null || message === undefined ? "" : message,
            "visibleCancel": false,
            "backgroundItem": parent,
            "isError": true
        })
        dialog.accepted.connect(dialog.destroy)
        dialog.rejected.connect(dialog.destroy)
        dialog.open()
        return dialog
    }

    function showSuccessDialog(parent, title, message, callback) {
        const onAccept = callback === null || callback === undefined ? function () {} : callback
        const dialog = dialogComponent.createObject(parent, {
            "text": title,
            "body": message === null || message === undefined ? "" : message,
            "visibleCancel": false,
            "backgroundItem": parent,
            "isError": false
        })
        dialog.accepted.connect(onAccept)
        dialog.accepted.connect(dialog.destroy)
        dialog.rejected.connect(dialog.destroy)
        dialog.open()
        return dialog
    }

    function callback(item) {
        return function (err, body) {
            item.enabled = true
            if (err)
                showErrorDialog(item, err, body)
        }
    }

    function getFullname(lastName, firstName) {
        if (lastName !== "" && firstName !== "")
            return lastName + " " + firstName.charAt(0) + "."
        if (lastName !== "")
            return lastName
        if (firstName !== "")
            return firstName
        return qsTr("Гость")
    }

    // The first of these marks goes from a dish's name before its initials are taken.
    function isSignMark(code) {
        return code === 34 || code === 39 || code === 42 || code === 43 || code === 45 || code === 40 || code === 41
               || code === 0xab || code === 0xbb || code === 46
    }
    // What separates words: the script's white space.
    function isSignSpace(code) {
        return code === 32 || (code >= 9 && code <= 13) || code === 0xa0 || code === 0x1680
               || (code >= 0x2000 && code <= 0x200a) || code === 0x2028 || code === 0x2029 || code === 0x202f
               || code === 0x205f || code === 0x3000 || code === 0xfeff
    }
    // Short words and lone marks that never give an initial.
    function isSignSkipped(word) {
        switch (word) {
        case "С": case "И": case "НА": case "В": case "ПО": case "ДЛЯ": case "ИЗ": case "БЕЗ":
        case "\"": case "'": case "*": case "-": case ".": case "+":
            return true
        }
        return false
    }

    function signMenu(name) {
        let text = String(name)
        for (let i = 0; i < text.length; ++i) {
            if (isSignMark(text.charCodeAt(i))) {
                text = text.slice(0, i) + text.slice(i + 1)
                break
            }
        }
        text = text.toUpperCase()
        let first = ""
        let last = ""
        let words = 0
        let start = -1
        for (let i = 0; i <= text.length; ++i) {
            if (i < text.length && !isSignSpace(text.charCodeAt(i))) {
                if (start < 0)
                    start = i
                continue
            }
            if (start >= 0) {
                const word = text.slice(start, i)
                start = -1
                if (isSignSkipped(word))
                    continue
                if (words === 0)
                    first = word
                last = word
                ++words
            }
        }
        if (words === 0)
            return ""
        if (words === 1)
            return first.slice(0, 2)
        return first.charAt(0) + last.charAt(0)
    }

    function calculatePercentage(number, part) {
        return number === 0 ? 0 : part / number * 100
    }

    // The portrait order pages' title: the current order's number, none without an order.
    function orderTitle(number) {
        return number ? qsTr("Заказы #%1").arg(number) : qsTr("Заказы")
    }

    // The Russian plural of "персона" for a guest count: 1, 21 and 101 "персона"; 2 to 4, 22 to 24
    // "персоны"; 0, 5 to 20, 25 and 111 "персон".
    function personWord(count) {
        const whole = Math.abs(Math.trunc(Number(count) || 0))
        const last = whole % 10, lastTwo = whole % 100
        if (lastTwo >= 11 && lastTwo <= 14)
            return qsTr("персон")
        if (last === 1)
            return qsTr("персона")
        if (last >= 2 && last <= 4)
            return qsTr("персоны")
        return qsTr("персон")
    }

    // A number with the given decimals and a Russian decimal comma, whatever the locale; with
    // `trimmed` the trailing zeros and a bare comma go (0.250 gives 0,25, 10.000 gives 10).
    function formatDecimal(value, decimals, trimmed) {
        const fixed = (Number(value) || 0).toFixed(decimals)
        return (trimmed === true && decimals > 0 ? fixed.replace(/\.?0+$/, "") : fixed).replace(".", ",")
    }

    // A typed number read with a comma or a point as its decimal separator.
    function parseDecimal(text) {
        return Number(String(text).trim().replace(",", "."))
    }

    function formatDateFromTimestamp(timestamp, shortYear) {
        const date = new Date(timestamp)
        const day = String(date.getDate()).padStart(2, "0")
        const month = String(date.getMonth() + 1).padStart(2, "0")
        const year = String(date.getFullYear())
        return day + "." + month + "." + (shortYear === true ? year.slice(-2) : year)
    }

    // A date (a Date) in the given format, with Russian month names.
    function formatDateTime(date, format) {
        return date.toLocaleString(_utils.locale, format)
    }

    function ensureItemVisible(flickable, item, itemOffsetX) {
        if (!flickable || !item)
            return
        const left = item.x + (itemOffsetX ? itemOffsetX : 0)
        const right = left + item.width
        const viewLeft = flickable.contentX
        const viewRight = viewLeft + flickable.width
        if (left < viewLeft)
            flickable.contentX = left
        else if (right > viewRight)
            flickable.contentX = right - flickable.width
    }
}
