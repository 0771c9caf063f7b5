#pragma once

#include "services/mqtt/KeyRows.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What a terminal writes of the point's synchronised tables, and so what its
// change queue holds and its exchange sends: its sales, shifts, cash, guests,
// kegs and taps, the devices it is set up with, a dish's stop-list and
// favourite marks, and of `config` its own key row alone. The rest (the
// point's config, users and PINs, menu and prices, legal entities, payment
// types, …) is the back office's: no terminal queues or sends a row of it.
// Header only: the back-office stand-in judges a terminal's exchange by it.
namespace TerminalWrites {

// The tables whose rows a terminal makes and changes whole.
inline const QStringList &ownTables()
{
    static const QStringList tables{
        QStringLiteral("order"),          QStringLiteral("receipt"),
        QStringLiteral("receipt_item"),   QStringLiteral("receipt_item_recipe_change"),
        QStringLiteral("receipt_payment"), QStringLiteral("receipt_fiscal"),
        QStringLiteral("shift"),          QStringLiteral("shift_amount"),
        QStringLiteral("shift_transaction"), QStringLiteral("client"),
        QStringLiteral("keg"),            QStringLiteral("keg_action"),
        QStringLiteral("tap"),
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
    return table == menuTable || ownTables().contains(table) || deviceTables().contains(table);
}

} // namespace TerminalWrites
