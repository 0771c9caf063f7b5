#pragma once

#include "BenchSupport.h"

#include <QProcess>
#include <QStringList>

#include <array>
#include <sched.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

// The two sides of a reload benchmark on a point without history and with one. Each side runs in a
// fresh process (this program again with `--history <days>`); both processes of a pair are up at
// once and take their rounds in turns, one round each, the first of a turn alternating, so that both
// sides are timed in the same few milliseconds of a shared, noisy machine (the load of neighbours
// moves a whole process's times by up to 2x from one second to the next; a side timed only in its
// own process's second reads that as history); both are pinned to the same one of this program's
// cores, the pairs taking the cores in turns. A side's figure is the median of its rounds in a
// process, then the median over the pairs.
struct HistorySides
{
    QStringList names;
    QList<QList<double>> none;
    QList<QList<double>> year;
    int historyOrders = 0;
    int historyLines = 0;

    explicit HistorySides(const QStringList &figureNames)
        : names(figureNames)
        , none(figureNames.size())
        , year(figureNames.size())
    {
    }

    // `rounds` timed rounds of each figure a process, after `warmRounds` untimed ones of the first.
    bool run(int pairs, int historyDays, int rounds, int warmRounds)
    {
        for (int pair = 0; pair < pairs; ++pair) {
            if (!runPair(pair, historyDays, rounds, warmRounds))
                return false;
        }
        return true;
    }

    // A row for each figure, its ratio checked against the goal.
    void report(double goal) const
    {
        for (int i = 0; i < names.size(); ++i) {
            const double peer = medianOf(none.at(i));
            const double measured = medianOf(year.at(i));
            std::printf("%-20s no history %10.1f us, a year %10.1f us, ratio %5.2f\n", qPrintable(names.at(i)), peer,
                        measured, measured / peer);
            benchGoal(measured / peer < goal, QStringLiteral("%1 ratio under %2").arg(names.at(i)).arg(goal, 0, 'f', 2),
                      benchFigure(measured / peer, "x"));
        }
    }

    // In a side's process: waits with the event loop running until the list has applied its reload.
    template <typename List>
    static void waitApplied(const List &list)
    {
        while (list.isUpdating())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // In a side's process: the time of one reload after one more line, in nanoseconds. The line is
    // taken away again after it, so every round reloads orders of the same size.
    template <typename List, typename Writer>
    static qint64 reloadRound(List &list, Writer &writer, const QString &receiptUuid)
    {
        writer.addLine(receiptUuid);
        QElapsedTimer timer;
        timer.start();
        list.update();
        waitApplied(list);
        const qint64 ns = timer.nsecsElapsed();
        writer.removeLastLine();
        list.update();
        waitApplied(list);
        return ns;
    }

    // In a side's process: prints "ready <orders> <lines>" of its history, then answers each figure's
    // number read from the standard input with the nanoseconds of one round of it; returns at "end".
    static bool serveTurns(const QList<std::function<qint64()>> &rounds, int historyOrders, int historyLines)
    {
        std::printf("ready %d %d\n", historyOrders, historyLines);
        std::fflush(stdout);
        char line[64];
        while (std::fgets(line, sizeof line, stdin)) {
            if (std::strncmp(line, "end", 3) == 0)
                return true;
            const int figure = std::atoi(line);
            if (figure < 0 || figure >= rounds.size())
                return false;
            std::printf("%lld\n", static_cast<long long>(rounds.at(figure)()));
            std::fflush(stdout);
        }
        return false;
    }

private:
    // One side's process, kept waiting on its input between its rounds.
    struct Side
    {
        QProcess process;
        QList<QList<qint64>> times;

        bool start(int historyDays, qsizetype figures, int core)
        {
            times.resize(figures);
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Both sides of a pair on one core: a virtual core can run slower than its neighbour for a
            // whole process's life, which would read as history.
            if (core >= 0) {
                process.setChildProcessModifier([core] {
                    cpu_set_t set;
                    CPU_ZERO(&set);
                    CPU_SET(core, &set);
                    sched_setaffinity(0, sizeof set, &set);
                });
            }
            process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--history"), QString::number(historyDays)});
            return process.waitForStarted(kWaitMs);
        }

        QByteArray readLine()
        {
            while (!process.canReadLine()) {
                if (!process.waitForReadyRead(kWaitMs))
                    return {};
            }
            return process.readLine().trimmed();
        }

        // The history's size it reports when it is ready to be timed.
        bool ready(int &orders, int &lines)
        {
            const QList<QByteArray> words = readLine().split(' ');
            if (words.size() != 3 || words.at(0) != "ready")
                return false;
            orders = words.at(1).toInt();
            lines = words.at(2).toInt();
            return true;
        }

        bool round(int figure, bool timed)
        {
            process.write(QByteArray::number(figure) + '\n');
            bool ok = false;
            const qint64 ns = readLine().toLongLong(&ok);
            if (ok && timed)
                times[figure] << ns;
            return ok;
        }

        bool finish()
        {
            process.write("end\n");
            process.closeWriteChannel();
            return process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit
                && process.exitCode() == 0;
        }
    };

    static constexpr int kWaitMs = 600000;

    // The cores this program may run on; the pairs take them in turns.
    static QList<int> ownCores()
    {
        QList<int> cores;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            for (int core = 0; core < CPU_SETSIZE; ++core) {
                if (CPU_ISSET(core, &set))
                    cores << core;
            }
        }
        return cores;
    }

    bool runPair(int pair, int historyDays, int rounds, int warmRounds)
    {
        const QList<int> cores = ownCores();
        const int core = cores.isEmpty() ? -1 : cores.at(pair % cores.size());
        // Both prepare at once; nothing is timed until both are ready.
        std::array<std::unique_ptr<Side>, 2> sides{std::make_unique<Side>(), std::make_unique<Side>()};
        if (!sides[0]->start(0, names.size(), core) || !sides[1]->start(historyDays, names.size(), core))
            return false;
        int orders = 0;
        int lines = 0;
        if (!sides[0]->ready(orders, lines) || !sides[1]->ready(historyOrders, historyLines))
            return false;
        int turn = 0;
        for (int figure = 0; figure < names.size(); ++figure) {
            const int untimed = figure == 0 ? warmRounds : 0;
            for (int round = 0; round < untimed + rounds; ++round, ++turn) {
                const int first = turn % 2;
                if (!sides[first]->round(figure, round >= untimed) || !sides[1 - first]->round(figure, round >= untimed))
                    return false;
            }
        }
        if (!sides[0]->finish() || !sides[1]->finish())
            return false;
        for (int figure = 0; figure < names.size(); ++figure) {
            none[figure] << double(medianNs(sides[0]->times.at(figure))) / 1000.0;
            year[figure] << double(medianNs(sides[1]->times.at(figure))) / 1000.0;
        }
        return true;
    }
};
