// The service menu's log-table viewer as the user feels it, offscreen, with 100,000 log records
// against 1,000. The rows are read on the pool, so the window must keep drawing meanwhile: a 10 ms
// timer on the GUI thread notes its longest gap over each of the viewer's three roads:
// - the log table picked: from the model's update until the first frame that shows it;
// - another table (the log database's migrations) picked while the log table is shown, until
//   the first frame that shows it;
// - the viewer closed while the log table is shown, as the service menu closes it, until the
//   next frame.
// Goal: the long table's longest gap while it is picked within 3 times the short one's, and no
// gap over 100 ms on any road.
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
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDefaultRounds = 7;

// The viewer in a loader, closed as the service menu closes its panel: the model let go with it.
const char kWindow[] = R"(
import QtQuick
import QtQuick.Controls
import zt4App

ApplicationWindow {
    property alias shown: _loader.active
    width: 1100
    height: 760
    visible: true

    Loader {
        id: _loader
        anchors.fill: parent
        sourceComponent: LogsDBViewWidget {
            dbTableNames: service.logsDBColumns
            selectedTableColumns: service.logsTableViewModel.columNames
            selectedTableData: service.logsTableViewModel
            Component.onDestruction: service.logsTableViewModel.clear()
        }
    }
}
)";

struct Round
{
    qint64 loadNs = 0;  // update until the model is reset with the rows
    qint64 frameNs = 0; // update until the first frame after that
    qint64 gapNs = 0;   // the longest gap of the 10 ms timer meanwhile
    qint64 pickGapNs = 0;  // another table picked while it is shown: the longest gap
    qint64 closeGapNs = 0; // the viewer closed while it is shown: the longest gap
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

struct Span
{
    qint64 doneNs = -1;  // until done() held
    qint64 frameNs = -1; // until the first frame after that
    qint64 gapNs = 0;    // the longest gap of the 10 ms timer meanwhile, the one the frame closes too
};

// Runs act() and the loop until done() holds and a frame has been swapped after it; a 10 ms timer on
// the GUI thread notes its longest gap meanwhile.
Span during(QQuickWindow *window, const std::function<void()> &act, const std::function<bool()> &done)
{
    Span span;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    QEventLoop loop;
    const auto look = [&] {
        if (span.doneNs < 0 && done()) {
            span.doneNs = clock.nsecsElapsed();
            window->update();
        }
    };
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        span.gapNs = std::max(span.gapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        look();
    });
    const auto onFrame = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        look();
        if (span.doneNs >= 0 && span.frameNs < 0) {
            span.frameNs = clock.nsecsElapsed();
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    ticker.start();
    sinceTick.start();
    clock.start();
    act();
    look();
    loop.exec();
    span.gapNs = std::max(span.gapNs, sinceTick.nsecsElapsed());
    ticker.stop();
    QObject::disconnect(onFrame);
    return span;
}

// Until the model was reset with the rows of the table asked for.
Span shownBy(QQuickWindow *window, DBTableViewModel *model, const QString &table, int rows)
{
    bool reset = false;
    const auto onReset = QObject::connect(model, &QAbstractItemModel::modelReset, [&] {
        reset = model->rowCount() == rows;
    });
    const Span span = during(
        window, [&] { model->update(table, true); }, [&] { return reset; });
    QObject::disconnect(onReset);
    return span;
}

Round measure(QObject *root, DBTableViewModel *model, int records)
{
    auto *window = qobject_cast<QQuickWindow *>(root);
    Round round;
    const Span shown = shownBy(window, model, QStringLiteral("logs"), records);
    round.loadNs = shown.doneNs;
    round.frameNs = shown.frameNs;
    round.gapNs = shown.gapNs;
    QSqlQuery counted(QSqlDatabase::database(LogWriter::connectionName));
    counted.exec(QStringLiteral("SELECT COUNT(*) FROM migrations"));
    counted.next();
    round.pickGapNs = shownBy(window, model, QStringLiteral("migrations"), counted.value(0).toInt()).gapNs;
    // The log table again, then the viewer closed over it and opened again for the next round.
    shownBy(window, model, QStringLiteral("logs"), records);
    round.closeGapNs =
        during(window, [&] { root->setProperty("shown", false); }, [&] { return model->rowCount() == 0; }).gapNs;
    root->setProperty("shown", true);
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
    // The heap as the terminal's entry leaves it once its window is loaded.
    AppStart::prepareHeap();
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
        measure(root.get(), model, records); // warm-up: types, glyphs, the file in the page cache
        QList<Round> measured;
        for (int i = 0; i < rounds; ++i) {
            measured << measure(root.get(), model, records);
            std::printf("  %d records, round %d: longest gap picked %.1f ms, other table %.1f ms, closed %.1f ms\n",
                        records, i + 1, double(measured.last().gapNs) / 1e6, double(measured.last().pickGapNs) / 1e6,
                        double(measured.last().closeGapNs) / 1e6);
        }
        sizes << measured;
    }

    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const QList<Round> &small = sizes.at(0);
    const QList<Round> &large = sizes.at(1);
    const double gapRatio = double(median(large, &Round::gapNs)) / double(std::max<qint64>(1, median(small, &Round::gapNs)));
    const qint64 worstGap = std::max(worst(small, &Round::gapNs), worst(large, &Round::gapNs));
    const qint64 worstPick = std::max(worst(small, &Round::pickGapNs), worst(large, &Round::pickGapNs));
    const qint64 worstClose = std::max(worst(small, &Round::closeGapNs), worst(large, &Round::closeGapNs));
    std::printf("Log-table viewer: update to first drawn frame, %d rounds each, medians (worst)\n", rounds);
    std::printf("  100,000 records: loaded %.1f ms, first frame %.1f ms, longest GUI gap %.1f ms (%.1f)\n",
                ms(median(large, &Round::loadNs)), ms(median(large, &Round::frameNs)), ms(median(large, &Round::gapNs)),
                ms(worst(large, &Round::gapNs)));
    std::printf("  peer, 1,000:     loaded %.1f ms, first frame %.1f ms, longest GUI gap %.1f ms (%.1f)\n",
                ms(median(small, &Round::loadNs)), ms(median(small, &Round::frameNs)), ms(median(small, &Round::gapNs)),
                ms(worst(small, &Round::gapNs)));
    std::printf("  another table picked while shown: longest GUI gap 100,000 %.1f ms (%.1f), 1,000 %.1f ms (%.1f)\n",
                ms(median(large, &Round::pickGapNs)), ms(worst(large, &Round::pickGapNs)),
                ms(median(small, &Round::pickGapNs)), ms(worst(small, &Round::pickGapNs)));
    std::printf("  the viewer closed while shown:    longest GUI gap 100,000 %.1f ms (%.1f), 1,000 %.1f ms (%.1f)\n",
                ms(median(large, &Round::closeGapNs)), ms(worst(large, &Round::closeGapNs)),
                ms(median(small, &Round::closeGapNs)), ms(worst(small, &Round::closeGapNs)));
    std::printf("  gap ratio %.2f, worst gap %.1f ms\n", gapRatio, ms(worstGap));
    benchGoal(gapRatio < 3.0, QStringLiteral("gap ratio under 3"), benchFigure(gapRatio, "x"));
    benchGoal(worstGap <= 100000000, QStringLiteral("table picked: no gap over 100 ms"),
              QStringLiteral("worst %1").arg(benchFigure(ms(worstGap), "ms", 1)));
    benchGoal(worstPick <= 100000000, QStringLiteral("another table picked while shown: no gap over 100 ms"),
              QStringLiteral("worst %1").arg(benchFigure(ms(worstPick), "ms", 1)));
    benchGoal(worstClose <= 100000000, QStringLiteral("closed while shown: no gap over 100 ms"),
              QStringLiteral("worst %1").arg(benchFigure(ms(worstClose), "ms", 1)));
    return benchVerdict();
}
