#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

// The column names of the last row a reader took, in order: rows read one
// after another mostly come from one statement, so what the reader worked
// out from the names (where each field stands) holds until they change.
// QSqlRecord::indexOf walks and copies every field for each name it is
// asked, which for a wide row costs more than reading the row.
class ColumnLayout
{
public:
    // Whether the row has the columns of the last one followed; when it has
    // not, its columns are taken in their place.
    bool follows(const QSqlRecord &row)
    {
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
        return false;
    }

private:
    QList<QString> m_names;
};
