#pragma once

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QString>
#include <QVariant>

// The columns of the rows a reader takes, in order: rows of one statement read
// one after another have the same columns, so what the reader works out from
// their names (where each field stands) holds until another statement's rows
// come. QSqlRecord::indexOf (and QSqlRecord::value) copy every field they
// pass, which for a wide row costs more than reading the row.
class ColumnLayout
{
public:
    // Whether the query's row has the columns of the last row followed: the
    // next row of the same statement has them; any other row is compared
    // name by name, and when they differ, its columns are taken instead.
    bool follows(const QSqlQuery &query)
    {
        const QSqlResult *result = query.result();
        const int at = query.at();
        const bool next = m_at >= 0 && result == m_result && at == m_at + 1;
        m_result = result;
        m_at = at;
        if (next)
            return true;
        const QSqlRecord row = query.record();
        const int count = row.count();
        bool same = count == m_names.size();
        for (int i = 0; same && i < count; ++i)
            same = row.fieldName(i) == m_names.at(i);
        if (same)
            return true;
        m_names.clear();
        m_names.reserve(count);
        for (int i = 0; i < count; ++i)
            m_names.append(row.fieldName(i));
        m_columns = row;
        return false;
    }

    // The columns last taken, to look names up in.
    const QSqlRecord &columns() const { return m_columns; }

private:
    const QSqlResult *m_result = nullptr;
    int m_at = -1;
    QList<QString> m_names;
    QSqlRecord m_columns;
};

// A row's values by column name, found as QSqlRecord::indexOf finds them
// (without regard to case, the first column of the name); a missing column
// reads as NULL. Where each name stands is kept per thread for as long as the
// rows have the same columns; rows are read in order. The names are literals:
// their addresses are the keys.
class NamedColumns
{
public:
    explicit NamedColumns(const QSqlQuery &query)
        : m_query(query), m_positioned(query.isValid())
    {
        if (!t_layout.follows(query))
            t_positions.clear();
    }

    QVariant value(const char *name) const
    {
        auto known = t_positions.constFind(name);
        if (known == t_positions.cend())
            known = t_positions.insert(name, t_layout.columns().indexOf(QLatin1String(name)));
        // Off a row every column reads as NULL.
        return *known < 0 || !m_positioned ? QVariant() : m_query.value(*known);
    }

private:
    static inline thread_local ColumnLayout t_layout;
    static inline thread_local QHash<const char *, int> t_positions;

    const QSqlQuery &m_query;
    const bool m_positioned;
};
