#pragma once

#include "services/contact/ContactWatch.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A contact watch out of touch: another terminal of the point was heard once, and messages may
// have been lost since. Each question it asks is kept as "title|text" and answered `answer` at once.
class OutOfTouchWatch
{
public:
    explicit OutOfTouchWatch(bool answer)
    {
        m_watch.setPeriod(600000);
        m_watch.heartbeat();
        m_watch.missed();
        QObject::connect(&m_watch, &ContactWatch::request, &m_watch,
                         [this, answer](const QString &title, const QString &text, const std::function<void(bool)> &reply) {
                             m_asked << title + QLatin1Char('|') + text;
                             reply(answer);
                         });
    }
    OutOfTouchWatch(const OutOfTouchWatch &) = delete;
    OutOfTouchWatch &operator=(const OutOfTouchWatch &) = delete;

    ContactWatch *watch() { return &m_watch; }
    const QStringList &asked() const { return m_asked; }

private:
    ContactWatch m_watch;
    QStringList m_asked;
};
