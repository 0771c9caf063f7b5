#include "ShiftBalanceAction.h"

#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "app/AppCore.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "flows/ShiftCloseFollower.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "pages/shiftpage/ShiftPage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

namespace {
// The page's cash balance list; its slots are called by name.
QObject *cashBalanceModel(ShiftPage *page)
{
    return page ? page->property("cashBalanceModel").value<QObject *>() : nullptr;
}
} // namespace

ShiftBalanceAction::ShiftBalanceAction(Kind kind, AppCore *core, const AppEnv *env, const Pages &pages,
                                       const PageServices &services, QObject *root)
    : IAction(core, env, services, root), m_kind(kind), m_shiftPage(pages.shiftPage)
{
    m_page = findItem(root, QStringLiteral("shiftpage"));
    m_cashDialog = findItem(root, QStringLiteral("shiftpage.cashBalanceDialog"));
    m_personalShifts = findItem(root, QStringLiteral("shiftpage.personalShiftsWidget"));
}

VoidFuture ShiftBalanceAction::run()
{
    const VoidFuture answer = m_done.start();
    const Completion end = m_done;
    const QString right = m_kind == Kind::Open ? QStringLiteral("open_shift") : QStringLiteral("close_shift");
    // The right answers on the GUI thread, so the dialog is prepared there.
    settleChain<void>(
        askRight(right),
        [this, end]() {
            QObject *model = cashBalanceModel(m_shiftPage);
            if (!m_cashDialog || !model) {
                showErrorDialog(tr("Внутренная ошибка приложения"), tr("Нет окна кассового остатка"));
                end.finish();
                return;
            }
            QMetaObject::invokeMethod(model, "update", Qt::DirectConnection);
            m_cashDialog->setProperty("comment", QString());
            m_cashDialog->setProperty("warning", QString());
            if (m_kind == Kind::Close)
                warnOfOtherTerminals();
            m_waiting = true;
            invokeQueued(m_cashDialog, "open");
        },
        [this, end](std::exception_ptr error) {
            showFailure(error);
            end.finish();
        },
        [end]() { end.finish(); });
    return answer;
}

void ShiftBalanceAction::warnOfOtherTerminals()
{
    const int terminalUser = core->kktService()->factory()->terminalUserId();
    QPointer<QObject> dialog = m_cashDialog;
    // The terminals are named as their heartbeats were heard, on the GUI thread.
    QPointer<MqttDeviceModel> devices = core->mqttSyncDBService()->deviceModel();
    PoolWork::run(QThreadPool::globalInstance(), [terminalUser] {
        try {
            return ShiftCloseFollower::registersOfOtherTerminals(terminalUser);
        } catch (const AppException &) {
            // Unread, the registers of other terminals are no reason to keep the close.
            return QList<ShiftCloseFollower::OtherRegister>();
        }
    }).then(PoolWork::lastingContext(), [dialog, devices](const QList<ShiftCloseFollower::OtherRegister> &registers) {
        if (dialog)
            dialog->setProperty("warning", ShiftCloseFollower::otherTerminalsWarning(registers, [devices](int userId) {
                                    return devices ? devices->terminalName(userId) : QString();
                                }));
    });
}

void ShiftBalanceAction::acceptBalance()
{
    if (!m_waiting)
        return;
    QObject *model = cashBalanceModel(m_shiftPage);
    bool valid = false;
    QMetaObject::invokeMethod(model, "validate", Qt::DirectConnection, Q_RETURN_ARG(bool, valid));
    if (!valid) {
        // The dialog stays open with what was typed, and its accept is heard again.
        showErrorDialog(tr("Неверная сумма"), tr("Сумма не может быть отрицательной"));
        return;
    }
    m_waiting = false;
    if (m_kind == Kind::Close)
        m_cashDialog->setProperty("enabled", false);
    QJsonArray balance;
    QMetaObject::invokeMethod(model, "toJson", Qt::DirectConnection, Q_RETURN_ARG(QJsonArray, balance));
    const QJsonObject args{{QStringLiteral("comment"), m_cashDialog->property("comment").toString()},
                           {QStringLiteral("is_fiscal"), m_cashDialog->property("isFiscalSwitch").toBool()},
                           {QStringLiteral("cash_balance_json"), balance}};
    if (m_kind == Kind::Open)
        m_cashDialog->setProperty("enabled", false);
    const QString flow = m_kind == Kind::Open ? QStringLiteral("open_shift") : QStringLiteral("close_shift");
    settleChain<void>(
        dispatch(flow, args).then([this](const FlowResult &result) { succeeded(result); }), []() {},
        [this](std::exception_ptr error) {
            // The dialog keeps its values and waits for another accept or a cancel.
            setOnGui(m_cashDialog, "enabled", true);
            showFailure(error);
            onGui(this, [this]() { m_waiting = true; });
        },
        [this]() {
            setOnGui(m_cashDialog, "enabled", true);
            onGui(this, [this]() { m_waiting = true; });
        });
}

void ShiftBalanceAction::succeeded(const FlowResult &result)
{
    const bool opened = m_kind == Kind::Open;
    setOnGui(m_cashDialog, "enabled", true);
    setOnGui(m_page, "selectShiftUuid", QString());
    setOnGui(m_personalShifts, "enabledOpenClosePersonalShift", opened);
    // The interface speaks Russian whatever the system's locale: "17 декабря", never "17 December".
    const QString time =
        result.size() > 1
            ? QLocale(QLocale::Russian, QLocale::Russia).toString(QDateTime::fromSecsSinceEpoch(qint64(result.at(1).toNumber())),
                                         QStringLiteral("dd MMMM hh:mm"))
            : QString();
    invokeQueued(m_cashDialog, "close");
    const QString title = (opened ? tr("Смена открыта %1") : tr("Смена закрыта %1")).arg(time).trimmed();
    showNotice(root, title, opened ? tr("Перейти к заказам") : QString(), false);
    invokeQueued(m_page, opened ? "shiftOpened" : "generalShiftClosed");
    m_done.finish();
}

void ShiftBalanceAction::rejectDialog()
{
    if (!m_waiting.exchange(false))
        return;
    m_done.finish();
}
