#pragma once

#include "BenchSupport.h"

#include <QStringList>

#include <cstdio>

// The two sides of a reload benchmark on a point without history and with one: each side runs in a
// fresh process (this program again with `--history <days>`), the sides in turns. A side prints its
// medians in microseconds, then the history's orders and lines.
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

    bool run(int pairs, int historyDays)
    {
        for (int pair = 0; pair < pairs; ++pair) {
            if (!runSide(0, none) || !runSide(historyDays, year))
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

private:
    bool runSide(int historyDays, QList<QList<double>> &side)
    {
        const QList<double> figures = childFigures(QStringLiteral("--history"), historyDays, int(names.size()) + 2);
        if (figures.isEmpty())
            return false;
        for (int i = 0; i < names.size(); ++i)
            side[i] << figures.at(i);
        historyOrders = int(figures.at(names.size()));
        historyLines = int(figures.at(names.size() + 1));
        return true;
    }
};
