#include "ContactWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
// The back-office exchange's own default, until the first exchange tells its period.
constexpr int kDefaultPeriodMs = 30000;
} // namespace

ContactWatch::ContactWatch(QObject *parent)
    : QObject(parent)
    , m_lastHeard(now())
    , m_period(kDefaultPeriodMs)
{
    m_turn.setSingleShot(true);
    connect(&m_turn, &QTimer::timeout, this, &ContactWatch::reconsider);
    reconsider();
}

ContactWatch::~ContactWatch() = default;

qint64 ContactWatch::now()
{
    // Monotonic: a clock set back or ahead neither hides nor invents a silence.
    return QDeadlineTimer::current().deadline();
}

void ContactWatch::setPeriod(int ms)
{
    if (ms <= 0 || m_period.exchange(ms) == ms)
        return;
    QMetaObject::invokeMethod(this, &ContactWatch::reconsider, Qt::QueuedConnection);
}

qint64 ContactWatch::boundMs() const
{
    const qint64 period = m_period.load();
    return period + period / 2;
}

void ContactWatch::notePeer()
{
    if (!m_peerHeard.exchange(true))
        QMetaObject::invokeMethod(this, &ContactWatch::reconsider, Qt::QueuedConnection);
}

void ContactWatch::officeHeard()
{
    {
        QMutexLocker lock(&m_droppedMutex);
        m_dropped.clear();
        m_dropping.store(false);
    }
    rowsHeard();
}

void ContactWatch::heard(const QString &sender)
{
    notePeer();
    if (!sender.isEmpty()) {
        QMutexLocker lock(&m_droppedMutex);
        m_dropped.remove(sender);
        m_dropping.store(!m_dropped.isEmpty());
    }
    rowsHeard();
}

void ContactWatch::rowsHeard()
{
    m_lastHeard.store(now());
    // Only the way back into touch needs telling at once; in touch, the timer looks again.
    if (m_told.load())
        QMetaObject::invokeMethod(this, &ContactWatch::reconsider, Qt::QueuedConnection);
}

void ContactWatch::dropped(const QString &sender)
{
    {
        QMutexLocker lock(&m_droppedMutex);
        // A flood of made-up names grows nothing.
        m_dropped.insert(m_dropped.size() < kDroppedBound || m_dropped.contains(sender) ? sender : QString());
        // Told once: a flood queues nothing more.
        if (m_dropping.exchange(true))
            return;
    }
    QMetaObject::invokeMethod(this, &ContactWatch::reconsider, Qt::QueuedConnection);
}

void ContactWatch::heartbeat()
{
    notePeer();
    // Out of touch, only rows bring the terminal back.
    if (!m_told.load())
        m_lastHeard.store(now());
}

void ContactWatch::heardGeneralShift(const QString &sender, const QString &shiftUuid)
{
    if (sender.isEmpty())
        return;
    QMutexLocker lock(&m_shiftsMutex);
    if (shiftUuid.isEmpty()) {
        m_heldShifts.remove(sender);
        return;
    }
    // Only proven senders speak here, a point's few terminals; a bound all the same.
    if (!m_heldShifts.contains(sender) && m_heldShifts.size() >= kDroppedBound)
        m_heldShifts.erase(m_heldShifts.begin());
    m_heldShifts.insert(sender, {shiftUuid, now()});
}

bool ContactWatch::peerHoldsGeneralShift() const
{
    const qint64 since = now() - kHeldShiftMs;
    QMutexLocker lock(&m_shiftsMutex);
    return std::any_of(m_heldShifts.cbegin(), m_heldShifts.cend(),
                       [since](const HeldShift &held) { return held.heardAt >= since; });
}

void ContactWatch::missed()
{
    m_missing = true;
    reconsider();
}

void ContactWatch::caughtUp()
{
    if (!std::exchange(m_missing, false))
        return;
    reconsider();
}

qint64 ContactWatch::silentSeconds() const
{
    return std::max<qint64>(0, now() - m_lastHeard.load()) / 1000;
}

void ContactWatch::reconsider()
{
    const qint64 silent = now() - m_lastHeard.load();
    const bool out = m_peerHeard.load() && (m_missing || m_dropping.load() || silent > boundMs());
    if (silent <= boundMs())
        m_turn.start(int(std::clamp<qint64>(boundMs() - silent + 1, 1, boundMs() + 1)));
    if (m_told.exchange(out) != out)
        Q_EMIT outOfTouchChanged();
}

QString ContactWatch::noticeTitle()
{
    return QCoreApplication::translate("ContactWatch", "Нет связи с другими терминалами");
}

QString ContactWatch::notice(Act act) const
{
    if (!outOfTouch())
        return QString();
    const qint64 seconds = silentSeconds();
    const QString silence = seconds < 120
        ? QCoreApplication::translate("ContactWatch", "%1 с").arg(seconds)
        : QCoreApplication::translate("ContactWatch", "%1 мин").arg(seconds / 60);
    const QString check = act == Act::Return
        ? QCoreApplication::translate("ContactWatch", "Заказ мог измениться или быть возвращён на другом терминале. "
                                                      "Проверьте заказ перед возвратом.")
        : QCoreApplication::translate("ContactWatch", "Заказ мог измениться или быть оплачен на другом терминале. "
                                                      "Проверьте заказ перед оплатой.");
    if (m_missing || m_dropping.load())
        return QCoreApplication::translate("ContactWatch",
                                           "Сообщения других терминалов могли потеряться, а офис ещё не ответил.")
            + u' ' + check;
    return QCoreApplication::translate("ContactWatch", "Другие терминалы и офис не отвечают уже %1.").arg(silence)
        + u' ' + check;
}

QString ContactWatch::warning() const
{
    // Without the silence's length, which would stand still on the page.
    if (!outOfTouch())
        return QString();
    return noticeTitle() + QStringLiteral(". ")
        + QCoreApplication::translate("ContactWatch",
                                      "Заказ мог измениться или быть оплачен на другом терминале. Проверьте заказ "
                                      "перед оплатой.");
}

QString ContactWatch::question(Act act) const
{
    const QString text = notice(act);
    if (text.isEmpty())
        return text;
    return text + u' '
        + (act == Act::Return ? QCoreApplication::translate("ContactWatch", "Провести возврат?")
                              : QCoreApplication::translate("ContactWatch", "Оплатить заказ?"));
}

QFuture<bool> ContactWatch::askBeforePaying(Act act)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    QPointer<ContactWatch> guard(this);
    // Read and asked on the watch's thread, where the missing flag lives and the core relays questions.
    const bool queued = QMetaObject::invokeMethod(this, [guard, promise, act] {
        if (!guard || !guard->outOfTouch()) {
            promise->addResult(true);
            promise->finish();
            return;
        }
        Q_EMIT guard->request(noticeTitle(), guard->question(act), [promise](bool yes) {
            if (promise->future().isFinished())
                return;
            promise->addResult(yes);
            promise->finish();
        });
    });
    if (!queued) {
        promise->addResult(true);
        promise->finish();
    }
    return answer;
}
