#include "AppStart.h"

#include <QApplication>

namespace AppStart {

void setIdentity(QApplication &app)
{
    app.setOrganizationName(QStringLiteral("Zentor"));
    app.setOrganizationDomain(QStringLiteral("zentor.ru"));
    app.setApplicationName(QStringLiteral("Zentor Terminal V4"));
}

void setVersion(QApplication &app)
{
    app.setApplicationVersion(QStringLiteral("4.5.0"));
    app.setProperty("VERSION_CODE", QStringLiteral("1189"));
}

void requestBluetoothPermission()
{
    // Qt 6.4 has no permission API and Linux grants Bluetooth through the system; nothing to ask.
}

} // namespace AppStart
