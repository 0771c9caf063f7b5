#include "AppStart.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace AppStart {

void useInterfaceFont(QApplication &app)
{
    for (const char *weight : {"Regular", "Medium", "SemiBold", "Bold"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Onest/Onest-%1.ttf").arg(QLatin1String(weight)));
    QFont font = app.font();
    font.setFamily(QStringLiteral("Onest"));
    app.setFont(font);
}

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
