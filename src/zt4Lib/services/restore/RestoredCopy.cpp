#include "RestoredCopy.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "services/env/ENVRepo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace {

const QString kMarkKey = QStringLiteral("exchange_mark");

} // namespace

RestoredCopy::RestoredCopy(QObject *parent, QString markFile)
    : QObject(parent), m_markFile(markFile.isEmpty() ? defaultMarkFile() : std::move(markFile))
{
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
    try {
        stored = ENVRepo::selectENV(kMarkKey).toLongLong();
    } catch (const AppException &e) {
        // No database to judge: nothing is held back for it.
        ZT_LOG(QStringLiteral("the exchange mark is unread: %1").arg(e.message()), "check", Logger::Warning);
        return;
    }
    const qint64 kept = fileMark();
    m_mark = std::max(stored, kept);
    const bool restored = kept > stored;
    if (restored) {
        ZT_LOG(QStringLiteral("point.db is a copy: its exchange mark %1 is behind %2 kept beside the settings; "
                              "payments and returns wait for the back office's rows")
                   .arg(stored)
                   .arg(kept),
               "check", Logger::Warning);
    }
    if (m_catchingUp.exchange(restored) != restored)
        Q_EMIT catchingUpChanged();
}

void RestoredCopy::exchanged(bool fromStart)
{
    const bool catching = m_catchingUp.load();
    // An exchange from the copy's last answer on brings only what changed since.
    if (catching && !fromStart)
        return;
    const qint64 next = m_mark.load() + 1;
    try {
        // The database first: a file ahead of it would take the next start for a copy's.
        ENVRepo::insertENV(kMarkKey, next);
    } catch (const AppException &e) {
        ZT_LOG(QStringLiteral("the exchange mark is not stored: %1").arg(e.message()), "exchanged", Logger::Warning);
        return;
    }
    if (!writeFileMark(next))
        ZT_LOG(QStringLiteral("the exchange mark is not kept in %1").arg(m_markFile), "exchanged", Logger::Warning);
    m_mark = next;
    if (catching) {
        ZT_LOG(QStringLiteral("the copy has the back office's rows back"), "exchanged", Logger::Info);
        m_catchingUp = false;
        Q_EMIT catchingUpChanged();
    }
}

void RestoredCopy::foundAhead(const QString &witness)
{
    ZT_LOG(QStringLiteral("point.db is a copy: %1 runs ahead of it; payments and returns wait for the back office's rows")
               .arg(witness),
           "foundAhead", Logger::Warning);
    if (!m_catchingUp.exchange(true))
        Q_EMIT catchingUpChanged();
}

QFuture<FlowResult> RestoredCopy::thenRun(const RestoredCopy *copy, const std::function<QFuture<FlowResult>()> &run)
{
    if (!copy || !copy->catchingUp())
        return run();
    ZT_LOG(QStringLiteral("refused: the restored copy waits for the back office's rows"), "thenRun", Logger::Info);
    return QtFuture::makeExceptionalFuture<FlowResult>(TextException(waitingTitle(), waitingText()));
}

qint64 RestoredCopy::fileMark() const
{
    QFile file(m_markFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 mark = file.readAll().trimmed().toLongLong(&ok);
    return ok ? mark : -1;
}

bool RestoredCopy::writeFileMark(qint64 mark) const
{
    if (!PrivateFiles::makeFolder(QFileInfo(m_markFile).absolutePath()))
        return false;
    // Written aside and renamed over the old one: a stop half way leaves the old mark whole.
    QSaveFile file(m_markFile);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(mark) + '\n') > 0 && file.commit();
}
