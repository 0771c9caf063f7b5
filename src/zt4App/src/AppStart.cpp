#include "AppStart.h"

#include "FontConfiguration.h"
#include "QmlAppCore.h"
#include "SingleApplication.h"
#include "core/UserMessage.h"
#include "pages/secretmenupage/ServiceMenuCode.h"
#include "services/api/TerminalFingerprint.h"
#include "services/crashdump/CrashDumpService.h"
#include "services/env/ENVService.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QTextLayout>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickStyle>
#include <QSettings>
#include <QThread>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace AppStart {

namespace {

// Two arenas past the start: the pool threads' work is short and mostly waits for the database and
// the network.
constexpr int kHeapArenas = 2;
// glibc fixes its limit on arenas the first time a thread finds none free, from M_ARENA_MAX if set,
// else from the processor count once more than M_ARENA_TEST arenas exist; until then every new
// thread gets an arena of its own. The start makes far fewer threads than this.
constexpr int kStartArenas = 64;
// malloc's own default, kept: left to itself malloc raises it to the largest block ever freed (the
// first exchange's answer), and from then on blocks that grow with the shift, such as a list's rows,
// come from the arenas, where each larger one leaves the space of the last behind.
constexpr int kMappedBlock = 128 * 1024;

// The thread taking the instance lock, from beginInstanceLock() to awaitInstanceLock().
QThread *locking = nullptr;
bool locked = false;
// The thread registering the faces, from beginInterfaceFont() to useInterfaceFont().
QThread *registering = nullptr;
// The window's component, compiled asynchronously from beginWindowLoad() to endWindowLoad().
QQmlComponent *windowLoad = nullptr;

void registerFaces()
{
    // Before the font database first reads the configuration.
    FontConfiguration::useOwn();
    for (const char *weight : {"Regular", "Medium", "SemiBold", "Bold"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Onest/Onest-%1.ttf").arg(QLatin1String(weight)));
    // The system's faces are listed on first use of the database; here, not on the GUI thread
    // while the window's compile waits for it.
    QFontDatabase::families();
}

// Waits for a thread begun here and lets it go; nothing to wait for without one.
void finish(QThread *&thread)
{
    if (!thread)
        return;
    thread->wait();
    delete thread;
    thread = nullptr;
}

} // namespace

void beginInstanceLock(SingleApplication &guard)
{
    if (locking)
        return;
    locked = false;
    locking = QThread::create([&guard] { locked = guard.check(); });
    locking->start();
}

bool awaitInstanceLock()
{
    finish(locking);
    return locked;
}

void abandonStart()
{
    finish(registering);
    endWindowLoad();
}

void beginInterfaceFont()
{
    // The font database may be used from any thread; each face takes a few milliseconds.
    if (registering)
        return;
    registering = QThread::create(registerFaces);
    registering->start();
}

void useInterfaceFont(QGuiApplication &app)
{
    if (registering)
        finish(registering);
    else
        registerFaces();
    QFont font = app.font();
    font.setFamily(QStringLiteral("Onest"));
    app.setFont(font);
}

void prepareLoginText(const QApplication &app)
{
    // The login page's texts in their sizes and weights, in pixels. Each engine is matched through
    // the font configuration and loads its shaping tables on first use, and each glyph is
    // rasterised on first use, once for each quarter of a pixel it may start at: laid out as the
    // page lays them out (design metrics) and drawn here at the four quarter-pixel offsets (a
    // centred text starts between pixels), on the GUI thread whose font cache and glyph caches the
    // page shares, they are ready when the window is built and drawn, while the window is still
    // compiling. Between them the loader's requests are answered, so the compile does not wait for
    // this. A text the page no longer shows only costs its drawing here.
    static constexpr struct
    {
        int pixelSize;
        QFont::Weight weight;
        const char *text;
    } kLoginText[] = {{16, QFont::Bold, "Введите данные для входа"},
                      {18, QFont::Bold, "Войти"},
                      {16, QFont::Normal, "Домен Русский"},
                      {16, QFont::Medium, ""},
                      {14, QFont::Normal, "Телефон поддержки"},
                      {14, QFont::Normal, "Версия приложения "},
                      {12, QFont::Normal, ""}};
    // The window's backing store is opaque: its texts use this glyph cache format.
    QImage scratch(512, 32, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    for (const auto &type : kLoginText) {
        answerWindowLoad();
        QFont font = app.font();
        font.setPixelSize(type.pixelSize);
        font.setWeight(type.weight);
        QString text = QString::fromUtf8(type.text);
        if (text.endsWith(QLatin1Char(' ')))
            text += QCoreApplication::applicationVersion();
        if (text.isEmpty()) {
            QFontMetricsF(font).horizontalAdvance(QStringLiteral("Вход"));
            continue;
        }
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const qreal offset : {0.0, 0.25, 0.5, 0.75})
            layout.draw(&painter, QPointF(offset, 0));
    }
    answerWindowLoad();
}

void loadImageFormats()
{
    // The first picture lists every image format, loading each format's plugin (several
    // milliseconds). Here the GUI thread waits for the window's compile anyway; on a thread of its
    // own from the start, the plugins' loading held the dynamic loader's lock while the engine made
    // its loader thread, and took the processor from the engine and the compile on a small machine.
    answerWindowLoad();
    QImageReader::supportedImageFormats();
    answerWindowLoad();
}

void beginWindowLoad(QQmlApplicationEngine &engine, const QUrl &url)
{
    if (windowLoad)
        return;
    // The application engine sets itself up on its first load (Qt's translations, Qt.quit(), a
    // file selector among its URL interceptors). The window's file compiles on the loader thread,
    // which reads the interceptors as it goes, so that first load is made here, of an empty
    // object, and the interceptors are settled before the compile starts.
    engine.loadData(QByteArrayLiteral("import QtQml\nQtObject {}"));
    qDeleteAll(engine.rootObjects());
    // The file selector looks for "+selector" variants of every file and picture the engine loads;
    // the interface has none.
    const auto interceptors = engine.urlInterceptors();
    for (QQmlAbstractUrlInterceptor *interceptor : interceptors)
        engine.removeUrlInterceptor(interceptor);
    QmlAppCore::prepareEngine(engine);
    windowLoad = new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine);
}

void answerWindowLoad()
{
    // The loader thread has the GUI thread initialise each imported module's plugin and waits
    // for it; the requests come as user events to an object of the loader's.
    if (windowLoad)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
}

void endWindowLoad()
{
    delete windowLoad;
    windowLoad = nullptr;
}

void prepareHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_TEST, kStartArenas);
    mallopt(M_MMAP_THRESHOLD, kMappedBlock);
#endif
}

void limitHeapArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kHeapArenas);
#endif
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

namespace {
bool asks(int argc, char *argv[], const char *option)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

// `--enrollment FILE [--uuid UUID]`: the device's registration line added to FILE, for its owner
// to hand to the back office; the terminal uuid is the one the terminal would start under.
int writeEnrollment(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--enrollment"));
    const qsizetype uuidAt = arguments.lastIndexOf(QStringLiteral("--uuid"));
    const QString uuid = uuidAt > 0 && uuidAt + 1 < arguments.size() ? arguments.at(uuidAt + 1)
                                                                      : ENVService::defaultTerminalUuid();
    if (at + 1 >= arguments.size() || !TerminalFingerprint::writeEnrollment(arguments.at(at + 1), uuid)) {
        qWarning("zt4App: --enrollment needs a file it can write");
        return 2;
    }
    return 0;
}
} // namespace

int runTerminal(int &argc, char *argv[], const char *windowUrl, const Started &started)
{
    prepareHeap();
    CrashDumpService::installHandler();
    // Today's service-menu code, printed without a window: also beside a running
    // terminal, which holds the instance lock.
    if (asks(argc, argv, "--service-code")) {
        QCoreApplication app(argc, argv);
        setIdentity(app);
        return ServiceMenuCode::printFromArguments(app.arguments(), QSettings());
    }
    if (asks(argc, argv, "--enrollment")) {
        QCoreApplication app(argc, argv);
        setIdentity(app);
        return writeEnrollment(app.arguments());
    }
    QApplication app(argc, argv);
    // The kit draws every control itself; the Basic style gives it plain templates on every platform.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    setIdentity(app);

    SingleApplication guard;
    beginInstanceLock(guard);
    beginInterfaceFont();

    int code = 0;
    {
        // The core goes after the engine, while the application and the thread pool it hands work
        // to are still there (the application deletes its pool before its children), once the work
        // under way has ended: what its going asks of the pool finds one.
        std::unique_ptr<QmlAppCore> coreOwner;
        const struct PoolDrained
        {
            ~PoolDrained() { QThreadPool::globalInstance()->waitForDone(); }
        } drained;
        // The engine and the window's compile touch nothing in the data folder, so they start while
        // the lock is taken; nothing that reads or writes the folder comes before it is held.
        QQmlApplicationEngine engine;
        // The module sits at qrc:/zt4App; the kit's files import it by name.
        engine.addImportPath(QStringLiteral("qrc:/"));
        const QUrl window(QString::fromLatin1(windowUrl));
        beginWindowLoad(engine, window);
        if (!awaitInstanceLock()) {
            abandonStart();
            UserMessage::critical(QObject::tr("Ошибка"), guard.failureText());
            return 1;
        }
        setVersion(app);
        // The core opens its database once the login page has shown its first frame.
        coreOwner = std::make_unique<QmlAppCore>(&engine, AppCore::Start::Later);
        QmlAppCore *core = coreOwner.get();
        if (QObject *filter = core->remoteEventFilter())
            app.installEventFilter(filter);
        QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(-1); },
            Qt::QueuedConnection);
        // The failing service has already told the user; nothing can run without it.
        QObject::connect(core, &QmlAppCore::startFailed, &app, [] { QCoreApplication::exit(1); });
        answerWindowLoad();
        useInterfaceFont(app);
        prepareLoginText(app);
        loadImageFormats();
        engine.rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
        engine.load(window);
        endWindowLoad();
        limitHeapArenas();
        requestBluetoothPermission();
        if (started)
            started(app, engine, core);
        code = app.exec();
    }
    return code;
}

} // namespace AppStart
