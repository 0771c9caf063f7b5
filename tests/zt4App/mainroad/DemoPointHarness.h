#pragma once

// What the window tests share: the demo back office and the bar's register on
// a thread of their own, the command line the entry would get, and the wait
// for the point's users and registers.
#include "AppStart.h"
#include "BackofficeStandin.h"
#include "DemoPoint.h"
#include "KassatkaStandin.h"
#include "QmlAppCore.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/api/TerminalFingerprint.h"
#include "services/env/ENVService.h"
#include "support/ClosedPort.h"
#include "zt4App/FingerTap.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QStringList>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace DemoPointHarness {

// The back office's port of this run, chosen before the application reads its command line.
inline quint16 &port()
{
    static quint16 chosen = 0;
    return chosen;
}

// The socket that holds port() from its choice until the back office listens on it: closed at
// once, the port could be given to any other socket of the machine meanwhile (the suite's other
// tests bind and connect all the time), and the office's listen would fail.
inline int &heldPortSocket()
{
    static int fd = -1;
    return fd;
}

// Chooses port() on 127.0.0.1 and keeps it bound.
inline void holdLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port() = ntohs(address.sin_port);
    heldPortSocket() = fd;
}

// Lets port() go, just before the back office listens on it.
inline void releaseLocalPort()
{
    if (heldPortSocket() >= 0)
        ::close(heldPortSocket());
    heldPortSocket() = -1;
}

// Runs the test class T as the entry runs the terminal: the demo point's command line (simulated
// registers, the back office at port()), the Basic style and the interface font. The core's call
// traces are left out of the output, so a failure's messages and a crash's stack show; test
// functions and data rows given on the command line still select.
// The entry's command line on the demo point (simulated registers, the back office at port()),
// held for the application's life.
struct DemoCommandLine
{
    QList<QByteArray> arguments;
    std::vector<char *> pointers;
    int count = 0;

    explicit DemoCommandLine(const char *program)
        : arguments{QByteArray(program), "--demo-registers", "--host", "127.0.0.1:" + QByteArray::number(port()),
                    "--use-http"}
    {
        for (QByteArray &argument : arguments)
            pointers.push_back(argument.data());
        count = int(pointers.size());
    }
};

// The Basic style, the entry's identity and the interface font.
inline void styleAsEntry(QApplication &app)
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppStart::setIdentity(app);
    AppStart::setVersion(app);
    AppStart::useInterfaceFont(app);
}

template <typename T>
int run(int argc, char *argv[])
{
    holdLocalPort();
    DemoCommandLine line(argc > 0 ? argv[0] : "test");
    QApplication app(line.count, line.pointers.data());
    styleAsEntry(app);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    T test;
    std::vector<char *> testArgs{line.pointers.front()};
    for (int i = 1; i < argc; ++i)
        testArgs.push_back(argv[i]);
    return QTest::qExec(&test, int(testArgs.size()), testArgs.data());
}

// The demo back office and the bar's Kassatka register, made, served and
// destroyed on a thread of their own, so the window's thread may wait freely.
class DemoOffice
{
public:
    ~DemoOffice() { stop(); }

    // Seeds the demo point; with holdAnswers the account's login waits for releaseHeld(). With
    // marking the point keeps the demo's marking entries, whose stand-ins the caller starts; with
    // integrator the demo's EGAIS and marking integrator entry, whose stand-in the caller starts.
    bool start(quint16 port, bool holdAnswers, bool marking = false, bool integrator = false)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        bool listening = false;
        QMetaObject::invokeMethod(
            &m_context,
            [this, port, holdAnswers, marking, integrator, &listening] {
                m_bar = new KassatkaStandin;
                m_office = new BackofficeStandin;
                if (port == DemoPointHarness::port())
                    releaseLocalPort();
                listening = m_bar->listen() && m_office->listen(port);
                // The point's broker and relay at ports nobody listens on, not the demo's: a demo running
                // beside would take the window's terminal into its point (an exchange more to catch up,
                // notices of a session taken). A test that wants a broker starts its own and names it.
                m_office->seedDemoPoint(m_bar->port(), TestSupport::closedPort(), QStringLiteral("standard"),
                                        TestSupport::closedPort());
                // The window's terminal, registered by its owner as the demo's run registers it.
                m_office->registerTerminal(TerminalFingerprint::ofDataFolder(), ENVService::defaultTerminalUuid());
                // No customer display application listens here: its failed connection would add a
                // notice to the ones these tests count.
                m_office->store().remove(QStringLiteral("order_screen_app"), QStringLiteral("uuid:") + DemoPoint::displayUuid);
                // Nor, unless the caller starts them, the marking operator and module: the point's marking
                // entries are off, so the demo adds none to reach.
                const QJsonObject off{{QStringLiteral("is_active"), false}};
                const QString entries = QString::fromUtf8(
                    QJsonDocument(QJsonObject{{QStringLiteral("1"), off}, {QStringLiteral("2"), off}})
                        .toJson(QJsonDocument::Compact));
                for (const char *key : {"markcode-online-config", "markcode-offline-config"}) {
                    if (!marking)
                        m_office->store().put(QStringLiteral("config"),
                                              {{QStringLiteral("key"), QString::fromLatin1(key)},
                                               {QStringLiteral("value"), entries},
                                               {QStringLiteral("updated_at"), m_office->now()}},
                                              m_office->now());
                }
                // Nor the integrator: the back office's entry, off for both legal entities, stands where the
                // demo would make its own.
                if (!integrator) {
                    const QJsonObject none{{QStringLiteral("is_egais_enabled"), false},
                                           {QStringLiteral("is_marking_enabled"), false}};
                    m_office->store().put(
                        QStringLiteral("config"),
                        {{QStringLiteral("key"), QStringLiteral("docsinbox-config")},
                         {QStringLiteral("value"), QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("1"), none},
                                                                                               {QStringLiteral("2"), none}})
                                                                         .toJson(QJsonDocument::Compact))},
                         {QStringLiteral("updated_at"), m_office->now()}},
                        m_office->now());
                }
                if (holdAnswers)
                    m_office->holdAnswers();
            },
            Qt::BlockingQueuedConnection);
        return listening;
    }

    // Scripts the back office on its own thread (its failNext, silenceNext and the like).
    void script(const std::function<void(BackofficeStandin *)> &step)
    {
        QMetaObject::invokeMethod(&m_context, [this, &step] { step(m_office); }, Qt::BlockingQueuedConnection);
    }

    void releaseHeld()
    {
        QMetaObject::invokeMethod(&m_context, [this] { m_office->releaseHeld(); }, Qt::BlockingQueuedConnection);
    }

    void stop()
    {
        if (!m_thread.isRunning())
            return;
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_context,
            [this, home] {
                delete m_office;
                delete m_bar;
                m_office = nullptr;
                m_bar = nullptr;
                m_context.moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

private:
    QThread m_thread;
    QObject m_context;
    BackofficeStandin *m_office = nullptr;
    KassatkaStandin *m_bar = nullptr;
};

// One exchange of the core's terminal with the back office, waited for.
inline bool exchangeOnce(QmlAppCore *core)
{
    const VoidFuture done = core->syncDBService()->update();
    return QTest::qWaitFor([&done] { return done.isFinished(); }, 30000);
}

// The key the back office binds to the core's terminal; empty when none.
inline QString boundKey(DemoOffice &office, QmlAppCore *core)
{
    const QString name = QStringLiteral("key:terminal_key:") + core->env()->terminalUuid.value();
    QString key;
    office.script([&](BackofficeStandin *backOffice) {
        if (const auto row = backOffice->store().row(QStringLiteral("config"), name))
            key = row->value(QStringLiteral("value")).toString();
    });
    return key;
}

// Another key bound to the core's terminal in place of its own, as when someone who held its token
// carried one first.
inline bool bindOtherKey(DemoOffice &office, QmlAppCore *core, const QString &key)
{
    const QString uuid = core->env()->terminalUuid.value();
    office.script([&](BackofficeStandin *backOffice) {
        backOffice->store().put(QStringLiteral("config"),
                                {{QStringLiteral("key"), QStringLiteral("terminal_key:") + uuid}, {QStringLiteral("value"), key}},
                                backOffice->now());
    });
    return true;
}

// The owner retires the core's terminal, which takes everything it was given.
inline bool retire(DemoOffice &office, QmlAppCore *core)
{
    const QString uuid = core->env()->terminalUuid.value();
    bool retired = false;
    office.script([&](BackofficeStandin *backOffice) { retired = backOffice->retireKey(uuid); });
    return retired;
}

// The owner registers the core's device anew, with a new fingerprint, as a replacement device is
// registered: the data folder's secret is made anew, so the window's later starts are it too.
inline void registerAnew(DemoOffice &office, QmlAppCore *core)
{
    const QString uuid = core->env()->terminalUuid.value();
    QFile::remove(QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                      .filePath(TerminalFingerprint::fileName));
    const QString fingerprint = TerminalFingerprint::ofDataFolder();
    office.script([&](BackofficeStandin *backOffice) { backOffice->registerTerminal(fingerprint, uuid); });
    core->api()->setFingerprint(fingerprint);
}

// Both: the terminal retired and its device registered anew; its tokens went with the retirement,
// so it asks anew with its new fingerprint.
inline bool retireKey(DemoOffice &office, QmlAppCore *core)
{
    const bool retired = retire(office, core);
    registerAnew(office, core);
    core->api()->setAccessToken(QString());
    return retired;
}

// The core and the window as the entry makes them: the core opens its database once the window
// has shown its first frame; the core outlives the engine, as there. The portrait window is
// loaded by its own address, with the same context.
inline QmlAppCore *loadMain(QQmlApplicationEngine *engine,
                            const QString &window = QStringLiteral("qrc:/zt4App/Main.qml"))
{
    auto *core = new QmlAppCore(engine, AppCore::Start::Later, qApp);
    engine->rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->load(QUrl(window));
    return core;
}

// The window hidden first, so the items give up their pointer grabs while all of them still
// exist (torn down with a grab held, Qt may read a deleted one); then the engine, the core and
// the back office.
inline void tearDown(std::unique_ptr<QQmlApplicationEngine> &engine, QmlAppCore *&core, DemoOffice &office)
{
    if (engine) {
        for (QObject *root : engine->rootObjects()) {
            if (auto *window = qobject_cast<QQuickWindow *>(root))
                window->hide();
        }
        QCoreApplication::processEvents();
    }
    engine.reset();
    delete core;
    core = nullptr;
    office.stop();
}

// Two frames the window drew from now on, each asked for: what was changed before (a theme) is on
// the screen.
[[nodiscard]] inline bool framesDrawn(QQuickWindow *window, int timeout = 30000)
{
    for (int frame = 0; frame < 2; ++frame) {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        if (!swapped.wait(timeout))
            return false;
    }
    return true;
}

// The window in both themes, each set by setTheme, into the build's screenshots/ as
// <name>-dark.png and <name>-light.png, for a person to look at; the dark theme is left on.
inline void grabInBothThemes(QQuickWindow *window, const std::function<void(const QString &)> &setTheme,
                             const QString &name)
{
    if (!window)
        return;
    for (const QString &theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        setTheme(theme);
        if (!framesDrawn(window))
            qWarning() << "no frame drawn in the theme" << theme;
        window->grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/") + name
                                  + QLatin1Char('-') + theme + QStringLiteral(".png"));
    }
    setTheme(QStringLiteral("dark"));
}

// The same, the theme set as the settings page sets it.
inline void grabInBothThemes(QObject *root, QmlAppCore *core, const QString &name)
{
    grabInBothThemes(qobject_cast<QQuickWindow *>(root), [core](const QString &theme) { core->settingsPage()->setTheme(theme); },
                     name);
}

// The object name of the page the window's stack shows.
inline QString currentPage(QObject *root)
{
    QObject *stack = root ? root->findChild<QObject *>(QStringLiteral("stackView")) : nullptr;
    if (!stack) {
        // Main shows its login page before it makes its page stack.
        auto *login = root ? root->findChild<QQuickItem *>(QStringLiteral("authpage")) : nullptr;
        return login && login->isVisible() ? login->objectName() : QString();
    }
    auto *current = stack->property("currentItem").value<QQuickItem *>();
    return current ? current->objectName() : QString();
}

// A tap at the item's centre, as a finger gives it; a hidden or disabled item takes none.
[[nodiscard]] inline bool tapCentre(QQuickWindow *window, QQuickItem *target)
{
    if (!window || !target || !target->isVisible() || !target->isEnabled())
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

// The exchange's users and the registers of its legal entities come a moment
// after the PIN page shows; a person takes longer to type a PIN.
inline bool pointReady(QmlAppCore *core)
{
    AppEnv *env = core->env();
    if (env->userModel.rowCount() == 0 || env->legalEntityModel.rowCount() == 0)
        return false;
    for (int row = 0; row < env->legalEntityModel.rowCount(); ++row) {
        if (!core->kktService()->kktByLegalEntity(env->legalEntityModel.at(row).id))
            return false;
    }
    return true;
}

// Where a test of a later page starts: the core ready, the exchange let go (the offline time-out),
// the window on its PIN page with its pages built, and the point's users and registers in.
[[nodiscard]] inline bool atPinPage(QObject *root, QmlAppCore *core)
{
    if (!root || !core || !QTest::qWaitFor([core] { return core->isReady(); }, 30000))
        return false;
    Q_EMIT core->syncDBService()->timeout(600000);
    return QTest::qWaitFor([root] { return currentPage(root) == QLatin1String("blockpage"); }, 60000)
        && QTest::qWaitFor([root] { return root->property("pagesReady").toBool(); }, 30000)
        && QTest::qWaitFor([core] { return pointReady(core); }, 30000);
}

// The first shown item under `scope` that matches, looking through the items as drawn:
// delegates of views and repeaters are found where a finger would find them.
inline QQuickItem *shown(QQuickItem *scope, const std::function<bool(QQuickItem *)> &match)
{
    if (!scope || !scope->isVisible())
        return nullptr;
    if (match(scope))
        return scope;
    const QList<QQuickItem *> children = scope->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = shown(child, match))
            return found;
    }
    return nullptr;
}

inline QQuickItem *shown(QQuickItem *scope, const QString &name)
{
    return shown(scope, [&name](QQuickItem *candidate) { return candidate->objectName() == name; });
}

// The window on the point's PIN page, the exchange done: the administrator signs in and opens the
// shift with the cash offered, and the window's notice of it is accepted, so the orders page
// shows. False when a step does not come within 30 s.
inline bool openShiftAsAdministrator(QObject *root, QmlAppCore *core)
{
    const auto item = [root](const QString &name) { return root->findChild<QObject *>(name); };
    const auto on = [root](const QString &page) {
        return QTest::qWaitFor([&] { return currentPage(root) == page; }, 30000);
    };
    QMetaObject::invokeMethod(item(QStringLiteral("blockpage")), "signIn", Q_ARG(QVariant, DemoPoint::administratorPin));
    if (!on(QStringLiteral("shiftpage")))
        return false;
    QMetaObject::invokeMethod(core, "runAction", Q_ARG(QString, QStringLiteral("open_shift")), Q_ARG(QJsonObject, QJsonObject()));
    QObject *cash = item(QStringLiteral("shiftpage.cashBalanceDialog"));
    if (!cash || !QTest::qWaitFor([cash] { return cash->property("opened").toBool(); }, 30000))
        return false;
    QMetaObject::invokeMethod(cash, "acceptClicked");
    if (!on(QStringLiteral("orderpage")))
        return false;
    // The opening is told in the window's status dialog, over everything until accepted.
    QObject *told = item(QStringLiteral("main.status_dialog"));
    if (!told || !QTest::qWaitFor([told] { return told->property("opened").toBool(); }, 30000))
        return false;
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (!tapCentre(window, shown(told->property("contentItem").value<QQuickItem *>(), QStringLiteral("statusdialog.accept_button"))))
        return false;
    return QTest::qWaitFor([told] { return !told->property("visible").toBool(); }, 30000);
}

// The finger's rules, shared with the tests that run without the demo point.
using FingerTap::pressTakerAt;
using FingerTap::readyToTap;
using FingerTap::tap;
using FingerTap::underFinger;

// A tap on the item find() shows, looked for again while a list remakes it before the finger comes
// down, as a person looks again: true once a press and a release went to a found item.
[[nodiscard]] inline bool tapFound(QQuickWindow *window, const std::function<QQuickItem *()> &find, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        QQuickItem *target = nullptr;
        if (!QTest::qWaitFor([&] { return (target = find()) != nullptr; }, int(deadline.remainingTime())))
            break;
        const QPointer<QQuickItem> kept(target);
        if (tap(window, target, int(std::max<qint64>(deadline.remainingTime(), 1))))
            return true;
        // Not remade, only out of reach the whole time: looking again shows nothing new.
        if (kept)
            return false;
    }
    qWarning("nothing found to tap");
    return false;
}

// The PIN on the lock page's keys, each once a finger can reach it.
[[nodiscard]] inline bool tapPin(QQuickWindow *window, const QString &pin, int timeout)
{
    auto *pad = window ? window->findChild<QQuickItem *>(QStringLiteral("blockpage.login_code")) : nullptr;
    for (const QChar digit : pin) {
        if (!tap(window, shown(pad, QStringLiteral("numpad.key") + digit), timeout))
            return false;
    }
    return true;
}

// The orders page's list shown from its tool bar, then the order's card unfolded by its arrow, as a
// finger does: the unfolded card, or null when a step does not come within the timeout.
inline QQuickItem *unfoldedOrderCard(QQuickWindow *window, QQuickItem *region, const QString &order, int timeout)
{
    if (!tap(window, shown(shown(region, QStringLiteral("orderwidget.toolbar")), QStringLiteral("toolbar.button0")), timeout))
        return nullptr;
    QQuickItem *list = shown(region, QStringLiteral("orderwidget.list"));
    QQuickItem *swipe = shown(region, QStringLiteral("orderwidget.swipe"));
    if (!list || !swipe || !QTest::qWaitFor([&] { return list->mapToItem(swipe, QPointF(0, 0)) == QPointF(0, 0); }, timeout))
        return nullptr;
    QQuickItem *card = nullptr;
    const bool listed = QTest::qWaitFor(
        [&] {
            return (card = shown(list, [&order](QQuickItem *candidate) {
                        return candidate->property("orderUuid").toString() == order && candidate->property("isCurrentItem").isValid();
                    }));
        },
        timeout);
    if (!listed || !tap(window, shown(card, QStringLiteral("order.arrowArea")), timeout))
        return nullptr;
    return QTest::qWaitFor([card] { return card->property("isCurrentItem").toBool(); }, timeout) ? card : nullptr;
}

// The page stack from the bottom, by the pages' object names (a page without one: its type's).
inline QStringList stackPages(QObject *stack)
{
    QStringList pages;
    const int depth = stack->property("depth").toInt();
    for (int i = 0; i < depth; ++i) {
        QQuickItem *page = nullptr;
        QMetaObject::invokeMethod(stack, "get", Q_RETURN_ARG(QQuickItem *, page), Q_ARG(int, i));
        if (!page)
            pages << QStringLiteral("?");
        else if (!page->objectName().isEmpty())
            pages << page->objectName();
        else
            pages << QString::fromLatin1(page->metaObject()->className()).section(QLatin1Char('_'), 0, 0).toLower();
    }
    return pages;
}

// The rows of a statement over a database file, on a connection of the test's own; a write
// stands in for a peer's.
inline QList<QVariantList> readDatabase(const QString &path, const QString &sql, bool write = false)
{
    QList<QVariantList> rows;
    const QString name = QStringLiteral("demopoint-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The terminal's own writers and checkpoints may hold the file a moment: the check waits
        // for them as SQLite lets it, instead of reading nothing.
        db.setConnectOptions(write ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000")
                                   : QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        bool open = db.open();
        if (!open && !write) {
            // A read-only connection cannot make the write-ahead log's shared memory when no other
            // connection holds it: the file opened for writing, never created, is read instead.
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=30000"));
            open = db.open();
        }
        if (open) {
            QSqlQuery query(db);
            if (query.exec(sql)) {
                while (query.next()) {
                    QVariantList row;
                    for (int i = 0; i < query.record().count(); ++i)
                        row.append(query.value(i));
                    rows.append(row);
                }
            } else {
                qWarning("the check's read failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            }
        } else {
            qWarning("the check cannot open %s: %s (%s)", qPrintable(path), qPrintable(db.lastError().text()),
                     qPrintable(db.lastError().nativeErrorCode()));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The same over the point's point.db, the window's.
inline QList<QVariantList> readPoint(const QString &sql, bool write = false)
{
    return readDatabase(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/point.db"), sql, write);
}

} // namespace DemoPointHarness
