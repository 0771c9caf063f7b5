#pragma once

#include "support/ReferenceFixtures.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

// Rows of the menu, recipe, modifier, keg and order tables for the menu page's
// list tests, written into the migrated point database.
namespace MenuViewFixtures {

// One row; besides the reference fillers, the NOT NULL columns of the recipe
// and modifier tables that the caller leaves out get a filler value.
inline bool add(const ReferenceFixtures::ReferenceDb &db, const QString &table, const QVariantMap &values)
{
    static const QHash<QString, QVariantMap> more{
        {"recipe_item", {{"created_at", 1}, {"updated_at", 1}}},
        {"recipe_change_group", {{"created_at", 1}, {"updated_at", 1}}},
        {"recipe_change_group_rule", {{"created_at", 1}, {"updated_at", 1}}},
        {"kkt_payment_object", {{"system_name", "commodity"}}},
        {"tap", {{"name", "Кран"}}},
    };
    QVariantMap row = more.value(table);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    return db.add(table, row);
}

} // namespace MenuViewFixtures
