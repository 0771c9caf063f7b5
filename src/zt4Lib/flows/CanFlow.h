#pragma once

#include <QJSValue>
#include <QPromise>
#include <QString>

class QObject;

// One pending right question of the user-rights service.
class CanFlow
{
public:
    enum Answer { Granted = 0, Denied = 1, NeedsPin = 2 };

    CanFlow(const QString &action, int index, const QJSValue &callback);
    CanFlow(const QString &action, int index, QPromise<void> *promise);
    ~CanFlow();

    CanFlow(const CanFlow &) = delete;
    CanFlow &operator=(const CanFlow &) = delete;

    int check(const QString &access) const;
    void grant();
    QString getAction() const { return m_action; }
    int getIndex() const { return m_index; }
    // What an approval by another user's PIN is bound to, and whose operation asked.
    void bind(const QString &object, const QObject *holder)
    {
        m_object = object;
        m_holder = holder;
    }
    QString object() const { return m_object; }
    const QObject *holder() const { return m_holder; }

private:
    QString m_action;
    QJSValue m_callback;
    QPromise<void> *m_promise = nullptr;
    int m_index;
    bool m_finished = false;
    QString m_object;
    const QObject *m_holder = nullptr;
};
