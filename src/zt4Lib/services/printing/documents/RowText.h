#pragma once

#include <QLatin1String>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

namespace Printing {

// The text of a named column of the current row; empty for a NULL or missing column.
inline QString rowText(const QSqlQuery &row, const QSqlRecord &record, const char *column)
{
    const int index = record.indexOf(QLatin1String(column));
    return index < 0 ? QString() : row.value(index).toString();
}

} // namespace Printing
