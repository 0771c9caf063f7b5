#include "UnaccountedNotice.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"

#include <QPointer>
#include <QThreadPool>

UnaccountedNotice::UnaccountedNotice(AppEnv *env, QObject *parent) : LastingNotice(parent), m_env(env) {}

QString UnaccountedNotice::titleText()
{
    return tr("Документы кассы и терминала оплаты, которых нет в учёте");
}

QString UnaccountedNotice::textOf(const QList<UnaccountedDocuments::Document> &documents)
{
    if (documents.isEmpty())
        return QString();
    QStringList lines{tr("Терминал восстановлен из копии. Этих документов нет ни на этом терминале, ни на других "
                         "терминалах, ни на сервере: сверьте их с лентой кассы и отчётом терминала оплаты.")};
    for (const UnaccountedDocuments::Document &document : documents)
        lines << UnaccountedDocuments::lineOf(document);
    return lines.join(u'\n');
}

QString UnaccountedNotice::text() const
{
    return textOf(m_pending);
}

QFuture<void> UnaccountedNotice::look()
{
    QPointer<UnaccountedNotice> guard(this);
    return PoolWork::run(QThreadPool::globalInstance(), [] {
               try {
                   return UnaccountedDocuments::pending();
               } catch (const AppException &e) {
                   Logger::debugInfo(QStringLiteral("unaccounted documents not looked for: %1").arg(e.description()),
                                     ZT_FILE, "look", __LINE__, Logger::Warning);
               }
               return QList<UnaccountedDocuments::Document>();
           })
        .then(PoolWork::lastingContext(), [guard](const QList<UnaccountedDocuments::Document> &found) {
            if (guard)
                guard->show(found);
        });
}

void UnaccountedNotice::acknowledge()
{
    const User user = m_env->user.value();
    if (m_pending.isEmpty() || !user.isValid())
        return;
    for (const UnaccountedDocuments::Document &document : std::as_const(m_pending))
        m_read.insert(document.key());
    ZT_LOG(QStringLiteral("notice of %1 unaccounted documents read by %2").arg(m_pending.size()).arg(user.id),
           "acknowledge", Logger::Info);
    m_pending.clear();
    Q_EMIT textChanged();
}

void UnaccountedNotice::show(const QList<UnaccountedDocuments::Document> &found)
{
    const QString before = text();
    m_pending.clear();
    for (const UnaccountedDocuments::Document &document : found) {
        if (!m_read.contains(document.key()))
            m_pending << document;
    }
    if (text() != before)
        Q_EMIT textChanged();
}
