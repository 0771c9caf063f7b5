#include "ContactWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

#include <algorithm>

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

void ContactWatch::heard()
{
    m_lastHeard.store(now());
    // Only the way back into touch needs telling at once; in touch, the timer looks again.
    if (m_told.load())
        QMetaObject::invokeMethod(this, &ContactWatch::reconsider, Qt::QueuedConnection);
}

qint64 ContactWatch::silentSeconds() const
{
    return std::max<qint64>(0, now() - m_lastHeard.load()) / 1000;
}

void ContactWatch::reconsider()
{
    const qint64 silent = now() - m_lastHeard.load();
    const bool out = silent > boundMs();
    if (!out)
        m_turn.start(int(std::clamp<qint64>(boundMs() - silent + 1, 1, boundMs() + 1)));
    if (m_told.exchange(out) != out)
        Q_EMIT outOfTouchChanged();
}

QString ContactWatch::noticeTitle()
{
    return QCoreApplication::translate("ContactWatch", "Нет связи с другими терминалами");
}

QString ContactWatch::notice() const
{
    if (!outOfTouch())
        return QString();
    const qint64 seconds = silentSeconds();
    const QString silence = seconds < 120
        ? QCoreApplication::translate("ContactWatch", "%1 с").arg(seconds)
        : QCoreApplication::translate("ContactWatch", "%1 мин").arg(seconds / 60);
    return QCoreApplication::translate("ContactWatch",
                                       "Другие терминалы и офис не отвечают уже %1. Заказ мог измениться или "
                                       "быть оплачен на другом терминале. Проверьте заказ перед оплатой.")
        .arg(silence);
}
