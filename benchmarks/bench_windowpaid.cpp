// Memory over a day of paid orders through the path the window uses: the real window and its core
// on the demo point, the demo back office and the bar's register in a process of their own (so
// their store is not counted), a real mosquitto for the point's updater, the exchange running.
// Each order is taken as the pages take it: "create_order_clicked" on the orders page, two
// "create_receipt_item_clicked" (a tile's add button) on the menu page, "payment_clicked", the cash card chosen and the
// payment page's pay(), back to the orders page. The resident memory and the heap in use are read
// after the first 200 orders and after each further 1 000; the growth per 1 000 is printed against
// its goal, with its peer: the same window left on the orders page for as long, the exchange
// running (a minute at most, carried over to the same time), and the ratio.
// Goal: at most 5 MB more resident memory per 1 000 paid orders after the first 200.
//
// Run by hand: ./bench_windowpaid [orders after the first 200, default 2000] [--leave]
// With --leave it ends at once after the last order, without the peer or the teardown, so a heap
// profiler's "leaked" is what the day holds then (heaptrack_print --diff of two lengths shows the growth).
#include "BenchSupport.h"
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "MosquittoBroker.h"
#include "QmlAppCore.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kFirst = 200;
constexpr int kStep = 1000;
constexpr double kGoalMbPerStep = 5.0;
constexpr int kPatience = 30000;

// The child: the demo back office on the port and the bar's register, as the window tests seed them.
int office(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const quint16 port = quint16(QString::fromLatin1(argv[2]).toUInt());
    const int brokerPort = QString::fromLatin1(argv[3]).toInt();
    KassatkaStandin bar;
    BackofficeStandin backOffice;
    if (!bar.listen() || !backOffice.listen(port))
        return 1;
    backOffice.seedDemoPoint(bar.port(), brokerPort);
    backOffice.store().remove(QStringLiteral("order_screen_app"), QStringLiteral("uuid:") + DemoPoint::displayUuid);
    const QJsonObject off{{QStringLiteral("is_active"), false}};
    const QString entries = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("1"), off}, {QStringLiteral("2"), off}}).toJson(QJsonDocument::Compact));
    for (const char *key : {"markcode-online-config", "markcode-offline-config"}) {
        backOffice.store().put(QStringLiteral("config"),
                               {{QStringLiteral("key"), QString::fromLatin1(key)},
                                {QStringLiteral("value"), entries},
                                {QStringLiteral("updated_at"), backOffice.now()}},
                               backOffice.now());
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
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
        return QTest::qWaitFor(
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
        if (!settledOn(QStringLiteral("menupage")) || !QTest::qWaitFor([&] { return !order().isEmpty() && order() != before; }, kPatience))
            return told("no new order");
        runAction(QStringLiteral("create_receipt_item_clicked"), first.args);
        if (!QTest::qWaitFor([&] { return menuTotal() == first.price; }, kPatience))
            return told("the first line was not added");
        runAction(QStringLiteral("create_receipt_item_clicked"), second.args);
        const qint64 total = first.price + second.price;
        if (!QTest::qWaitFor([&] { return menuTotal() == total; }, kPatience))
            return told("the second line was not added");
        runAction(QStringLiteral("payment_clicked"));
        if (!settledOn(QStringLiteral("paymentpage")))
            return told("no payment page");
        auto *paymentPage = qobject_cast<QQuickItem *>(item(QStringLiteral("paymentpage")));
        QQuickItem *view = DemoPointHarness::shown(paymentPage, QStringLiteral("paymentpage.view"));
        QQuickItem *cash = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    cash = DemoPointHarness::shown(view, [](QQuickItem *candidate) {
                        return candidate->property("type").toString() == QLatin1String("cash");
                    });
                    return cash != nullptr;
                },
                kPatience))
            return told("no cash card");
        QMetaObject::invokeMethod(cash, "clicked");
        if (!QTest::qWaitFor([&] { return cash->property("isCurrent").toBool() && cash->property("value").toLongLong() == total; },
                             kPatience))
            return told("the cash card did not take the sum");
        QMetaObject::invokeMethod(paymentPage, "pay");
        if (!settledOn(QStringLiteral("orderpage")))
            return told("the payment did not end on the orders page");
        return true;
    }

private:
    bool told(const char *what) const
    {
        std::fprintf(stderr, "%s (on %s)\n", what, qPrintable(page()));
        return false;
    }

    QmlAppCore *m_core;
    QQmlApplicationEngine *m_engine;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--office") == 0)
        return office(argc, argv);
    const int further = roundsFrom(argc, argv, 2 * kStep);
    // As the entry does first.
    AppStart::limitHeapArenas();

    BenchHome home;
    DemoPointHarness::holdLocalPort();
    const quint16 port = DemoPointHarness::port();
    DemoPointHarness::DemoCommandLine line(argv[0]);
    QApplication app(line.count, line.pointers.data());
    DemoPointHarness::styleAsEntry(app);
    BenchHome::quiet();

    TestSupport::MosquittoBroker broker(QStringLiteral("demo"), QStringLiteral("demo"));
    if (!broker.start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return 1;
    }
    DemoPointHarness::releaseLocalPort();
    QProcess backOffice;
    backOffice.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    backOffice.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--office"), QString::number(port), QString::number(broker.port())});
    if (!backOffice.waitForReadyRead(30000) || !backOffice.readAll().contains("ready")) {
        std::fprintf(stderr, "the back office did not start\n");
        return 1;
    }

    auto engine = std::make_unique<QQmlApplicationEngine>();
    QmlAppCore *core = DemoPointHarness::loadMain(engine.get());
    const Window window(core, engine.get());
    if (!DemoPointHarness::atPinPage(window.root(), core) || !DemoPointHarness::openShiftAsAdministrator(window.root(), core)) {
        std::fprintf(stderr, "the shift was not opened\n");
        return 1;
    }
    const Dish first = dish(QStringLiteral("Борщ"));
    const Dish second = dish(QStringLiteral("Котлета по-киевски"));

    QList<BenchMemory> marks;
    QElapsedTimer clock;
    qint64 measuredMs = 0;
    const int total = kFirst + further;
    for (int order = 1; order <= total; ++order) {
        if (!window.payOne(first, second)) {
            std::fprintf(stderr, "order %d was not paid\n", order);
            return 1;
        }
        if (order == kFirst)
            clock.start();
        if (order % 100 == 0)
            std::fprintf(stderr, "%d orders: resident %.1f MB\n", order, benchResidentMb());
        if (order == kFirst || (order > kFirst && (order - kFirst) % kStep == 0) || order == total) {
            marks << benchMemoryNow();
            std::printf("%5d paid orders: resident %.1f MB, heap in use %.1f MB\n", order, marks.last().residentMb,
                        marks.last().heapMb);
            std::fflush(stdout);
        }
    }
    measuredMs = clock.elapsed();
    if (argc > 2 && qstrcmp(argv[2], "--leave") == 0) {
        std::fflush(stdout);
        backOffice.kill();
        backOffice.waitForFinished(5000);
        broker.kill();
        std::_Exit(0);
    }
    const qint64 paid = DemoPointHarness::readPoint(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE is_paid = 1"))
                            .value(0).value(0).toLongLong();
    const qint64 unsent = DemoPointHarness::readPoint(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0"))
                              .value(0).value(0).toLongLong();

    // The peer: the same window on the orders page, the exchange going on, for a minute at most,
    // its growth carried over to the time the measured orders took.
    const BenchMemory idleStart = benchMemoryNow();
    const qint64 idleMs = std::min<qint64>(measuredMs, 60000);
    QTest::qWait(int(idleMs));
    const BenchMemory idleEnd = benchMemoryNow();

    const double steps = double(further) / kStep;
    const double resident = (marks.last().residentMb - marks.first().residentMb) / steps;
    const double heap = (marks.last().heapMb - marks.first().heapMb) / steps;
    const double idle = (idleEnd.residentMb - idleStart.residentMb) * double(measuredMs) / double(std::max<qint64>(idleMs, 1)) / steps;
    std::printf("paid orders stored: %lld of %d; unsent queue rows at the end: %lld; %.1f s for the measured orders\n", paid,
                total, unsent, double(measuredMs) / 1000.0);
    std::printf("peer, the window idle for as long: resident %+.2f MB per the time of %d orders\n", idle, kStep);
    const QByteArray ratio = idle > 0.01 ? QByteArray::number(resident / idle, 'f', 2) : QByteArray("none (the idle window did not grow)");
    std::printf("growth per %d paid orders after the first %d: resident %.2f MB, heap %.2f MB; ratio to the idle window %s; "
                "goal at most %.1f MB: %s\n",
                kStep, kFirst, resident, heap, ratio.constData(), kGoalMbPerStep, resident <= kGoalMbPerStep ? "met" : "NOT met");
    std::fflush(stdout);

    DemoPointHarness::DemoOffice none;
    DemoPointHarness::tearDown(engine, core, none);
    backOffice.kill();
    backOffice.waitForFinished(5000);
    return 0;
}
