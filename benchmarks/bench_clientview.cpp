// The client page's guest table on the real client search, offscreen: the table's first frame and a
// keystroke in its search field, each timed until the window has swapped the frame that shows it. The
// real core and its client list over a migrated point.db, with 10,000 guests against 100 (each size in
// child processes of this one, as the core is made once per process, three of each in turns). Goal:
// both ratios under 3, so that no view code walks every guest.

#include "QmlCoreBench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kRounds = 40;
constexpr int kFirstFrames = 15;
// Processes of each size.
constexpr int kChildren = 3;
constexpr int kLoadTimeoutMs = 120000;

const QStringList kLastNames{QStringLiteral("Иванов"), QStringLiteral("Петрова"), QStringLiteral("Смирнов"),
                             QStringLiteral("Кузнецова"), QStringLiteral("Попов")};
const QStringList kFirstNames{QStringLiteral("Иван"), QStringLiteral("Анна"), QStringLiteral("Сергей"),
                              QStringLiteral("Мария"), QStringLiteral("Олег")};

bool seedGuests(QSqlDatabase db, int guests)
{
    bool ok = db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO client (id, uuid, is_active, firstname, lastname, patronymic, phone_number, "
                                 "is_male, comment, bonus_balance, date_birth, email, card_number, discount_id, "
                                 "created_at, updated_at) VALUES (?, ?, 1, ?, ?, '', ?, ?, '', 0, '1990-05-17', ?, ?, 0, ?, ?)"));
    for (int id = 1; ok && id <= guests; ++id) {
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("g%1").arg(id, 35, 10, QLatin1Char('0')));
        query.addBindValue(kFirstNames.at(id % kFirstNames.size()));
        query.addBindValue(QStringLiteral("%1 %2").arg(kLastNames.at(id % kLastNames.size())).arg(id));
        query.addBindValue(QStringLiteral("+7 916 %1").arg(id, 7, 10, QLatin1Char('0')));
        query.addBindValue(id % 2 == 0);
        query.addBindValue(QStringLiteral("guest%1@example.ru").arg(id));
        query.addBindValue(QString::number(100000 + id));
        query.addBindValue(1700000000 + id);
        query.addBindValue(1700000000 + id);
        ok = query.exec();
    }
    if (!ok)
        std::fprintf(stderr, "cannot write the guests: %s\n", qPrintable(query.lastError().text()));
    return ok && db.commit();
}

template <typename Done>
bool waitFor(Done done)
{
    return waitUntil(done, kLoadTimeoutMs);
}

// One list size: prints "<first frame ns> <keystroke ns>" (medians) on its standard output.
int measure(int argc, char **argv, int guests)
{
    QmlCoreBench bench(argc, argv);
    if (!bench.start([&](QSqlDatabase db) { return seedGuests(db, guests); }, kLoadTimeoutMs))
        return 1;
    QQmlApplicationEngine &engine = *bench.engine;
    QmlAppCore &core = *bench.core;
    // The list is read with the point's reference data after a sign-in; read it here.
    core.env()->clientModel.update();
    FilterClientModel *filter = core.clientPage()->filterClientModel();
    if (!waitFor([&] { return filter->rowCount() == guests; })) {
        std::fprintf(stderr, "the client list holds %d of %d guests\n", filter->rowCount(), guests);
        return 1;
    }

    // The client page's part: the table on the page controller's search, the search wired to it.
    engine.loadData("import QtQuick\nimport zt4App\n"
                    "Window {\n"
                    "    width: 1280; height: 712; visible: true\n"
                    "    property alias loader: _loader\n"
                    "    Loader {\n"
                    "        id: _loader\n"
                    "        anchors.fill: parent\n"
                    "        active: false\n"
                    "        sourceComponent: ClientView {\n"
                    "            objectName: \"clientpage.clientview\"\n"
                    "            model: appCore.clientPage.filterClientModel\n"
                    "            orderClientUuid: appCore.clientPage.orderClientUuid\n"
                    "            onInputNameChanged: name => appCore.clientPage.filterClientModel.filterByTerm(name)\n"
                    "        }\n"
                    "    }\n"
                    "}\n",
                    QUrl(QStringLiteral("file:///clientview/Page.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    auto *loader = window->property("loader").value<QObject *>();
    toNextFrame(window, [] {});

    QList<qint64> firsts;
    for (int i = 0; i < kFirstFrames; ++i) {
        loader->setProperty("active", false);
        toNextFrame(window, [] {});
        firsts << toNextFrame(window, [&] { loader->setProperty("active", true); });
    }
    auto *view = loader->property("item").value<QQuickItem *>();
    auto *search = view ? view->findChild<QQuickItem *>(QStringLiteral("clientview.search")) : nullptr;
    auto *list = view ? view->findChild<QQuickItem *>(QStringLiteral("clientview.list")) : nullptr;
    if (!search || !list || list->property("count").toInt() != guests) {
        std::fprintf(stderr, "the table did not show the guests (%d of %d)\n", list ? list->property("count").toInt() : -1,
                     guests);
        return 1;
    }
    search->setProperty("isOpen", true);
    toNextFrame(window, [] {});

    // Keystrokes: a name begun, a letter more, then another name, so that half the changes swap the
    // shown guests for others and half narrow them.
    QList<qint64> keys;
    const QStringList texts{QStringLiteral("Ив"), QStringLiteral("Ива"), QStringLiteral("Пе"), QStringLiteral("Пет")};
    for (int i = 0; i < kRounds; ++i) {
        const QString text = texts.at(i % texts.size());
        keys << toNextFrame(window, [&] { search->setProperty("text", text); });
    }
    if (list->property("count").toInt() == 0 || list->property("count").toInt() == guests) {
        std::fprintf(stderr, "the search did not narrow the table\n");
        return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(medianNs(firsts)), static_cast<long long>(medianNs(keys)));
    // The table goes before the core it is bound to.
    loader->setProperty("active", false);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (argc > 2 && QByteArray(argv[1]) == "--guests")
        return measure(1, argv, QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    struct Result
    {
        double firstMs = 0;
        double keyMs = 0;
    };
    auto run = [&](int guests, Result &result) {
        return childMedians(QStringLiteral("--guests"), guests, result.firstMs, result.keyMs);
    };
    // The sizes' processes take turns (small, large, large, small, ...), so that a spell of load
    // on the shared machine falls on both; each figure is the median of its size's processes.
    QList<double> smallFirsts, smallKeys, largeFirsts, largeKeys;
    for (int child = 0; child < 2 * kChildren; ++child) {
        const bool isLarge = (child % 4 == 1) || (child % 4 == 2);
        Result result;
        if (!run(isLarge ? 10000 : 100, result)) {
            std::fprintf(stderr, "a measuring run failed\n");
            return 1;
        }
        std::printf("  %s guests: first frame %.2f ms, keystroke %.2f ms\n", isLarge ? "10,000" : "100",
                    result.firstMs, result.keyMs);
        std::fflush(stdout);
        (isLarge ? largeFirsts : smallFirsts) << result.firstMs;
        (isLarge ? largeKeys : smallKeys) << result.keyMs;
    }
    const Result small{medianOf(smallFirsts), medianOf(smallKeys)};
    const Result large{medianOf(largeFirsts), medianOf(largeKeys)};
    std::printf("Guest table on the real client search, offscreen, to the next swapped frame: median of %d first "
                "frames and %d keystrokes, median of %d processes of each size\n",
                kFirstFrames, kRounds, kChildren);
    std::printf("peer: the same table over 100 guests\n");
    std::printf("first frame: 10,000 guests %.2f ms, 100 guests %.2f ms, ratio %.2f\n", large.firstMs, small.firstMs,
                large.firstMs / small.firstMs);
    std::printf("search keystroke: 10,000 guests %.2f ms, 100 guests %.2f ms, ratio %.2f\n", large.keyMs, small.keyMs,
                large.keyMs / small.keyMs);
    benchGoal(large.firstMs / small.firstMs < 3.0, QStringLiteral("first frame ratio under 3"),
              benchFigure(large.firstMs / small.firstMs, "x"));
    benchGoal(large.keyMs / small.keyMs < 3.0, QStringLiteral("keystroke ratio under 3"),
              benchFigure(large.keyMs / small.keyMs, "x"));
    return benchVerdict();
}
