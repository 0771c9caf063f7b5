#include "DBTableViewModel.h"

#include "db/AsyncSQLQuery.h"

#include <QSqlRecord>
#include <QThreadPool>

namespace {

constexpr qsizetype kRowsFreedHere = 1000;

} // namespace

void DBTableViewModel::Rows::append(QStringView cell)
{
    m_text.append(cell);
    m_ends.append(m_text.size());
}

QString DBTableViewModel::Rows::at(qsizetype row, int column) const
{
    const qsizetype cell = row * m_columns + column;
    const qsizetype start = cell == 0 ? 0 : m_ends.at(cell - 1);
    return m_text.mid(start, m_ends.at(cell) - start);
}

DBTableViewModel::DBTableViewModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int DBTableViewModel::rowCount(const QModelIndex &) const
{
    return int(m_rows.size());
}

int DBTableViewModel::columnCount(const QModelIndex &) const
{
    return m_columnCount;
}

QVariant DBTableViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || role != Qt::DisplayRole || index.row() >= m_rows.size()
        || index.column() >= m_rows.columns())
        return {};
    return m_rows.at(index.row(), index.column());
}

QHash<int, QByteArray> DBTableViewModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

void DBTableViewModel::setModelData(const Rows &rows, const QJsonArray &columns)
{
    show({columns, rows});
}

DBTableViewModel::Result DBTableViewModel::readResult(QSqlQuery &query, int maxRows, qint64 maxBytes)
{
    const QSqlRecord record = query.record();
    Result result{{}, Rows(record.count()), false};
    for (int i = 0; i < record.count(); ++i)
        result.columns.append(record.fieldName(i));
    int row = 0;
    qint64 bytes = 0;
    while (query.next()) {
        if ((maxRows >= 0 && row >= maxRows) || (maxBytes >= 0 && row > 0 && bytes > maxBytes)) {
            result.more = true;
            break;
        }
        // By index: two columns of one name each keep their own value.
        for (int i = 0; i < record.count(); ++i) {
            const QString text = query.value(i).toString();
            bytes += text.size() * qint64(sizeof(QChar));
            result.rows.append(text.isEmpty() ? QStringView(u"NULL") : QStringView(text));
        }
        ++row;
    }
    return result;
}

QString DBTableViewModel::quotedName(const QString &table)
{
    QString inner = table;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QFuture<void> DBTableViewModel::update(const QString &selectedTable, bool isForLogs)
{
    const QString sql = QStringLiteral("SELECT * FROM %1").arg(quotedName(selectedTable));
    QFuture<Result> read = AsyncSQLQuery::offGuiThread([sql, isForLogs]() {
        QSqlQuery query = isForLogs ? AsyncSQLQuery::logExec(sql).result() : AsyncSQLQuery::execHere(sql);
        return readResult(query);
    });
    // A table that cannot be read leaves the viewer as it was.
    return AsyncSQLQuery::applyOnGuiThread(this, read, [](DBTableViewModel *model, const Result &result) {
               model->show(result);
           })
        .onFailed([]() {});
}

QFuture<void> DBTableViewModel::update(const QString &selectedTable)
{
    return update(selectedTable, false);
}

void DBTableViewModel::clear()
{
    show({});
}

void DBTableViewModel::show(const Result &result)
{
    Rows shown = result.rows;
    beginResetModel();
    m_columNames = result.columns;
    Q_EMIT columNamesChanged();
    std::swap(m_rows, shown);
    m_columnCount = int(result.columns.size());
    endResetModel();
    // A whole table's pages are given back on the pool.
    if (shown.size() > kRowsFreedHere)
        QThreadPool::globalInstance()->start([rows = std::move(shown)]() mutable { rows = Rows(); });
}
