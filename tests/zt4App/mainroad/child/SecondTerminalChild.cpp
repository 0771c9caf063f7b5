// The README's second terminal of the demo point, without its window, for the window's day: the
// core on the home the test gave it, on the command line `run.sh --second` gives the terminal
// (simulated registers, the demo back office, the bar's terminal id), driven by the test a line
// at a time on its standard input, each answered by one line on its standard output:
//   {"flow": name, "args": {...}}  a flow dispatched as the screen does: {"answer": [texts]}
//   {"broker": false|true}         its link to the point's broker stopped or started again
//   {"exchange": true}             one exchange with the back office to its end: {"answer": [done]}
//   {"figures": shift}             the shift page's revenue and the X report's: {"page": kopecks, "report": text}
//   {"acknowledge": true}          the cashier has read the bill paid twice on screen
//   {"state": true}                what the test waits on: ready, users, shift, order, notice,
//                                  peers, closing, restored (on a copy still waiting for its rows),
//                                  what its cashier was told
// The cashier goes on whatever the terminal asks. It lives until its input ends.
#include "app/AppCore.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "pages/shiftpage/ReceiptAmountViewModel.h"
#include "services/printing/documents/XReportDocument.h"
#include "support/PrintedLines.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/paidtwice/PaidTwiceNotice.h"
#include "flows/ShiftCloseFollower.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/LineDriven.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using LineDriven::say;

void answer(const QStringList &texts)
{
    say({{QStringLiteral("answer"), QJsonArray::fromStringList(texts)}});
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(qEnvironmentVariable("ZT4_CHILD_ORGANIZATION"));
    QCoreApplication::setApplicationName(qEnvironmentVariable("ZT4_CHILD_APPLICATION"));
    QStandardPaths::setTestModeEnabled(true);
    AppCore core;
    QObject::connect(&core, &AppCore::request, &app,
                     [](const QString &, const QString &, std::function<void(bool)> yes) { yes(true); });
    // What its cashier was told, in order.
    QStringList told;
    QObject::connect(&core, &AppCore::push, &app, [&told](int, const QString &text) { told << text; });
    QJSEngine js;
    QJSValue answers = js.newArray();
    js.globalObject().setProperty(QStringLiteral("answers"), answers);
    const QJSValue callback =
        js.evaluate(QStringLiteral("(function() { answers.push(Array.prototype.slice.call(arguments)); })"));
    // A flow's answer comes by the callback, the texts of its arguments.
    quint32 answered = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        for (; int(answered) < answers.property(QStringLiteral("length")).toInt(); ++answered) {
            QStringList texts;
            for (const QVariant &value : answers.property(answered).toVariant().toList())
                texts << value.toString();
            answer(texts);
        }
    });
    poll.start(20);

    const auto input = LineDriven::commands([&](const QJsonObject &command) {
        AppEnv *env = core.env();
        if (command.contains(QStringLiteral("flow"))) {
            core.dispatch(command.value(QStringLiteral("flow")).toString(), command.value(QStringLiteral("args")).toObject(),
                          callback);
        } else if (command.contains(QStringLiteral("broker"))) {
            if (command.value(QStringLiteral("broker")).toBool())
                core.mqttSyncDBService()->run();
            else
                core.mqttSyncDBService()->stop();
            answer({});
        } else if (command.contains(QStringLiteral("exchange"))) {
            HttpSyncDBService *exchange = core.syncDBService();
            auto *once = new QMetaObject::Connection;
            *once = QObject::connect(exchange, &HttpSyncDBService::syncFinished, &app, [once] {
                QObject::disconnect(*once);
                delete once;
                answer({QStringLiteral("true")});
            });
            // A failed exchange ends too, with the finish the test waits for.
            exchange->update().onFailed(&app, [](const AppException &e) { std::fprintf(stderr, "exchange: %s\n", qPrintable(e.message())); });
        } else if (command.contains(QStringLiteral("figures"))) {
            // The shift page's revenue, then the X report's, as this terminal shows and prints them.
            const QString shift = command.value(QStringLiteral("figures")).toString();
            auto *summary = new ReceiptAmountViewModel(env, &app);
            QObject::connect(summary, &ReceiptAmountViewModel::changed, &app, [summary, shift, env, &app] {
                const qint64 page = summary->replenishReceiptAmount();
                summary->deleteLater();
                auto report = std::make_shared<Printing::XReportDocument>(shift, env);
                report->init().then(&app, [report, page] {
                    say({{QStringLiteral("page"), page},
                         {QStringLiteral("report"), PrintedLines::tableSum(PrintedLines::of(*report), QStringLiteral("ИТОГО ВЫРУЧКА"))}});
                });
            }, Qt::SingleShotConnection);
            summary->filterByShift(shift);
        } else if (command.contains(QStringLiteral("acknowledge"))) {
            core.paidTwiceNotice()->acknowledge();
            answer({});
        } else {
            say({{QStringLiteral("ready"), core.isReady()},
                 {QStringLiteral("users"), env->userModel.rowCount()},
                 {QStringLiteral("domain"), env->domain.value()},
                 {QStringLiteral("shift"), env->generalShift.value().uuid},
                 {QStringLiteral("order"), env->order.value().uuid},
                 {QStringLiteral("notice"), core.paidTwiceNotice()->text()},
                 {QStringLiteral("noticeIdle"), core.paidTwiceNotice()->idle()},
                 {QStringLiteral("peers"), core.mqttSyncDBService()->isConnected()},
                 {QStringLiteral("closing"), !core.shiftCloseFollower()->idle()},
                 {QStringLiteral("restored"), core.restoredCopy()->catchingUp()},
                 {QStringLiteral("told"), QJsonArray::fromStringList(told)}});
        }
    });
    const int status = app.exec();
    core.syncDBService()->stop();
    core.mqttSyncDBService()->stop();
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
