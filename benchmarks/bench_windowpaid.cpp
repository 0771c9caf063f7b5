// Memory over a day of paid orders through the path the window uses: the real window and its core
// on the demo point, the demo back office and the bar's register in a process of their own (so
// their store is not counted), a real mosquitto for the point's updater, the exchange running.
// Each order is taken as the pages take it: "create_order_clicked" on the orders page, two
// "create_receipt_item_clicked" (a tile's add button) on the menu page, "payment_clicked", the cash card chosen and the
// payment page's pay(), back to the orders page. After the first 200 orders come two stretches of
// as many orders each. In the first, a busy evening, each order follows the last at once, with no
// idle second: the resident memory and the heap in use are read after the first 200 orders and
// after each further 1 000, and the resident memory without the mapped files (whose clean pages the
// kernel drops and reads back as the machine needs) right after each order, as the terminal leaves
// it. In the second, a pause of the waiter's follows every 50th order, in which the terminal gives
// malloc's free pages back itself (IdleMemoryRelease), and the same reading is taken after it.
// Nothing is collected or trimmed by the benchmark. The growth per 1 000 is printed against its
// goal, with its peer: the same window left on the orders page for as long as the first stretch
// took, the exchange running (a minute at most, carried over to the same time), and the ratio.
// Goals: at most 5 MB more per 1 000 paid orders after the first 200, decided on malloc's blocks in
// use (in use and mapped on their own) over the first stretch; and at most as much more resident
// memory, judged on the slope through the readings after each order of the first stretch (one
// reading alone swings by a few megabytes with the time since the last trim); the slope through
// those after the pauses is printed beside it.
//
// Run by hand: ./bench_windowpaid [orders in each stretch after the first 200, default 500] [--leave]
// With --leave it ends at once after the first stretch, without the second, the peer or the teardown,
// so a heap profiler's "leaked" is what the day holds then (heaptrack_print --diff of two lengths
// shows the growth).
#include "BenchSupport.h"
#include "WindowDay.h"
#include "services/memory/IdleMemoryRelease.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QImage>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kFirst = 200;
constexpr int kStep = 1000;
constexpr double kGoalMbPerStep = 5.0;
constexpr int kPatience = 30000;
// In the second stretch a pause follows this many orders; the first's readings are shown as often.
constexpr int kPausedEvery = 50;


constexpr double kMb = 1024.0 * 1024.0;

struct TrimmedReading
{
    int order = 0;
    double mb = 0;
};

// The least-squares slope of the readings, in MB per order.
double slopeMbPerOrder(const QList<TrimmedReading> &readings)
{
    const double n = double(readings.size());
    if (n < 2)
        return 0;
    double sx = 0, sy = 0;
    for (const TrimmedReading &r : readings) {
        sx += r.order;
        sy += r.mb;
    }
    const double mx = sx / n, my = sy / n;
    double sxy = 0, sxx = 0;
    for (const TrimmedReading &r : readings) {
        sxy += (r.order - mx) * (r.mb - my);
        sxx += (r.order - mx) * (r.order - mx);
    }
    return sxx > 0 ? sxy / sxx : 0;
}
constexpr quint64 kArenaBound = 64ull * 1024 * 1024;

// One mapping of /proc/self/smaps: where it starts, its size and what of it is resident.
struct Mapping
{
    quint64 start = 0;
    quint64 size = 0;
    quint64 resident = 0;
    QByteArray name;
};

// The process's mappings by their start; the parts of one of malloc's further arenas (split by
// their protections) as one.
QMap<quint64, Mapping> mappings()
{
    QMap<quint64, Mapping> found;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return found;
    Mapping *last = nullptr;
    quint64 lastEnd = 0;
    Mapping *current = nullptr;
    // A file of /proc tells no size, so it is read to its end rather than up to it.
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    for (const QByteArray &whole : lines) {
        const QByteArray line = whole.trimmed();
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.at(0) != 'R' && !line.endsWith(" kB")) {
            const quint64 start = line.left(dash).toULongLong(nullptr, 16);
            const quint64 end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            const QList<QByteArray> fields = line.simplified().split(' ');
            const QByteArray name = fields.size() > 5 ? fields.mid(5).join(' ') : QByteArray();
            // Only an arena's own parts are joined: its heap is one 64 MB reservation at a 64 MB bound.
            const bool inArena = last && last->name.isEmpty() && name.isEmpty() && last->start % kArenaBound == 0
                && end <= last->start + kArenaBound;
            if (last && lastEnd == start && inArena) {
                last->size += end - start;
                current = last;
            } else {
                Mapping &mapping = found[start];
                mapping.start = start;
                mapping.size = end - start;
                mapping.name = name;
                current = &mapping;
                last = current;
            }
            lastEnd = end;
        } else if (current && line.startsWith("Rss:")) {
            current->resident += line.mid(4).trimmed().split(' ').value(0).toULongLong() * 1024;
        }
    }
    return found;
}

// Resident memory by kind: malloc's main heap, its further arenas (anonymous, at 64 MB bounds), the
// script engine's heap (its chunks are mapped from a memory file of its own), thread stacks and
// malloc's own large blocks among the other anonymous mappings, and the files mapped.
struct Breakdown
{
    double heap = 0;
    double arenas = 0;
    double script = 0;
    double anonymous = 0;
    double files = 0;
    int anonymousCount = 0;
};

Breakdown breakdown(const QMap<quint64, Mapping> &all)
{
    Breakdown parts;
    for (const Mapping &mapping : all) {
        const double mb = double(mapping.resident) / kMb;
        if (mapping.name == "[heap]")
            parts.heap += mb;
        else if (mapping.name.isEmpty() && mapping.start % kArenaBound == 0 && mapping.size == kArenaBound)
            parts.arenas += mb;
        else if (mapping.name.contains("JSGCHeap"))
            parts.script += mb;
        else if (mapping.name.isEmpty() || mapping.name.startsWith('['))
            parts.anonymous += mb, ++parts.anonymousCount;
        else
            parts.files += mb;
    }
    return parts;
}

// Each of malloc's arenas as malloc_info() tells it: what it holds from the system, and its free
// blocks (the small ones kept for reuse apart), in MB.
QByteArray arenasTold()
{
    char *text = nullptr;
    size_t length = 0;
    FILE *stream = open_memstream(&text, &length);
    if (!stream)
        return {};
    malloc_info(0, stream);
    std::fclose(stream);
    const QByteArray xml(text, qsizetype(length));
    std::free(text);
    const auto attribute = [](const QByteArray &tag, const char *name) {
        const QByteArray key = QByteArray(name) + "=\"";
        const qsizetype at = tag.indexOf(key);
        return at < 0 ? 0.0 : tag.mid(at + key.size(), tag.indexOf('"', at + key.size()) - at - key.size()).toDouble();
    };
    QByteArray told;
    for (qsizetype at = xml.indexOf("<heap nr="); at >= 0; at = xml.indexOf("<heap nr=", at + 1)) {
        const QByteArray heap = xml.mid(at, xml.indexOf("</heap>", at) - at);
        const auto tag = [&](const char *start) {
            const qsizetype from = heap.indexOf(start);
            return from < 0 ? QByteArray() : heap.mid(from, heap.indexOf("/>", from) - from);
        };
        const QByteArray fast = tag("<total type=\"fast\"");
        const QByteArray rest = tag("<total type=\"rest\"");
        told += QStringLiteral("#%1 holds %2, free %3 in %4 blocks (%5 small kept); ")
                    .arg(int(attribute(heap.left(heap.indexOf('>')), "nr")))
                    .arg(attribute(tag("<system type=\"current\""), "size") / kMb, 0, 'f', 1)
                    .arg((attribute(fast, "size") + attribute(rest, "size")) / kMb, 0, 'f', 1)
                    .arg(int(attribute(fast, "count") + attribute(rest, "count")))
                    .arg(attribute(fast, "size") / kMb, 0, 'f', 2)
                    .toUtf8();
    }
    return told.chopped(std::min<qsizetype>(told.size(), 2));
}

// The highest resident memory of the process so far, in MB.
double highestResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Resident memory without the mapped files, in MB: the kernel drops and reads back a library's or
// a font's clean pages as the whole machine needs, so they swing by megabytes with what other
// processes do; what the day holds is anonymous (malloc's, stacks) or shared (the script heap).
double ownResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    double kb = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:") || line.startsWith("RssShmem:"))
            kb += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
    }
    return kb / 1024.0;
}

// The process's threads and its open descriptors on the point's and the log's databases.
void countOpen(int *threads, int *pointFiles, int *logFiles)
{
    *threads = int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    *pointFiles = 0;
    *logFiles = 0;
    const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System);
    for (const QFileInfo &fd : fds) {
        const QString target = fd.symLinkTarget();
        if (target.endsWith(QLatin1String("/point.db")))
            ++*pointFiles;
        else if (target.endsWith(QLatin1String("/logs.db")))
            ++*logFiles;
    }
}

// Prints where the resident memory is, and the mappings that grew most since `since`.
void printBreakdown(const QMap<quint64, Mapping> &now, const QMap<quint64, Mapping> &since)
{
    const Breakdown parts = breakdown(now);
    const struct mallinfo2 info = mallinfo2();
    sqlite3_int64 pageCache = 0;
    sqlite3_int64 highest = 0;
    sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &pageCache, &highest, 0);
    // SQLite's highest since the last breakdown: a statement's sorting and its results come and go between marks.
    sqlite3_int64 sqliteNow = 0;
    sqlite3_int64 sqliteHighest = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &sqliteNow, &sqliteHighest, 1);
    int threads = 0;
    int pointFiles = 0;
    int logFiles = 0;
    countOpen(&threads, &pointFiles, &logFiles);
    std::printf("      resident: [heap] %.1f, further arenas %.1f, script heap %.1f, other anonymous %.1f (%d mappings), "
                "files %.1f MB\n",
                parts.heap, parts.arenas, parts.script, parts.anonymous, parts.anonymousCount, parts.files);
    std::printf("      malloc: held %.1f (arenas %.1f, own mappings %.1f), in use %.1f, free inside %.1f MB; "
                "sqlite: %.1f MB (page cache %.1f, highest since the last breakdown %.1f)\n",
                double(info.arena + info.hblkhd) / kMb, double(info.arena) / kMb, double(info.hblkhd) / kMb,
                double(info.uordblks + info.hblkhd) / kMb, double(info.fordblks) / kMb,
                double(sqlite3_memory_used()) / kMb, double(pageCache) / kMb, double(sqliteHighest) / kMb);
    std::printf("      malloc's arenas, MB: %s\n", arenasTold().constData());
    std::printf("      highest resident so far %.1f MB\n", highestResidentMb());
    std::printf("      threads %d, point.db descriptors %d, logs.db descriptors %d\n", threads, pointFiles, logFiles);
    if (since.isEmpty())
        return;
    QList<QPair<qint64, Mapping>> grown;
    for (const Mapping &mapping : now) {
        const qint64 before = qint64(since.value(mapping.start).resident);
        grown.append({qint64(mapping.resident) - before, mapping});
    }
    std::sort(grown.begin(), grown.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype i = 0; i < std::min<qsizetype>(grown.size(), 5); ++i) {
        const Mapping &mapping = grown.at(i).second;
        std::printf("      grew %+.2f MB: %llx, %.1f MB mapped, %.1f MB resident %s%s\n", double(grown.at(i).first) / kMb,
                    mapping.start, double(mapping.size) / kMb, double(mapping.resident) / kMb, mapping.name.constData(),
                    since.contains(mapping.start) ? "" : " (new)");
    }
}

// A dish as its tile's add button gives it to "create_receipt_item_clicked", and its price.
struct Dish
{
    QJsonObject args;
    qint64 price = 0;
};

Dish dish(const QString &name)
{
    const QVariantList row = DemoPointHarness::readPoint(
        QStringLiteral("SELECT m.id, m.measurement, m.is_bulk, "
                       "(SELECT n.sale_specification FROM nomenclature n WHERE n.id = m.nomenclature_id LIMIT 1), "
                       "(SELECT po.system_code FROM kkt_payment_object po WHERE po.id = m.kkt_payment_object_id LIMIT 1), "
                       "m.price FROM menu m WHERE m.name = '%1'")
            .arg(name)).value(0);
    Dish found;
    found.args = {{QStringLiteral("menu_id"), row.value(0).toInt()},      {QStringLiteral("measurement"), row.value(1).toString()},
                  {QStringLiteral("is_bulk"), row.value(2).toBool()},     {QStringLiteral("is_mod"), false},
                  {QStringLiteral("sale_specification"), row.value(3).toString()},
                  {QStringLiteral("payment_object"), row.value(4).toInt()}};
    found.price = row.value(5).toLongLong();
    return found;
}

class Window
{
public:
    explicit Window(QmlAppCore *core, QQmlApplicationEngine *engine)
        : m_core(core), m_engine(engine)
    {
    }

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QObject *item(const QString &name) const { return root() ? root()->findChild<QObject *>(name) : nullptr; }
    QString page() const { return DemoPointHarness::currentPage(root()); }
    bool settledOn(const QString &name) const
    {
        return waitFor(
            [&] {
                QObject *stack = item(QStringLiteral("stackView"));
                return page() == name && stack && !stack->property("busy").toBool();
            },
            kPatience);
    }
    void runAction(const QString &name, const QJsonObject &args = {}) const
    {
        QMetaObject::invokeMethod(m_core, "runAction", Q_ARG(QString, name), Q_ARG(QJsonObject, args));
    }
    QString order() const
    {
        return m_core->property("qmlEnv").value<QObject *>()->property("orderUuid").toString();
    }
    qint64 menuTotal() const { return m_core->property("menuPage").value<QObject *>()->property("totalAmount").toLongLong(); }

    // One order as a person takes it, told on stderr where it stops.
    bool payOne(const Dish &first, const Dish &second) const
    {
        const QString before = order();
        runAction(QStringLiteral("create_order_clicked"));
        if (!settledOn(QStringLiteral("menupage")) || !waitFor([&] { return !order().isEmpty() && order() != before; }, kPatience))
            return told("no new order");
        runAction(QStringLiteral("create_receipt_item_clicked"), first.args);
        if (!waitFor([&] { return menuTotal() == first.price; }, kPatience))
            return told("the first line was not added");
        runAction(QStringLiteral("create_receipt_item_clicked"), second.args);
        const qint64 total = first.price + second.price;
        if (!waitFor([&] { return menuTotal() == total; }, kPatience))
            return told("the second line was not added");
        runAction(QStringLiteral("payment_clicked"));
        if (!settledOn(QStringLiteral("paymentpage")))
            return told("no payment page");
        auto *paymentPage = qobject_cast<QQuickItem *>(item(QStringLiteral("paymentpage")));
        QQuickItem *view = DemoPointHarness::shown(paymentPage, QStringLiteral("paymentpage.view"));
        QQuickItem *cash = nullptr;
        if (!waitFor(
                [&] {
                    cash = DemoPointHarness::shown(view, [](QQuickItem *candidate) {
                        return candidate->property("type").toString() == QLatin1String("cash");
                    });
                    return cash != nullptr;
                },
                kPatience))
            return told("no cash card");
        QMetaObject::invokeMethod(cash, "clicked");
        if (!waitFor([&] { return cash->property("isCurrent").toBool() && cash->property("value").toLongLong() == total; },
                             kPatience))
            return told("the cash card did not take the sum");
        QMetaObject::invokeMethod(paymentPage, "pay");
        if (settledOn(QStringLiteral("orderpage")))
            return true;
        // Now and then the order is stored paid while the page stays: the page is then finished as
        // the payment would have finished it, counted and told, so the day goes on.
        if (!isPaid(order()))
            return told("the payment did not end on the orders page");
        told("the order was paid, the window stayed on the payment page");
        ++m_stalls;
        QMetaObject::invokeMethod(paymentPage, "paymentFinished");
        if (!settledOn(QStringLiteral("orderpage")))
            return told("the payment page did not finish");
        return true;
    }
    int stalls() const { return m_stalls; }

private:
    // Says where it stopped, with a picture of the window beside the program.
    bool told(const char *what) const
    {
        std::fprintf(stderr, "%s (on %s)\n", what, qPrintable(page()));
        if (auto *window = qobject_cast<QQuickWindow *>(root()))
            window->grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_windowpaid-stopped.png"));
        return false;
    }

    static bool isPaid(const QString &uuid)
    {
        return DemoPointHarness::readPoint(QStringLiteral("SELECT is_paid FROM \"order\" WHERE uuid = '%1'").arg(uuid))
            .value(0).value(0).toInt() == 1;
    }

    QmlAppCore *m_core;
    QQmlApplicationEngine *m_engine;
    mutable int m_stalls = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--office") == 0)
        return WindowDay::office(argc, argv);
    const int further = roundsFrom(argc, argv, 500);
    WindowDay::Process process(argv[0]);
    WindowDay::Start day;
    if (!day.start(process.port))
        return 1;
    QmlAppCore *core = day.core;
    std::unique_ptr<QQmlApplicationEngine> &engine = day.engine;
    const Window window(core, engine.get());
    const Dish first = dish(QStringLiteral("Борщ"));
    const Dish second = dish(QStringLiteral("Котлета по-киевски"));

    QList<BenchMemory> marks;
    QList<TrimmedReading> leftAt;
    QList<TrimmedReading> pausedAt;
    QMap<quint64, Mapping> firstMappings;
    QElapsedTimer clock;
    qint64 measuredMs = 0;
    const int busyEnd = kFirst + further;
    const int total = busyEnd + further;
    // The terminal's own trims while the orders follow one another without a pause: none is expected.
    QSignalSpy busyReleases(core->memoryRelease(), &IdleMemoryRelease::released);
    // And those between guests, which the terminal takes at a payment's end at most so often.
    QSignalSpy betweenGuests(core->memoryRelease(), &IdleMemoryRelease::releasedBetweenGuests);
    qsizetype releasesInBusy = 0;
    qsizetype releasesBetweenGuests = 0;
    for (int order = 1; order <= total; ++order) {
        if (!window.payOne(first, second)) {
            std::fprintf(stderr, "order %d was not paid\n", order);
            return 1;
        }
        if (order == kFirst) {
            clock.start();
            busyReleases.clear();
            betweenGuests.clear();
        }
        const bool busy = order >= kFirst && order <= busyEnd;
        const bool mark = order == kFirst || (busy && (order - kFirst) % kStep == 0) || order == busyEnd;
        const bool paused = order >= busyEnd && ((order - busyEnd) % kPausedEvery == 0 || order == total);
        const bool shown = (busy && ((order - kFirst) % kPausedEvery == 0 || order == busyEnd)) || paused;
        if (busy) {
            // As the order left it, the next one taken at once: the mapped files are left out (see ownResidentMb()).
            BenchMemory now = benchMemoryNow();
            leftAt << TrimmedReading{order, ownResidentMb()};
            if (mark)
                marks << now;
            if (order == busyEnd) {
                measuredMs = clock.elapsed();
                releasesInBusy = busyReleases.size();
                releasesBetweenGuests = betweenGuests.size();
            }
            if (shown) {
                std::printf("%5d paid orders: resident %.1f MB, heap in use %.1f MB%s; without the mapped files %.1f MB as "
                            "left, no pause\n",
                            order, now.residentMb, now.heapMb, mark ? " (mark)" : "", leftAt.last().mb);
            }
        }
        if (paused) {
            // After a pause of the waiter's between guests, in which the terminal gives its free pages back itself.
            const double left = (benchMemoryNow(), ownResidentMb());
            QSignalSpy released(core->memoryRelease(), &IdleMemoryRelease::released);
            if (!released.wait(QmlAppCore::kIdleMs + kPatience)) {
                std::fprintf(stderr, "the terminal gave nothing back in a pause after order %d\n", order);
                return 1;
            }
            const BenchMemory now = benchMemoryNow();
            pausedAt << TrimmedReading{order, ownResidentMb()};
            std::printf("%5d paid orders: resident %.1f MB, heap in use %.1f MB; without the mapped files %.1f MB as left, "
                        "%.1f MB after a pause\n",
                        order, now.residentMb, now.heapMb, left, pausedAt.last().mb);
        }
        if (shown) {
            const QMap<quint64, Mapping> mapped = mappings();
            printBreakdown(mapped, firstMappings);
            if (order == kFirst)
                firstMappings = mapped;
            std::fflush(stdout);
        }
        if (order == busyEnd && argc > 2 && qstrcmp(argv[2], "--leave") == 0) {
            std::fflush(stdout);
            day.stopOthers();
            std::_Exit(0);
        }
    }
    const qint64 paid = DemoPointHarness::readPoint(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE is_paid = 1"))
                            .value(0).value(0).toLongLong();
    const qint64 unsent = DemoPointHarness::readPoint(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0"))
                              .value(0).value(0).toLongLong();

    // The peer: the same window on the orders page, the exchange going on, for a minute at most,
    // its growth carried over to the time the orders without a pause took. It starts from the last
    // reading, after a pause, and is read as the terminal leaves it: the window idle, nothing done.
    const qint64 idleMs = std::min<qint64>(measuredMs, 60000);
    QTest::qWait(int(idleMs));
    benchMemoryNow();
    const double idleOwnMb = ownResidentMb();

    const double steps = double(further) / kStep;
    const double resident = (marks.last().residentMb - marks.first().residentMb) / steps;
    const double heap = (marks.last().heapMb - marks.first().heapMb) / steps;
    const double residentLeft = slopeMbPerOrder(leftAt) * kStep;
    const double residentLeftEnds = (leftAt.last().mb - leftAt.first().mb) / steps;
    const double residentTrimmed = slopeMbPerOrder(pausedAt) * kStep;
    const double residentTrimmedEnds = (pausedAt.last().mb - pausedAt.first().mb) / steps;
    const double held = (marks.last().mallocHeldMb - marks.first().mallocHeldMb) / steps;
    const double freeInside = (marks.last().mallocFreeMb - marks.first().mallocFreeMb) / steps;
    const double idle = (idleOwnMb - pausedAt.last().mb) * double(measuredMs)
        / double(std::max<qint64>(idleMs, 1)) / steps;
    std::printf("paid orders stored: %lld of %d (%d left the window on the payment page); unsent queue rows at the end: %lld; "
                "%.1f s for the %d orders without a pause; the terminal's trims among them: %lld idle, %lld between guests\n",
                paid, total, window.stalls(), unsent, double(measuredMs) / 1000.0, further, qlonglong(releasesInBusy),
                qlonglong(releasesBetweenGuests));
    std::printf("per %d paid orders without a pause: malloc holds %+.2f MB, of it free inside %+.2f MB\n", kStep, held,
                freeInside);
    std::printf("peer, the window idle for as long: resident without the mapped files %+.2f MB per the time of %d orders\n",
                idle, kStep);
    const QByteArray ratio =
        idle > 0.01 ? QByteArray::number(residentLeft / idle, 'f', 2) : QByteArray("none (the idle window did not grow)");
    std::printf("growth per %d paid orders without a pause after the first %d: resident %.2f MB, heap %.2f MB\n", kStep,
                kFirst, resident, heap);
    std::printf("resident without the mapped files, as each order left it, no pause: %+.2f MB per %d paid orders through all "
                "%lld readings (%+.2f MB from the first to the last); ratio to the idle window %s\n",
                residentLeft, kStep, qlonglong(leftAt.size()), residentLeftEnds, ratio.constData());
    std::printf("resident without the mapped files, the next %d orders, after a pause every %d: %+.2f MB per %d paid orders "
                "through all %lld readings (%+.2f MB from the first to the last)\n",
                further, kPausedEvery, residentTrimmed, kStep, qlonglong(pausedAt.size()), residentTrimmedEnds);
    benchGoal(heap <= kGoalMbPerStep,
              QStringLiteral("at most %1 MB more in use per %2 paid orders").arg(kGoalMbPerStep, 0, 'f', 1).arg(kStep),
              benchFigure(heap, "MB"));
    benchGoal(residentLeft <= kGoalMbPerStep,
              QStringLiteral("at most %1 MB more resident per %2 paid orders, as the orders leave it, no pause")
                  .arg(kGoalMbPerStep, 0, 'f', 1)
                  .arg(kStep),
              QStringLiteral("%1 (%2 from the first to the last; %3 after a pause every %4)")
                  .arg(benchFigure(residentLeft, "MB"), benchFigure(residentLeftEnds, "MB"), benchFigure(residentTrimmed, "MB"))
                  .arg(kPausedEvery));
    printBreakdown(mappings(), {});
    std::fflush(stdout);

    DemoPointHarness::DemoOffice none;
    DemoPointHarness::tearDown(engine, core, none);
    day.backOffice.kill();
    day.backOffice.waitForFinished(5000);
    return benchVerdict();
}
