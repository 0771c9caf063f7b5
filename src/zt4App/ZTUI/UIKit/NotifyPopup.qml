import QtQuick
import QtQuick.Controls
import zt4App

// Every notification of the run, newest first, with the count of those that
// came since the popup was last opened.
Popup {
    id: _notifyPopup

    property int notificationsCount: 0

    function addNotify(type, message) {
        _model.insert(0, _view.rowFor(type, message))
        _notifyPopup.notificationsCount += 1
    }

    function stringByType(type) {
        return _view.stringByType(type)
    }

    width: DpiSettings.scaling(356)
    height: parent ? parent.height - y - DpiSettings.scaling(12) : 0
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    closePolicy: Popup.CloseOnPressOutside
    background: Item {}

    onVisibleChanged: {
        if (visible)
            _notifyPopup.notificationsCount = 0
    }

    ListModel {
        id: _model
    }

    NotifyView {
        id: _view

        objectName: "notifypopup.list"
        y: DpiSettings.scaling(12)
        width: _notifyPopup.width
        height: _notifyPopup.height - DpiSettings.scaling(12)
        isShowAllNotifications: true
        model: _model
    }
}
