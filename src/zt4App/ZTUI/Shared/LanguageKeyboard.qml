pragma Singleton
import QtQuick

// The on-screen keyboard's layouts. Russian is stored in upper case and English in lower case;
// the keyboard shows every key in the case of the moment.
QtObject {
    id: _languageKeyboard

    property string defaultCode: "ru-RU"
    // Language names are written in their own language and are not translated.
    readonly property var availbaleCodes: [
        { "title": "Русский", "code": "ru-RU" },
        { "title": "English", "code": "en-US" }
    ]
    readonly property var keyboards: ({
        "dig": [
            ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"],
            ["@", "#", "|", "_", "&", "-", "+", "(", ")", "/", "~"],
            ["*", "\"", "'", ":", ";", "!", "?", "=", "%"]
        ],
        "ru-RU": [
            ["Й", "Ц", "У", "К", "Е", "Н", "Г", "Ш", "Щ", "З", "Х", "Ъ"],
            ["Ф", "Ы", "В", "А", "П", "Р", "О", "Л", "Д", "Ж", "Э", "\\"],
            ["Я", "Ч", "С", "М", "И", "Т", "Ь", "Б", "Ю"]
        ],
        "en-US": [
            ["q", "w", "e", "r", "t", "y", "u", "i", "o", "p"],
            ["a", "s", "d", "f", "g", "h", "j", "k", "l", "\\"],
            ["z", "x", "c", "v", "b", "n", "m"]
        ]
    })
    readonly property var numpads: [
        ["1", "2", "3", "-"],
        ["4", "5", "6"],
        ["7", "8", "9"],
        [",", "0", "."]
    ]
}
