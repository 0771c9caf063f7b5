#pragma once

#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// What both calculators read off the rows they recalculate.
namespace RecalculationRows {

// What a modifier line cost before any discount.
inline qint64 lineBase(const ReceiptItemRecipeChange &line)
{
    return qint64(line.total) + line.discount_amount + line.discount_receipt_amount;
}

inline QSet<QString> uuidsOf(const QList<ReceiptItem> &items)
{
    QSet<QString> uuids;
    uuids.reserve(items.size());
    for (const ReceiptItem &item : items)
        uuids.insert(item.uuid);
    return uuids;
}

// The positions of a list's rows by a uuid, each uuid's rows in list order,
// built in one walk without a list per uuid: a head per uuid and a chain
// through the rows.
class RowsByUuid
{
public:
    template <typename Row, typename Key>
    RowsByUuid(const QList<Row> &rows, Key key) : m_next(rows.size(), -1)
    {
        m_head.reserve(rows.size());
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            qsizetype &head = m_head[key(rows.at(i))];
            if (head != 0)
                m_next[i] = head - 1;
            head = i + 1;
        }
    }

    // Calls visit(position) for each row of the uuid, in list order.
    template <typename Visit>
    void forEach(const QString &uuid, Visit visit) const
    {
        for (qsizetype i = m_head.value(uuid) - 1; i >= 0; i = m_next.at(i))
            visit(i);
    }

    bool contains(const QString &uuid) const { return m_head.contains(uuid); }

private:
    // One past the first position, so a new entry's 0 reads as none.
    QHash<QString, qsizetype> m_head;
    QList<qsizetype> m_next;
};

inline RowsByUuid linesByItem(const QList<ReceiptItemRecipeChange> &lines)
{
    return RowsByUuid(lines, [](const ReceiptItemRecipeChange &line) -> const QString & {
        return line.receipt_item_uuid;
    });
}

} // namespace RecalculationRows
