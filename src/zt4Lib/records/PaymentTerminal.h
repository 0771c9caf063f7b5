#pragma once

#include <QString>

// Which terminal took a payment or made a fiscal record: the one its row
// names. A row naming none comes from before rows named their terminal;
// whose it is, only the change queue of the terminal that wrote it tells
// (PaidHere asks that queue of stored rows before a received row may unpay a
// receipt). Where no queue can tell, such a row may be the terminal's asked
// about and is never held against it: a peer's unnamed payment is its own
// word, and an unnamed payment of an order paid here counts here. A terminal
// without its uuid yet holds nothing by name.
namespace PaymentTerminal {

inline bool mayBe(const QString &named, const QString &terminal)
{
    return named.isEmpty() || named == terminal;
}

// The same over a terminal column in SQL, the terminal bound to its one mark.
inline QString mayBeSql(const QString &column)
{
    return QStringLiteral("ifnull(%1, '') IN ('', ?)").arg(column);
}

} // namespace PaymentTerminal
