#pragma once

#include <QObject>
#include <QString>

#include <functional>

enum class PushType : int {
    Access = 0,
    Error = 1,
    Information = 2,
    Attention = 3,
};

// Base of every long-lived service. The core relays error, push and request
// to the user interface.
class IService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IService() override = default;

Q_SIGNALS:
    void error(const QString &title, const QString &message);
    void push(PushType type, const QString &log, bool force = false);
    void request(const QString &title, const QString &message, std::function<void(bool)> callback);

public Q_SLOTS:
    virtual void run() = 0;
    virtual void stop() = 0;
};

Q_DECLARE_METATYPE(std::function<void(bool)>)
