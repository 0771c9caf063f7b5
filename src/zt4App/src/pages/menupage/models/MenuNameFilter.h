#pragma once

#include <QAbstractItemModel>
#include <QString>

// The search text of the menu grids, kept in lower case: a name matches when
// it contains the text in any letter case.
namespace MenuNameFilter {

// Whether the typed text changes the stored one (what is stored is lower case).
inline bool store(QString &stored, const QString &typed)
{
    if (typed == stored)
        return false;
    stored = typed.toLower();
    return true;
}

inline bool matches(const QString &stored, const QAbstractItemModel *source, int row, int nameRole)
{
    if (stored.isEmpty())
        return true;
    const QString name = source->data(source->index(row, 0), nameRole).toString().toLower();
    return name.contains(stored);
}

} // namespace MenuNameFilter
