import QtQuick
import zt4App

// The side bar of the settings, warehouse and finance pages and of the service menu: titled
// sections of entries. A tap highlights the entry and reports its action; the page loads the panel.
Rectangle {
    id: _widget

    property var model: []
    property string selected: ""

    signal clicked(string action)

    // Removes the highlight without reporting anything.
    function reset() {
        _sections.selectedAction = ""
    }

    width: DpiSettings.scaling(356)
    height: parent ? parent.height : 0
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Flickable {
        id: _flickable

        objectName: "settingswidget.flickable"
        x: DpiSettings.scaling(8)
        width: parent.width - DpiSettings.scaling(16)
        height: parent.height
        clip: true
        bottomMargin: DpiSettings.scaling(16)
        contentWidth: width
        contentHeight: _column.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight + bottomMargin > height

        Column {
            id: _column

            width: _flickable.width
            topPadding: DpiSettings.scaling(12)

            Repeater {
                id: _sections

                // Follows `selected` until the first tap or reset; then it is the side bar's own.
                property string selectedAction: _widget.selected

                model: _widget.model

                delegate: Column {
                    id: _section

                    required property var modelData

                    objectName: "settingswidget.section." + modelData.title
                    width: _column.width
                    visible: modelData.visible !== false

                    Item {
                        width: 1
                        height: DpiSettings.scaling(20)
                    }

                    Text {
                        objectName: "settingswidget.heading"
                        x: DpiSettings.scaling(12)
                        width: parent.width - x
                        height: DpiSettings.scaling(32)
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.colorTextPrimary
                        text: _section.modelData.title
                    }

                    Repeater {
                        model: _section.modelData.model

                        delegate: SettingDelegate {
                            required property var modelData

                            objectName: "settingswidget.entry." + modelData.action
                            width: _section.width
                            visible: modelData.visible === true
                            action: modelData.action
                            image: modelData.image
                            backgroundImageColor: modelData.backgroundImageColor
                            text: modelData.text
                            description: modelData.description === undefined ? "" : modelData.description
                            isLargeIcon: modelData.isLargeIcon === true
                            isSelected: modelData.action === _sections.selectedAction
                            onClicked: action => {
                                _sections.selectedAction = action
                                _widget.clicked(action)
                            }
                        }
                    }
                }
            }
        }
    }
}
