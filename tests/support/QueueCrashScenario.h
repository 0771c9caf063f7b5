#pragma once

#include "app/AppCore.h"
#include "support/SellFixtures.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

// What the change-queue crash test and the child process it kills share: a
// point with an open general shift, one order and one dish, and the flows
// that add an order or a line to it.
namespace QueueCrashScenario {

inline const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-0000000000d1");
inline const QString kOrder = QStringLiteral("0d000000-0000-4000-8000-0000000000d1");
constexpr qint64 kOpenedAt = 1700000000;
constexpr int kUser = 7;
constexpr int kDish = 21;

inline bool seed(const QSqlDatabase &db)
{
    using SellFixtures::exec;
    return exec(db, QStringLiteral("INSERT INTO shift (uuid, type, number, created_at) VALUES (?, 'general', 1, ?)"),
                {kShift, kOpenedAt})
        && exec(db, QStringLiteral("INSERT INTO `order` (uuid, number, shift_uuid, created_at, updated_at) "
                                   "VALUES (?, 1, ?, ?, ?)"),
                {kOrder, kShift, kOpenedAt + 1, kOpenedAt + 1})
        && exec(db, QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, "
                                   "updated_at) VALUES (?, 'nomenclature-21', 'Суп', 'simple', 1, 1)"),
                {kDish})
        && exec(db, QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                   "sort_position, nomenclature_id, legal_entity_id, taxation, created_at, updated_at) "
                                   "VALUES (?, 'menu-21', 'Суп', 20000, 0, 1, 0, 1, ?, 1, 'osn', 1, 1)"),
                {kDish, kDish});
}

// The terminal as the cashier left it: logged in, the shift open, the order selected.
inline void enter(AppCore &core)
{
    AppEnv *env = core.env();
    User user;
    user.id = kUser;
    user.firstname = QStringLiteral("Анна");
    // The cashier holds every right: the scenario is about the crash, not the rights.
    user.access = QString(20, QLatin1Char('a'));
    env->user.set(user);
    Shift shift;
    shift.uuid = kShift;
    shift.type = Shift::GENERAL_TYPE;
    shift.number = 1;
    shift.created_at = kOpenedAt;
    env->generalShift.set(shift);
    Order order;
    order.uuid = kOrder;
    order.number = 1;
    order.shift_uuid = kShift;
    order.updated_at = kOpenedAt + 1;
    env->order.set(order);
}

// The arguments the screen passes to the flow.
inline QJsonObject arguments(const QString &flow)
{
    if (flow == QLatin1String("create_receipt_item"))
        return {{QStringLiteral("id"), kDish}, {QStringLiteral("qty"), 1}};
    return {};
}

} // namespace QueueCrashScenario
