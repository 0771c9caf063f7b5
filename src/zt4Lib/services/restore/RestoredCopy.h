#pragma once

#include "core/Futures.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// A data folder put back from a copy holds the books as they stood when the copy
// was taken: the sales, returns and payments made since are at the back office
// alone, and the registers and the card terminal hold their documents. Paid here
// again, they would be charged twice and leave the books.
//
// The restored files cannot tell it alone, so a mark counts the finished exchanges
// twice: in point.db ("exchange_mark" of `config`) and in a small file beside the
// settings, outside the data folder, replaced whole by rename once the database
// holds it. A database behind the file is a copy. Until an exchange has taken
// the back office's rows back (asked for from the start, not from the copy's
// last answer), payments and returns are refused; orders may still be taken.
// A database ahead of the file (stopped between the two writes) is no copy.
//
// check() on the GUI thread at start; exchanged() on the exchange's thread; the
// state reads from any thread.
class RestoredCopy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool catchingUp READ catchingUp NOTIFY catchingUpChanged FINAL)
public:
    // markFile: the file kept beside the settings; by default defaultMarkFile().
    explicit RestoredCopy(QObject *parent = nullptr, QString markFile = QString());

    static QString defaultMarkFile();
    static QString waitingTitle();
    static QString waitingText();

    // Compares the marks on the calling thread's connection. A missing file (a new
    // terminal, new settings) trusts the database.
    void check();
    // Whether the terminal runs on a copy whose rows have not come back yet.
    bool catchingUp() const { return m_catchingUp.load(); }

    // After an exchange finished whole, on its thread: the marks move on together;
    // `fromStart`: it asked for every row, so a copy has its rows back.
    void exchanged(bool fromStart);

    // A witness outside the copy runs ahead of the database.
    void foundAhead(const QString &witness);

    // A payment or a return: run() once the copy caught up; before, a future failed with the
    // refusal's title and text.
    static QFuture<FlowResult> thenRun(const RestoredCopy *copy, const std::function<QFuture<FlowResult>()> &run);

Q_SIGNALS:
    // From the exchange's thread too.
    void catchingUpChanged();

private:
    qint64 fileMark() const;
    bool writeFileMark(qint64 mark) const;

    QString m_markFile;
    std::atomic<bool> m_catchingUp{false};
    // The mark both hold, as the exchange's thread last wrote it (or check() read it).
    std::atomic<qint64> m_mark{0};
};
