#include "ListTask.h"

#include <QElapsedTimer>

#include <algorithm>
#include <QList>
#include <QRandomGenerator>

TaskResult ListTask::run(int)
{
    constexpr int count = 100000;
    constexpr int wanted = 50000;
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator random(1);
    // Appended one by one and searched linearly: the load is the point.
    QList<TestStruct> list;
    for (int i = 0; i < count; ++i)
        list.append({i, QStringLiteral("Item_%1").arg(i), random.generateDouble() * 100});

    const auto byId = [](const TestStruct &item) { return item.id == wanted; };
    const bool found = std::find_if(list.cbegin(), list.cend(), byId) != list.cend();
    if (found)
        std::find_if(list.begin(), list.end(), byId)->value += 10;

    QList<TestStruct> kept;
    for (const TestStruct &item : std::as_const(list)) {
        if (item.id % 10 != 0)
            kept.append(item);
    }
    const qsizetype removed = list.size() - kept.size();
    const qint64 elapsed = timer.elapsed();

    TaskResult result;
    result.taskName = taskName();
    result.message = QStringLiteral("Тест списка окончен: Заполнено %1 элементов, Найден ID=%2 (%3), Обновлено, "
                                    "Удалено %4 элементов. Время: %5 мс")
                         .arg(list.size())
                         .arg(wanted)
                         .arg(found ? QStringLiteral("найден") : QStringLiteral("не найден"))
                         .arg(removed)
                         .arg(elapsed);
    result.value = elapsed;
    return result;
}
