import QtQuick

// Stands for the window's language page, which the settings page pushes by its address.
Rectangle {
    signal backClicked

    objectName: "host.languagepage"
    color: "transparent"
}
