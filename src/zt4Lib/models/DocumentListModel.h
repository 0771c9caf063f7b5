#pragma once

#include "ReferenceListModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <exception>
#include <functional>
#include <utility>

// The list-shaped document stores: rows of one record type held like the
// reference lists' (one snapshot, swapped on the GUI thread), written
// through to their table.
//
// No reset stays open across a write. A write runs where it is issued, so a
// flow's transaction on its pool thread covers it; once it has settled, the
// change of the rows and the whole reset (begin and end) run together on the
// GUI thread. Overlapping writes therefore announce one reset after another,
// never one inside another, and a view that re-reads the table on the reset
// finds the write in it.
template <typename Record>
class DocumentListModel : public ReferenceListModel<Record, QString>
{
    using Base = ReferenceListModel<Record, QString>;

public:
    using Base::Base;

protected:
    using Change = std::function<void(QList<Record> &)>;

    // Reads the rows of sql and installs them in one reset on the GUI thread.
    // A failure leaves the rows as they were, announces nothing, is logged
    // under file and reaches the caller.
    VoidFuture reload(const QString &sql, const QVariantList &values, const QByteArray &file, int line)
    {
        const quint64 asked = this->reloadAsked();
        QFuture<QList<Record>> rows = AsyncSQLQuery::read(sql, values, [file](QSqlQuery &query) {
            Logger scope(file, "operator()", __LINE__);
            return AsyncSQLQuery::records<Record>(query);
        });
        return AsyncSQLQuery::logAndPass(
            AsyncSQLQuery::applyOnGuiThread(this, rows,
                                            [asked](DocumentListModel *model, QList<Record> &loaded) {
                                                model->install(std::move(loaded), asked);
                                            }),
            file, "update", line);
    }

    // A purge works on the table alone: the loaded rows stay until the next reload.
    VoidFuture purge(const QString &sql, const QVariantList &values, const QByteArray &file, int line)
    {
        return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(sql, values), file, "removeOldEntity", line);
    }

    // Once write has settled, change is applied to the rows in one reset on
    // the GUI thread, after a failed write too (the rows keep it until the
    // next reload). The answer finishes after the reset and carries the
    // write's failure, logged under file.
    VoidFuture writeThenApply(VoidFuture write, Change change, const QByteArray &file, int line)
    {
        // Not onFailed: Qt 6.4 ends a cancelled write there without a value, and reading it crashed; a
        // write dropped unanswered (at the quit) stays cancelled, its rows left alone.
        QFuture<std::exception_ptr> settled = write.then([](VoidFuture ended) {
            try {
                ended.waitForFinished();
                return std::exception_ptr();
            } catch (...) {
                return std::current_exception();
            }
        });
        VoidFuture applied = AsyncSQLQuery::applyOnGuiThread(
            this, settled,
            [change = std::move(change)](DocumentListModel *model, const std::exception_ptr &) {
                model->applyChange(change);
            });
        return AsyncSQLQuery::logAndPass(applied.then([settled] {
            if (const std::exception_ptr failure = settled.result())
                std::rethrow_exception(failure);
        }),
                                         file, "insert", line);
    }

    // Every row of the record's uuid takes its values; false when none has it.
    static bool replaceEvery(QList<Record> &rows, const Record &record)
    {
        bool found = false;
        for (Record &row : rows) {
            if (row.uuid == record.uuid) {
                row = record;
                found = true;
            }
        }
        return found;
    }

    // The first row of the uuid, -1 when none has it.
    static qsizetype firstRowOf(const QList<Record> &rows, const QString &uuid)
    {
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (rows.at(row).uuid == uuid)
                return row;
        }
        return -1;
    }

private:
    // GUI thread only.
    void applyChange(const Change &change)
    {
        typename Base::Rows rows = *this->snapshot();
        change(rows.list);
        this->beginResetModel();
        this->swapRows(std::move(rows));
        this->endResetModel();
    }
};
