#pragma once

#include "services/mqtt/KeyRows.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What a terminal writes of the point's tables, and so what its change queue
// holds and its exchange sends: its sales, shifts, cash, guests, kegs and taps,
// its registers' journal, the devices it is set up with, a dish's stop-list and
// favourite marks, and of `config` its own key row alone. The point's reference
// tables (users and PINs, menu categories and stock, prices' recipes, legal
// entities, payment types, halls, …) and the rest of `config` are the back
// office's: no terminal queues or sends a row of them.
// Header only: the back-office stand-in judges a terminal's exchange by it.
namespace TerminalWrites {

// The tables the back office alone writes; the terminals take them as it sends them.
inline const QStringList &backOfficeTables()
{
    static const QStringList tables{
        QStringLiteral("barcode"),        QStringLiteral("department"),        QStringLiteral("discount"),
        QStringLiteral("discount_step"),  QStringLiteral("finance_category"),  QStringLiteral("hall"),
        QStringLiteral("kkt_payment_object"), QStringLiteral("legal_entity"),  QStringLiteral("menu_category"),
        QStringLiteral("nomenclature"),   QStringLiteral("order_status"),      QStringLiteral("payment_type"),
        QStringLiteral("promo_image"),    QStringLiteral("recipe"),            QStringLiteral("recipe_change"),
        QStringLiteral("recipe_change_group"), QStringLiteral("recipe_change_group_rule"),
        QStringLiteral("recipe_change_to"), QStringLiteral("recipe_change_to_size"), QStringLiteral("recipe_item"),
        QStringLiteral("recipe_size"),    QStringLiteral("table"),             QStringLiteral("user_general"),
    };
    return tables;
}

// The device tables: a terminal adds, sets up and removes the devices it works with.
inline const QStringList &deviceTables()
{
    static const QStringList tables{QStringLiteral("kkt"),     QStringLiteral("printer"),
                                    QStringLiteral("scale"),   QStringLiteral("scanner"),
                                    QStringLiteral("acquiring"), QStringLiteral("order_screen_app")};
    return tables;
}

inline const QString menuTable = QStringLiteral("menu");

// The columns of a menu row a terminal changes: its stop-list and favourite marks, and the
// row's key and time. The name, the price and the rest are the back office's.
inline const QStringList &menuColumns()
{
    static const QStringList columns{
        QStringLiteral("id"),         QStringLiteral("uuid"),         QStringLiteral("created_at"),
        QStringLiteral("updated_at"), QStringLiteral("is_favorite"),  QStringLiteral("favorite_at"),
        QStringLiteral("favorite_by"), QStringLiteral("is_stopped"),  QStringLiteral("stopped_comment"),
        QStringLiteral("stopped_at"), QStringLiteral("stopped_by"),
    };
    return columns;
}

// Whether a terminal sends a change of the table with this body at all; the back office
// still weighs a menu or device row's columns against what it holds.
inline bool sends(const QString &table, const QJsonObject &body)
{
    if (table == QLatin1String("config"))
        return body.value(QLatin1String("key")).toString() == KeyRows::ownKey;
    return !backOfficeTables().contains(table);
}

} // namespace TerminalWrites
