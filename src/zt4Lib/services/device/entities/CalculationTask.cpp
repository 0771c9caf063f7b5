#include "CalculationTask.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

TaskResult CalculationTask::run(int threadNumber)
{
    constexpr int points = 1000000;
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator random(1);
    int inside = 0;
    for (int i = 0; i < points; ++i) {
        const double x = random.generateDouble();
        const double y = random.generateDouble();
        if (x * x + y * y <= 1.0)
            ++inside;
    }
    const double estimate = inside * 4.0 / double(points);
    TaskResult result;
    result.taskName = taskName();
    result.message = tr("Расчет окончен с апроксимацией = %1 (%2 для %3 точек)")
                         .arg(threadNumber)
                         .arg(estimate, 0, 'f', 6)
                         .arg(points);
    result.value = timer.elapsed();
    return result;
}
