import QtQuick
import QtQuick.Controls
import zt4App

// The kit's plain dialog: a card in the theme's colours under a dark dim layer. Its palette
// carries the theme to the title, the texts and the buttons it holds.
Dialog {
    id: _dialog

    palette.window: Theme.colorBackgroundPrimary
    palette.windowText: Theme.colorTextPrimary
    palette.text: Theme.colorTextPrimary
    palette.base: Theme.colorBackgroundSecondary
    palette.button: Theme.colorBackgroundSecondary
    palette.buttonText: Theme.colorTextPrimary
    palette.brightText: Theme.colorTextButton
    palette.highlight: Theme.colorBrand
    palette.highlightedText: Theme.colorTextButton
    palette.mid: Theme.colorBackgroundAdditive
    palette.dark: Theme.colorBrand
    palette.light: Theme.colorBackgroundBasic
    palette.placeholderText: Theme.colorTextSecondary

    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundPrimary
    }

    Overlay.modal: Rectangle {
        color: "#AA000000"
    }
}
