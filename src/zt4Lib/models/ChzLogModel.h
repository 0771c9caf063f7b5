#pragma once

#include "core/Futures.h"
#include "records/ChzLog.h"

#include <QAbstractListModel>

// The log of marking-code check requests (`chz_logs`). Its list stays empty:
// it exists to write and purge rows.
class ChzLogModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        ReqIdRole = Qt::UserRole + 1,
        ReqTimestampRole,
        CodeRole,
        IsSyncRole,
    };

    explicit ChzLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Writes one marking check answer, then resets the model on its own
    // thread. A second row with a stored request id is refused (the write
    // fails); an answer without request id identifies nothing and writes no
    // row. Callable from any thread.
    VoidFuture insert(const ChzLog &log);

public Q_SLOTS:
    // Runs no query: resets the model on its own thread so its views re-read,
    // and answers a finished future.
    VoidFuture update(const QString &uuid = QString());
    // Deletes the rows whose request time lies more than day days back.
    VoidFuture removeOldEntity(int day);
};
