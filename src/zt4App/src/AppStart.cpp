#include "AppStart.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>

namespace AppStart {

namespace {

// The thread registering the faces, from beginInterfaceFont() to useInterfaceFont().
QThread *registering = nullptr;
// The thread loading the image format plugins, from beginImageFormats() to awaitImageFormats().
QThread *loadingFormats = nullptr;
// The window's component, compiled asynchronously from beginWindowLoad() to endWindowLoad().
QQmlComponent *windowLoad = nullptr;

void registerFaces()
{
    for (const char *weight : {"Regular", "Medium", "SemiBold", "Bold"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Onest/Onest-%1.ttf").arg(QLatin1String(weight)));
}

} // namespace

void beginInterfaceFont()
{
    // The font database may be used from any thread; each face takes a few milliseconds.
    if (registering)
        return;
    registering = QThread::create(registerFaces);
    registering->start();
}

void useInterfaceFont(QApplication &app)
{
    if (registering) {
        registering->wait();
        delete registering;
        registering = nullptr;
    } else {
        registerFaces();
    }
    QFont font = app.font();
    font.setFamily(QStringLiteral("Onest"));
    app.setFont(font);
}

void beginImageFormats()
{
    if (loadingFormats)
        return;
    // The plugins' loader is shared and locked; the GUI thread finds them loaded.
    loadingFormats = QThread::create([] { QImageReader::supportedImageFormats(); });
    loadingFormats->start();
}

void awaitImageFormats()
{
    if (!loadingFormats)
        return;
    loadingFormats->wait();
    delete loadingFormats;
    loadingFormats = nullptr;
}

void beginWindowLoad(QQmlEngine &engine, const QUrl &url)
{
    if (windowLoad)
        return;
    windowLoad = new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine);
}

void endWindowLoad()
{
    delete windowLoad;
    windowLoad = nullptr;
}

void setIdentity(QCoreApplication &app)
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
