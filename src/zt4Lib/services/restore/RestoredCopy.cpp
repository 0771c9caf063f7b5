#include "RestoredCopy.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/PrivateFiles.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "records/ReceiptPayment.h"
#include "records/Sync.h"
#include "services/env/ENVRepo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

const QString kMarkKey = QStringLiteral("exchange_mark");
const QString kMoneyKey = QStringLiteral("money_writes");
const QString kMoneyFile = QStringLiteral("money.mark");

qint64 storedMark(const QString &key)
{
    return ENVRepo::selectENV(key).toLongLong();
}

} // namespace

RestoredCopy::RestoredCopy(QObject *parent, QString markFile)
    : QObject(parent)
{
    m_exchange = {kMarkKey, markFile.isEmpty() ? defaultMarkFile() : std::move(markFile)};
    m_money = {kMoneyKey, QFileInfo(m_exchange.file).absoluteDir().filePath(kMoneyFile)};
}

QString RestoredCopy::defaultMarkFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/exchange.mark");
}

QString RestoredCopy::waitingTitle()
{
    return tr("Терминал восстановлен из копии: ждём данные с сервера");
}

QString RestoredCopy::waitingText()
{
    return tr("Продажи, возвраты и оплаты после снятия копии есть только на сервере. Оплата и возврат станут "
              "доступны, когда терминал их получит: проверьте связь с сервером.");
}

void RestoredCopy::check()
{
    qint64 stored = 0;
    qint64 writes = 0;
    try {
        stored = storedMark(m_exchange.key);
        writes = storedMark(m_money.key);
    } catch (const AppException &e) {
        // No database to judge: nothing is held back for it.
        ZT_LOG(QStringLiteral("the exchange mark is unread: %1").arg(e.message()), "check", Logger::Warning);
        return;
    }
    const qint64 kept = fileMark(m_exchange.file);
    const qint64 keptWrites = fileMark(m_money.file);
    m_mark = std::max(stored, kept);
    m_toldWrites = std::max(writes, keptWrites);
    {
        QMutexLocker lock(&m_pending->mutex);
        m_pending->counted = writes;
        m_pending->committed = writes;
    }
    if (kept > stored)
        foundAhead(QStringLiteral("its exchange mark %1 is behind %2 kept beside the settings").arg(stored).arg(kept));
    if (keptWrites > writes)
        foundAhead(QStringLiteral("its money writes %1 are behind %2 kept beside the settings").arg(writes).arg(keptWrites));
    if (kept > stored || keptWrites > writes)
        return;
    // The marks judged anew find no copy: the start goes on from the database.
    m_fromStart = false;
    if (m_catchingUp.exchange(false))
        Q_EMIT catchingUpChanged();
}

void RestoredCopy::foundAhead(const QString &witness)
{
    {
        QMutexLocker lock(&m_witnesses);
        if (!m_logged.contains(witness)) {
            m_logged.append(witness);
            ZT_LOG(QStringLiteral("point.db is a copy: %1; payments and returns wait for its own rows").arg(witness),
                   "foundAhead", Logger::Warning);
        }
    }
    m_fromStart = true;
    if (!m_catchingUp.exchange(true))
        Q_EMIT catchingUpChanged();
}

void RestoredCopy::exchanged(bool fromStart)
{
    // An exchange from the copy's last answer on brings only what changed since.
    if (m_fromStart.load() && !fromStart)
        return;
    const qint64 next = m_mark.load() + 1;
    if (!keep(m_exchange, next))
        return;
    m_mark = next;
    if (m_fromStart.exchange(false) || m_catchingUp.load())
        caughtUp(QStringLiteral("the back office's rows"));
}

void RestoredCopy::rowsBack(const QString &peer, qint64 writes)
{
    if (!m_catchingUp.load())
        return;
    if (writes < m_toldWrites.load()) {
        ZT_LOG(QStringLiteral("%1 holds %2 money writes of this terminal, %3 were made: the rest waits for the "
                              "back office")
                   .arg(peer)
                   .arg(writes)
                   .arg(m_toldWrites.load()),
               "rowsBack", Logger::Info);
        return;
    }
    // What it said on the broker is back; what it did off the broker the exchange from the start brings.
    caughtUp(QStringLiteral("its own rows from %1").arg(peer));
}

void RestoredCopy::caughtUp(const QString &how)
{
    // The next start finds the marks even: the counts the witnesses told are the database's now.
    {
        QMutexLocker lock(&m_pending->mutex);
        const qint64 told = std::max(m_toldWrites.load(), m_pending->counted);
        if (!keep(m_money, told))
            return;
        m_pending->counted = told;
        m_pending->committed = told;
    }
    if (!m_catchingUp.exchange(false))
        return;
    ZT_LOG(QStringLiteral("the copy has %1 back").arg(how), "caughtUp", Logger::Info);
    Q_EMIT catchingUpChanged();
}

void RestoredCopy::queued(const QList<Sync> &changes)
{
    const bool money = std::any_of(changes.cbegin(), changes.cend(),
                                   [](const Sync &change) { return change.name == ReceiptPayment::staticTableName; });
    if (!money)
        return;
    // On the pool, one after another: a later count never lands before an earlier one.
    PoolWork::run(QThreadPool::globalInstance(), [pending = m_pending, mark = m_money] {
        QMutexLocker lock(&pending->mutex);
        const qint64 next = pending->counted + 1;
        if (!keep(mark, next))
            return;
        pending->counted = next;
        pending->committed = next;
    });
}

void RestoredCopy::peerHeard(const QString &peer, qint64 writes)
{
    const qint64 held = moneyWrites();
    if (writes <= held)
        return;
    qint64 told = m_toldWrites.load();
    while (told < writes && !m_toldWrites.compare_exchange_weak(told, writes)) {
    }
    foundAhead(QStringLiteral("%1 heard %2 money writes of this terminal, the database holds %3")
                   .arg(peer)
                   .arg(writes)
                   .arg(held));
}

QFuture<FlowResult> RestoredCopy::thenRun(const RestoredCopy *copy, const std::function<QFuture<FlowResult>()> &run)
{
    if (!copy || !copy->catchingUp())
        return run();
    ZT_LOG(QStringLiteral("refused: the restored copy waits for its own rows"), "thenRun", Logger::Info);
    return QtFuture::makeExceptionalFuture<FlowResult>(TextException(waitingTitle(), waitingText()));
}

bool RestoredCopy::keep(const Mark &mark, qint64 value)
{
    try {
        // The database first: a file ahead of it would take the next start for a copy's.
        ENVRepo::insertENV(mark.key, value);
    } catch (const AppException &e) {
        ZT_LOG(QStringLiteral("the mark %1 is not stored: %2").arg(mark.key, e.message()), "keep", Logger::Warning);
        return false;
    }
    if (!writeFileMark(mark.file, value))
        ZT_LOG(QStringLiteral("the mark %1 is not kept in %2").arg(mark.key, mark.file), "keep", Logger::Warning);
    return true;
}

qint64 RestoredCopy::fileMark(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 mark = file.readAll().trimmed().toLongLong(&ok);
    return ok ? mark : -1;
}

bool RestoredCopy::writeFileMark(const QString &path, qint64 mark)
{
    if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath()))
        return false;
    // Written aside and renamed over the old one: a stop half way leaves the old mark whole.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(mark) + '\n') > 0 && file.commit();
}
