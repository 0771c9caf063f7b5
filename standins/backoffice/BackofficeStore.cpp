#include "BackofficeStore.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// A key value as text: ids arrive as numbers, uuids and config keys as texts.
QString keyText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    return QString();
}

// A row that carries its time, older than the stored row's.
bool isOlder(const QJsonObject &row, const QJsonObject &stored)
{
    const QJsonValue time = row.value(QStringLiteral("updated_at"));
    const QJsonValue storedTime = stored.value(QStringLiteral("updated_at"));
    return time.isDouble() && storedTime.isDouble() && time.toInteger() < storedTime.toInteger();
}

// The row's keys replace those of the stored one; the others stay.
void layOver(QJsonObject &stored, const QJsonObject &row)
{
    for (auto it = row.begin(); it != row.end(); ++it)
        stored.insert(it.key(), it.value());
}

} // namespace

QJsonObject BackofficeStore::defaultsOf(const QString &table)
{
    static const QHash<QString, QJsonObject> defaults{
        {QStringLiteral("order"),
         {{"status", "created"}, {"is_closed", 0}, {"is_shipped", 0}, {"is_printed_predcheck", 0},
          {"is_delivery", 0}, {"is_paid", 0}, {"source", "local"}, {"source_type", "self"}}},
        {QStringLiteral("receipt"),
         {{"is_fiscal", 0}, {"is_printed", 0}, {"is_paid", 0}, {"waiting_correction", 0}, {"total_amount", 0},
          {"reset_amount", 0}}},
        {QStringLiteral("receipt_item"),
         {{"menu_price", 0}, {"price", 0}, {"recipe_price", 0}, {"quantity", 1}, {"total", 0}, {"in_work", 0},
          {"is_writeoff", 0}}},
        {QStringLiteral("receipt_item_recipe_change"), {{"is_removed", 0}}},
    };
    return defaults.value(table);
}

QString BackofficeStore::keyOf(const QJsonObject &row)
{
    for (const QLatin1String name : {QLatin1String("uuid"), QLatin1String("id"), QLatin1String("key")}) {
        const QString value = keyText(row.value(name));
        if (!value.isEmpty())
            return name + QLatin1Char(':') + value;
    }
    return QString();
}

int BackofficeStore::apply(const QString &table, const QJsonArray &rows, qint64 changedAt, bool whateverAge)
{
    ++m_generation;
    Table &stored = m_tables[table];
    int written = 0;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString key = keyOf(row);
        if (key.isEmpty())
            continue;
        const auto found = stored.index.constFind(key);
        if (found == stored.index.cend()) {
            QJsonObject whole = defaultsOf(table);
            layOver(whole, row);
            stored.index.insert(key, stored.rows.size());
            stored.rows.append(whole);
            stored.changedAt.append(changedAt);
        } else {
            // Two terminals' versions of one row may arrive in any order: the newer by its own
            // time stays, whichever came last; an equal time is taken. The kept row counts as
            // changed now, so the terminal that sent the older one hears the newer in the answer.
            if (!whateverAge && isOlder(row, stored.rows.at(*found))) {
                stored.changedAt[*found] = changedAt;
                continue;
            }
            layOver(stored.rows[*found], row);
            stored.changedAt[*found] = changedAt;
        }
        ++written;
    }
    return written;
}

qsizetype BackofficeStore::position(const QString &table, const QString &key) const
{
    const auto stored = m_tables.constFind(table);
    return stored == m_tables.cend() ? -1 : stored->index.value(key, -1);
}

bool BackofficeStore::touch(const QString &table, const QString &key, qint64 changedAt)
{
    const qsizetype found = position(table, key);
    if (found < 0)
        return false;
    ++m_generation;
    m_tables[table].changedAt[found] = changedAt;
    return true;
}

void BackofficeStore::put(const QString &table, const QJsonObject &row, qint64 changedAt)
{
    const QString key = keyOf(row);
    if (key.isEmpty())
        return;
    ++m_generation;
    Table &stored = m_tables[table];
    const auto found = stored.index.constFind(key);
    if (found == stored.index.cend()) {
        stored.index.insert(key, stored.rows.size());
        stored.rows.append(row);
        stored.changedAt.append(changedAt);
    } else {
        stored.rows[*found] = row;
        stored.changedAt[*found] = changedAt;
    }
}

bool BackofficeStore::remove(const QString &table, const QString &key)
{
    const qsizetype position = this->position(table, key);
    if (position < 0)
        return false;
    ++m_generation;
    const auto stored = m_tables.find(table);
    stored->rows.removeAt(position);
    stored->changedAt.removeAt(position);
    stored->index.remove(key);
    for (auto it = stored->index.begin(); it != stored->index.end(); ++it) {
        if (*it > position)
            --*it;
    }
    return true;
}

QJsonArray BackofficeStore::changedAfter(const QString &table, qint64 after) const
{
    QJsonArray changed;
    const auto stored = m_tables.constFind(table);
    if (stored == m_tables.cend())
        return changed;
    for (qsizetype i = 0; i < stored->rows.size(); ++i) {
        if (stored->changedAt.at(i) > after)
            changed.append(stored->rows.at(i));
    }
    return changed;
}

qint64 BackofficeStore::earliestChange(const QStringList &tables) const
{
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const QString &table : tables) {
        const auto stored = m_tables.constFind(table);
        if (stored != m_tables.cend() && !stored->changedAt.isEmpty())
            earliest = std::min(earliest, *std::min_element(stored->changedAt.cbegin(), stored->changedAt.cend()));
    }
    return earliest;
}

QJsonArray BackofficeStore::rows(const QString &table) const
{
    QJsonArray all;
    const auto stored = m_tables.constFind(table);
    if (stored != m_tables.cend()) {
        for (const QJsonObject &row : stored->rows)
            all.append(row);
    }
    return all;
}

std::optional<QJsonObject> BackofficeStore::row(const QString &table, const QString &key) const
{
    const auto stored = m_tables.constFind(table);
    if (stored == m_tables.cend())
        return std::nullopt;
    const auto found = stored->index.constFind(key);
    if (found == stored->index.cend())
        return std::nullopt;
    return stored->rows.at(*found);
}

int BackofficeStore::rowCount(const QString &table) const
{
    const auto stored = m_tables.constFind(table);
    return stored == m_tables.cend() ? 0 : int(stored->rows.size());
}

QStringList BackofficeStore::tables() const
{
    QStringList names;
    for (auto it = m_tables.cbegin(); it != m_tables.cend(); ++it) {
        if (!it->rows.isEmpty())
            names << it.key();
    }
    std::sort(names.begin(), names.end());
    return names;
}
