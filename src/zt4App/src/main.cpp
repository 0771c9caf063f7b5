#include "AppStart.h"
#include "QmlAppCore.h"
#include "SingleApplication.h"
#include "core/UserMessage.h"
#include "pages/secretmenupage/ServiceMenuCode.h"
#include "services/crashdump/CrashDumpService.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QSettings>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {
// The window the entry loads; a portrait build gets the phone-shaped one, with the same context.
#ifdef ZT4_PORTRAIT
constexpr auto kMainWindow = "qrc:/zt4App/MMain.qml";
#else
constexpr auto kMainWindow = "qrc:/zt4App/Main.qml";
#endif

bool asksServiceCode(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--service-code") == 0)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    AppStart::limitHeapArenas();
    CrashDumpService::installHandler();
    // Today's service-menu code, printed without a window: also beside a running
    // terminal, which holds the instance lock.
    if (asksServiceCode(argc, argv)) {
        QCoreApplication app(argc, argv);
        AppStart::setIdentity(app);
        return ServiceMenuCode::printFromArguments(app.arguments(), QSettings());
    }
    QApplication app(argc, argv);
    // The kit draws every control itself; the Basic style gives it plain templates on every platform.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppStart::setIdentity(app);

    SingleApplication guard;
    AppStart::beginInstanceLock(guard);
    AppStart::beginInterfaceFont();
    AppStart::beginPlugins();

    int code = 0;
    {
        // The engine and the window's compile touch nothing in the data folder, so they start while
        // the lock is taken; nothing that reads or writes the folder comes before it is held.
        QQmlApplicationEngine engine;
        // The module sits at qrc:/zt4App; the kit's files import it by name.
        engine.addImportPath(QStringLiteral("qrc:/"));
        const QUrl window(QString::fromLatin1(kMainWindow));
        AppStart::beginWindowLoad(engine, window);
        if (!AppStart::awaitInstanceLock()) {
            AppStart::abandonStart();
            UserMessage::critical(QObject::tr("Ошибка"), guard.failureText());
            return 1;
        }
        AppStart::setVersion(app);
        // The core opens its database once the login page has shown its first frame.
        auto *core = new QmlAppCore(&engine, AppCore::Start::Later, &app);
        if (QObject *filter = core->remoteEventFilter())
            app.installEventFilter(filter);
        QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(-1); },
            Qt::QueuedConnection);
        // The failing service has already told the user; nothing can run without it.
        QObject::connect(core, &QmlAppCore::startFailed, &app, [] { QCoreApplication::exit(1); });
        AppStart::answerWindowLoad();
        AppStart::useInterfaceFont(app);
        AppStart::prepareLoginText(app);
        AppStart::awaitPlugins();
        engine.rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
        engine.load(window);
        AppStart::endWindowLoad();
        AppStart::requestBluetoothPermission();
        code = app.exec();
    }
    return code;
}
