import QtQuick
import QtQuick.Controls
import zt4App

// Waits for the first successful exchange; an offline terminal passes at once.
Rectangle {
    id: _loadingPage

    signal dbSynced
    // The support button shows only where the window answers it.
    property bool supportAvailable: false

    signal supportClicked

    color: Theme.colorBackgroundMain

    // Offline, or the first exchange already over: a restart's often ends within the login's own
    // answer, before the page shows, and the next one would come a whole exchange period later.
    StackView.onActivated: {
        const exchange = appCore.syncDBService ?? null
        if (!appCore.qmlEnv.isOnline || (exchange && exchange.firstSyncPending === false))
            _loadingPage.dbSynced()
    }

    // One that ends during the entry transition counts, the page being already visible; one that
    // ends while the page gives way to the next (it has passed) does not.
    Connections {
        target: appCore.syncDBService ?? null
        ignoreUnknownSignals: true

        function onSyncFinished() {
            if (_loadingPage.visible && _loadingPage.StackView.status !== StackView.Deactivating)
                _loadingPage.dbSynced()
        }
    }

    TextButton {
        objectName: "loadingpage.support"
        visible: _loadingPage.supportAvailable
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        type: "clear"
        size: "m"
        beforeIcon: "qrc:/icons/support-blue.svg"
        text: qsTr("Техническая поддержка")
        onClicked: _loadingPage.supportClicked()
    }

    Column {
        anchors.centerIn: parent
        spacing: DpiSettings.scaling(32)

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: DpiSettings.scaling(350)
            height: DpiSettings.scaling(70)
            fillMode: Image.PreserveAspectFit
            source: Theme.isDark ? "qrc:/icons/logo/zt-logo-text-dark.svg" : "qrc:/icons/logo/zt-logo-text-light.svg"
            sourceSize: Qt.size(width, height)
        }

        Item {
            width: 1
            height: DpiSettings.scaling(18)
        }

        ZTWaiter {
            anchors.horizontalCenter: parent.horizontalCenter
            width: DpiSettings.scaling(120)
            height: width
        }

        Text {
            objectName: "loadingpage.status"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("Пожалуйста ожидайте...%1").arg(appCore.authPage ? appCore.authPage.loadingStatus : "")
            color: Theme.colorStrokeLight
            font.pixelSize: 14
        }
    }
}
