#pragma once

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>

// Reading a list model's roles the way a view does, for the model tests.
namespace ModelRoles {

// An index of any row, also one the model does not hold (a view's index from
// before a reset): the list models answer by row alone.
inline QModelIndex rowIndex(int row)
{
    class RowIndexes : public QAbstractListModel
    {
    public:
        int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
        QVariant data(const QModelIndex &, int) const override { return {}; }
        QModelIndex make(int row) const { return createIndex(row, 0); }
    };
    static const RowIndexes indexes;
    return indexes.make(row);
}

// Whether a role's answer is the expected one, of the same type; an invalid
// expectation asks for an invalid answer.
inline bool sameAnswer(const QVariant &actual, const QVariant &expected)
{
    if (actual.isValid() != expected.isValid())
        return false;
    return !expected.isValid() || (actual.metaType() == expected.metaType() && actual == expected);
}

// Both answers with their types, for a failure message.
inline QString mismatch(const QVariant &actual, const QVariant &expected)
{
    return QStringLiteral("actual %1 (%2), expected %3 (%4)")
        .arg(actual.toString(), QString::fromLatin1(actual.typeName()), expected.toString(),
             QString::fromLatin1(expected.typeName()));
}

// "number name" for every role of the model, sorted.
inline QStringList names(const QAbstractItemModel *model)
{
    const QHash<int, QByteArray> roles = model->roleNames();
    QStringList list;
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        list << QStringLiteral("%1 %2").arg(it.key()).arg(QString::fromLatin1(it.value()));
    list.sort();
    return list;
}

} // namespace ModelRoles
