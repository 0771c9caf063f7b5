#pragma once

#include <QAbstractTableModel>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QJsonArray>
#include <QStringList>

class QSqlQuery;

// A table of text cells: a whole table of the point or log database, or the
// result of a typed statement. Empty texts (SQL NULL included) read "NULL".
class DBTableViewModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(QJsonArray columNames READ columNames NOTIFY columNamesChanged FINAL)
public:
    // Every cell's text one after another in one string, row by row, and where each ends: a
    // table is two blocks, not one per cell. Freeing a block per cell of a large table held
    // malloc's lock for up to a tenth of a second, and the GUI thread waited on it.
    class Rows
    {
    public:
        Rows() = default;
        explicit Rows(int columns)
            : m_columns(columns)
        {
        }
        qsizetype size() const { return m_columns > 0 ? m_ends.size() / m_columns : 0; }
        int columns() const { return m_columns; }
        // Cells are appended row by row, columns() of them a row.
        void append(QStringView cell);
        QString at(qsizetype row, int column) const;

    private:
        int m_columns = 0;
        QString m_text;
        QList<qsizetype> m_ends;
    };

    // What a statement gave, read on the thread that ran it.
    struct Result
    {
        QJsonArray columns;
        Rows rows;
        // Rows were left unread past the bound.
        bool more = false;
    };

    explicit DBTableViewModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QJsonArray columNames() const { return m_columNames; }

    // Shows a prepared result, also one without rows (its columns stay in the header).
    void setModelData(const Rows &rows, const QJsonArray &columns);

    // Reads the rest of an executed query by column index, at most maxRows rows
    // and, past the first row, maxBytes bytes of text (-1: all).
    static Result readResult(QSqlQuery &query, int maxRows = -1, qint64 maxBytes = -1);
    // The table name as an SQL identifier: any listed table opens, whatever its name holds.
    static QString quotedName(const QString &table);

Q_SIGNALS:
    void columNamesChanged();

public Q_SLOTS:
    QFuture<void> update(const QString &selectedTable, bool isForLogs);
    QFuture<void> update(const QString &selectedTable);
    void clear();

private:
    void show(const Result &result);

    QJsonArray m_columNames;
    int m_columnCount = 0;
    Rows m_rows;
};
