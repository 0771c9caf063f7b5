#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The back office's copy of a point's synchronised tables. Each row is kept
// under its key ("uuid", else "id", else "key" as the config table has it)
// with the time, by the back office's own clock, at which it last changed;
// the exchange answers the rows changed after the time the terminal asks for.
class BackofficeStore
{
public:
    // The row's key as stored ("uuid:…", "id:…" or "key:…"); empty when it has none.
    static QString keyOf(const QJsonObject &row);

    // The columns with a default in the back office's own copy of a
    // terminal's documents (orders, receipts, their lines): a new row holds
    // them from the start, so every answer carries them. Empty for other tables.
    static QJsonObject defaultsOf(const QString &table);

    // Writes the rows in array order: a row whose key is stored is merged over
    // the stored row (its keys replace, the others stay), unless its
    // "updated_at" is older than the stored row's: then it changes nothing, and
    // the stored row counts as changed at changedAt, so its sender hears it; a
    // new key is added over its table's defaults. Rows without a key are
    // skipped. Answers how many rows were written. With whateverAge, an older
    // row is merged too (the payer's rows of a receipt).
    int apply(const QString &table, const QJsonArray &rows, qint64 changedAt, bool whateverAge = false);
    // The stored row counts as changed at changedAt, so the next answers carry it; false when none is stored.
    bool touch(const QString &table, const QString &key, qint64 changedAt);
    // One row as given, replacing a stored row of the same key (seeding).
    void put(const QString &table, const QJsonObject &row, qint64 changedAt);
    bool remove(const QString &table, const QString &key);
    void clear()
    {
        m_tables.clear();
        ++m_generation;
    }
    // Counts the changes made through apply(), put(), remove() and clear().
    quint64 generation() const { return m_generation; }
    // The earliest change time among the tables' rows; the latest time there is when they hold none.
    qint64 earliestChange(const QStringList &tables) const;

    // The rows changed after the time, in the order they were first stored.
    QJsonArray changedAfter(const QString &table, qint64 after) const;
    QJsonArray rows(const QString &table) const;
    std::optional<QJsonObject> row(const QString &table, const QString &key) const;
    int rowCount(const QString &table) const;
    QStringList tables() const;

private:
    struct Table
    {
        QList<QJsonObject> rows;
        QList<qint64> changedAt;
        QHash<QString, qsizetype> index;
    };

    // The row's place in its table; -1 when it is not stored.
    qsizetype position(const QString &table, const QString &key) const;

    QHash<QString, Table> m_tables;
    quint64 m_generation = 0;
};
