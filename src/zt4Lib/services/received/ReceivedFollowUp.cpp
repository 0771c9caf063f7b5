#include "ReceivedFollowUp.h"

#include "core/Logger.h"
#include "env/AppEnv.h"
#include "flows/ShiftFlowWork.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <tuple>

ReceivedFollowUp::ReceivedFollowUp(AppEnv *env, QObject *parent)
    : QObject(parent)
    , m_env(env)
{
}

void ReceivedFollowUp::follow(const ReceivedTables::Stored &stored)
{
    ZT_SCOPE("follow");
    // The shifts first: the views of the shift's cash and orders read the shift now held.
    takeShifts(stored);
    QStringList changed;
    for (const ReceivedTables::Table &table : stored.tables) {
        if (!table.changed.isEmpty())
            changed << table.name;
    }
    m_env->updateModels(changed);
    for (const QString &table : std::as_const(changed))
        Q_EMIT tableWritten(table);
    for (const QString &text : stored.told)
        Q_EMIT told(text);
}

void ReceivedFollowUp::takeShifts(const ReceivedTables::Stored &stored)
{
    if (stored.shifts.isEmpty())
        return;
    const bool wasOpen = m_env->generalShift.value().isOpened();
    // The held shifts' own rows: a close heard is held closed before another shift is taken.
    for (const Shift &shift : stored.shifts) {
        const bool general = shift.type == Shift::GENERAL_TYPE;
        EnvVariable<Shift> &variable = general ? m_env->generalShift : m_env->personalShift;
        const Shift held = variable.value();
        if (held.uuid.isEmpty() || held.uuid != shift.uuid || (!general && shift.type != Shift::PERSONAL_TYPE))
            continue;
        if (held.isOpened() && !shift.isOpened())
            ShiftFlowWork::holdClosed(variable, shift);
        else if (shift.updated_at > held.updated_at)
            variable.set(shift);
    }
    // Another general shift of the point, open and opened after the held one: taken at once, not
    // after the next PIN login, unless the one held stays (then both are named); the earlier
    // opened first, so the latest stands.
    QList<Shift> others;
    for (const Shift &shift : stored.shifts) {
        if (shift.type == Shift::GENERAL_TYPE && shift.isOpened())
            others << shift;
    }
    const auto openedBefore = [](const Shift &a, const Shift &b) {
        return std::tuple(a.created_at, a.number, a.uuid) < std::tuple(b.created_at, b.number, b.uuid);
    };
    std::sort(others.begin(), others.end(), openedBefore);
    for (const Shift &other : std::as_const(others)) {
        const Shift held = m_env->generalShift.value();
        if (held.uuid == other.uuid)
            continue;
        // One opened before the held one never replaces it, closed or not: it is no later news.
        if ((held.uuid.isEmpty() || openedBefore(held, other)) && ShiftFlowWork::takesHeardGeneral(held, other)) {
            ZT_LOG(QStringLiteral("general shift %1 taken from received rows").arg(other.uuid), "takeShifts", Logger::Info);
            m_env->generalShift.set(other);
        } else if (const QString two = ShiftFlowWork::twoOpenAt(held, other); !two.isEmpty()) {
            Q_EMIT told(two);
        }
    }
    // A close the rows carried themselves, not a closed shift they touched otherwise.
    QSet<QString> closing;
    for (const ReceivedTables::Table &table : stored.tables) {
        if (table.name != Shift::staticTableName)
            continue;
        for (const QJsonValue &row : table.written) {
            if (row.toObject().value(QLatin1String("closed_at")).toInteger(0) != 0)
                closing.insert(row.toObject().value(QLatin1String("uuid")).toString());
        }
    }
    for (const Shift &shift : stored.shifts) {
        if (shift.type == Shift::GENERAL_TYPE && !shift.isOpened() && closing.contains(shift.uuid))
            Q_EMIT closeCarried(shift);
    }
    const bool isOpen = m_env->generalShift.value().isOpened();
    if (wasOpen != isOpen) {
        if (isOpen)
            Q_EMIT generalShiftOpened();
        else
            Q_EMIT generalShiftClosed();
    }
}
