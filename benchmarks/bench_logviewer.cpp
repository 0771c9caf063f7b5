// The service menu's log-table viewer as the user feels it, offscreen: the table of the log
// database picked in the viewer, from the model's update until the window has swapped the first
// frame that shows it, with 100,000 log records against 1,000. The rows are read on the pool, so
// the window must keep drawing meanwhile: a 10 ms timer on the GUI thread notes its longest gap.
// Goal: the long table's longest gap within 3 times the short one's, and no gap over 100 ms.
//
// Run it from build-bench/benchmarks/ (QT_QPA_PLATFORM=offscreen works); an argument sets the
// number of rounds of each size.

#include "BenchSupport.h"
#include "BenchWindow.h"
#include "AppStart.h"

#include "services/db/DBService.h"
#include "services/device/DeviceService.h"
#include "services/logs/LogWriter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDefaultRounds = 7;

const char kWindow[] = R"(
import QtQuick
import QtQuick.Controls
import zt4App

ApplicationWindow {
    width: 1100
    height: 760
    visible: true

    LogsDBViewWidget {
        anchors.fill: parent
        dbTableNames: service.logsDBColumns
        selectedTableColumns: service.logsTableViewModel.columNames
        selectedTableData: service.logsTableViewModel
    }
}
)";

struct Round
{
    qint64 loadNs = 0;  // update until the model is reset with the rows
    qint64 frameNs = 0; // update until the first frame after that
    qint64 gapNs = 0;   // the longest gap of the 10 ms timer meanwhile
};

bool addRecords(int count)
{
    QSqlDatabase logs = QSqlDatabase::database(LogWriter::connectionName);
    logs.transaction();
    QSqlQuery insert(logs);
    insert.prepare(QStringLiteral("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                                  "VALUES (?, ?, ?, 'HttpSyncDBService.cpp', 120, 'sync', 0)"));
    for (int i = 0; i < count; ++i) {
        insert.addBindValue(1700000000 + i);
        insert.addBindValue(i % 5);
        insert.addBindValue(QStringLiteral("{\"event\":\"sync\",\"rows\":%1,\"took_ms\":%2}").arg(i).arg(i % 97));
        if (!insert.exec())
            return false;
    }
    return logs.commit();
}

Round measure(QQuickWindow *window, DBTableViewModel *model)
{
    Round round;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        round.gapNs = std::max(round.gapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    bool reset = false;
    QEventLoop loop;
    const auto onReset = QObject::connect(model, &QAbstractItemModel::modelReset, [&] {
        round.loadNs = clock.nsecsElapsed();
        reset = true;
        window->update();
    });
    const auto onFrame = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (reset && round.frameNs == 0) {
            round.frameNs = clock.nsecsElapsed();
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    ticker.start();
    sinceTick.start();
    clock.start();
    model->update(QStringLiteral("logs"), true);
    loop.exec();
    // The gap that the frame itself closes counts too.
    round.gapNs = std::max(round.gapNs, sinceTick.nsecsElapsed());
    ticker.stop();
    QObject::disconnect(onReset);
    QObject::disconnect(onFrame);
    model->clear();
    waitForFrame(window);
    return round;
}

qint64 median(const QList<Round> &rounds, qint64 Round::*field)
{
    QList<qint64> values;
    for (const Round &round : rounds)
        values << round.*field;
    return medianNs(values);
}

qint64 worst(const QList<Round> &rounds, qint64 Round::*field)
{
    qint64 most = 0;
    for (const Round &round : rounds)
        most = std::max(most, round.*field);
    return most;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    // The heap as the terminal's entry sets it.
    AppStart::limitHeapArenas();
    QGuiApplication app(argc, argv);
    BenchHome::quiet();
    const int rounds = roundsFrom(argc, argv, kDefaultRounds);

    DBService database;
    database.run();
    LogWriter writer;
    writer.start();
    DeviceService service;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("service"), &service);
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/LogViewerWindow.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    waitForFrame(window);
    DBTableViewModel *model = service.logsTableViewModel();

    QList<QList<Round>> sizes;
    for (const int records : {1000, 100000}) {
        QSqlQuery(QSqlDatabase::database(LogWriter::connectionName)).exec(QStringLiteral("DELETE FROM logs"));
        if (!addRecords(records)) {
            std::fprintf(stderr, "could not fill the log table\n");
            return 1;
        }
        measure(window, model); // warm-up: types, glyphs, the file in the page cache
        QList<Round> measured;
        for (int i = 0; i < rounds; ++i)
            measured << measure(window, model);
        sizes << measured;
    }

    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const QList<Round> &small = sizes.at(0);
    const QList<Round> &large = sizes.at(1);
    const double gapRatio = double(median(large, &Round::gapNs)) / double(std::max<qint64>(1, median(small, &Round::gapNs)));
    const qint64 worstGap = std::max(worst(small, &Round::gapNs), worst(large, &Round::gapNs));
    std::printf("Log-table viewer: update to first drawn frame, %d rounds each, medians (worst)\n", rounds);
    std::printf("  100,000 records: loaded %.1f ms, first frame %.1f ms, longest GUI gap %.1f ms (%.1f)\n",
                ms(median(large, &Round::loadNs)), ms(median(large, &Round::frameNs)), ms(median(large, &Round::gapNs)),
                ms(worst(large, &Round::gapNs)));
    std::printf("  peer, 1,000:     loaded %.1f ms, first frame %.1f ms, longest GUI gap %.1f ms (%.1f)\n",
                ms(median(small, &Round::loadNs)), ms(median(small, &Round::frameNs)), ms(median(small, &Round::gapNs)),
                ms(worst(small, &Round::gapNs)));
    std::printf("  gap ratio %.2f, worst gap %.1f ms\n", gapRatio, ms(worstGap));
    benchGoal(gapRatio < 3.0, QStringLiteral("gap ratio under 3"));
    benchGoal(worstGap <= 100000000, QStringLiteral("no gap over 100 ms"));
    return benchVerdict();
}
