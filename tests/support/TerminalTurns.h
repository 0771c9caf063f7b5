#pragma once

// For tests in which the terminals of a point take turns in one process, each
// core on its own home: what every turn does with its core.
#include "app/AppCore.h"
#include "env/AppEnv.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/TestSupport.h"

#include <QJSEngine>
#include <QJSValue>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace TerminalTurns {

// A flow dispatched as the screen does, its answers pushed by callback into
// the engine's "answers" array; the answers as texts.
inline QStringList dispatch(AppCore &core, QJSEngine &js, const QJSValue &callback, const QString &name,
                            const QJsonObject &args)
{
    QJSValue answers = js.globalObject().property(QStringLiteral("answers"));
    const int before = answers.property(QStringLiteral("length")).toInt();
    core.dispatch(name, args, callback);
    if (!QTest::qWaitFor([&] { return answers.property(QStringLiteral("length")).toInt() > before; }, 30000))
        return {QStringLiteral("no answer in 30 s")};
    QStringList texts;
    for (const QVariant &value : answers.property(quint32(before)).toVariant().toList())
        texts << value.toString();
    TestSupport::settlePoolWork();
    return texts;
}

// One exchange with the back office, to its end.
inline bool exchange(HttpSyncDBService *exchange)
{
    QSignalSpy finished(exchange, &HttpSyncDBService::syncFinished);
    if (!TestSupport::waitFor(exchange->update(), 30000))
        return false;
    TestSupport::settlePoolWork();
    return finished.size() == 1 || finished.wait(30000);
}

// The core on the point's broker at that port under the login, its batches leaving 50 ms after a
// change; answers once connected (false after 30 s).
inline bool joinBroker(AppCore &core, quint16 port, const QString &login, const QString &password)
{
    MqttSyncDBService *peers = core.mqttSyncDBService();
    core.env()->mqttConfig.set(MqttConfig(QJsonObject{{"enabled", true},
                                                      {"host", "127.0.0.1"},
                                                      {"port", port},
                                                      {"login", login},
                                                      {"password", password},
                                                      {"offline_check_timeout", 300}}));
    peers->setDebounceInterval(50);
    peers->run();
    return QTest::qWaitFor([peers] { return peers->isConnected(); }, 30000);
}

// The turn's end: the terminal stopped as if switched off, nothing of it left running.
inline void stop(std::unique_ptr<AppCore> &core, std::unique_ptr<QJSEngine> &js, QJSValue &callback)
{
    if (!core)
        return;
    core->syncDBService()->stop();
    core->mqttSyncDBService()->stop();
    TestSupport::settlePoolWork();
    callback = QJSValue();
    js.reset();
    core.reset();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace TerminalTurns
