#pragma once

#include <QFuture>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>

// What the register device asks of its driver: open, close, run one JSON task.
// One operation at a time; a request while one runs is refused at once.
class AbstractAtolKktDriver : public QObject
{
    Q_OBJECT
public:
    // The answer of one task as the library gave it; the driver judges nothing.
    struct AtolAnswer
    {
        QString answer;
        int errorCode = 0;
        QString description;
    };

    using QObject::QObject;

    virtual void atolConnect() = 0;
    virtual void atolDisconnect() = 0;
    virtual QFuture<AtolAnswer> execTask(const QString &task) = 0;
    virtual bool connected() = 0;
    virtual bool isBusy() const { return busy; }

Q_SIGNALS:
    void connectStateChanged(bool connected);
    void busyChanged(bool busy);
    void error(QString error);

protected:
    // Set on the owner's thread, cleared on the worker that ran the operation.
    std::atomic<bool> busy = false;
};

Q_DECLARE_METATYPE(AbstractAtolKktDriver::AtolAnswer)
