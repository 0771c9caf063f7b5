#pragma once

#include "support/FlowTestCase.h"

#include "flows/PaymentCommand/IPaymentCommand.h"
#include "services/acquiring/AcquiringService.h"
#include "services/kkt/DemoRegisters.h"
#include "services/kkt/base/Factory.h"
#include "records/Order.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

#include <memory>

// What the payment command tests share: a core on a migrated database with
// a user, an open shift and a current order (number 12), rows of receipts,
// lines, payments and clients written straight into the tables, and commands
// built with the core's services and run up and down as a flow runs them.
class PaymentCommandTestCase : public FlowTestCase
{
protected:
    static inline const QString kOrder = QStringLiteral("0a000000-0000-4000-8000-000000000012");
    static inline const QString kClient = QStringLiteral("c1000000-0000-4000-8000-000000000001");
    static constexpr int kLegalEntity = 1;

    // A fresh core with the order current; clientUuid names its client.
    bool setUpOrder(const QString &clientUuid = QString())
    {
        if (!renew())
            return false;
        logIn();
        QVariantMap more;
        if (!clientUuid.isEmpty())
            more.insert(QStringLiteral("client_uuid"), clientUuid);
        return openShift() && addOrder(kOrder, 12, kShift, more) && selectOrder(kOrder);
    }

    // Makes the stored row of an order the environment's current order.
    bool selectOrder(const QString &uuid)
    {
        Order order;
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"));
        query.addBindValue(uuid);
        if (!query.exec() || !query.next())
            return false;
        order.fromRow(query);
        env().order.set(order);
        return true;
    }

    bool addReceipt(const QString &uuid, const QVariantMap &more = {})
    {
        QVariantMap row{{QStringLiteral("uuid"), uuid},
                        {QStringLiteral("shift_uuid"), kShift},
                        {QStringLiteral("order_uuid"), kOrder},
                        {QStringLiteral("legal_entity_id"), kLegalEntity},
                        {QStringLiteral("taxation"), QStringLiteral("osn")},
                        {QStringLiteral("type"), QStringLiteral("full")},
                        {QStringLiteral("created_at"), 1700000000},
                        {QStringLiteral("updated_at"), 1700000000}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return insert(QStringLiteral("receipt"), row);
    }

    // A live line of one unit at its total.
    bool addItem(const QString &uuid, const QString &receipt, int total, double quantity = 1,
                 const QVariantMap &more = {})
    {
        QVariantMap row{{QStringLiteral("uuid"), uuid},
                        {QStringLiteral("receipt_uuid"), receipt},
                        {QStringLiteral("menu_id"), 1},
                        {QStringLiteral("menu_price"), total},
                        {QStringLiteral("price"), quantity == 0 ? total : int(total / quantity)},
                        {QStringLiteral("quantity"), quantity},
                        {QStringLiteral("total"), total},
                        {QStringLiteral("created_at"), 1700000000},
                        {QStringLiteral("updated_at"), 1700000000}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return insert(QStringLiteral("receipt_item"), row);
    }

    bool addPayment(const QString &uuid, const QString &receipt, int paymentTypeId, int amount,
                    const QVariantMap &more = {})
    {
        QVariantMap row{{QStringLiteral("uuid"), uuid},
                        {QStringLiteral("receipt_uuid"), receipt},
                        {QStringLiteral("payment_type_id"), paymentTypeId},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("created_by"), kUserId},
                        {QStringLiteral("created_at"), 1700000000},
                        {QStringLiteral("updated_at"), 1700000000}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return insert(QStringLiteral("receipt_payment"), row);
    }

    bool addClient(const QString &uuid, int balance, int discountId, int totalSpent = 0)
    {
        return insert(QStringLiteral("client"), {{QStringLiteral("uuid"), uuid},
                                                 {QStringLiteral("is_active"), 1},
                                                 {QStringLiteral("is_male"), 1},
                                                 {QStringLiteral("firstname"), QStringLiteral("Ольга")},
                                                 {QStringLiteral("bonus_balance"), balance},
                                                 {QStringLiteral("discount_id"), discountId},
                                                 {QStringLiteral("total_spent"), totalSpent},
                                                 {QStringLiteral("created_at"), 1700000000},
                                                 {QStringLiteral("updated_at"), 1700000000}});
    }

    // A loyalty programme: percent in hundredths (500 is 5 %).
    bool addDiscount(int id, const QString &type, int percent, bool active = true, bool steps = false)
    {
        return insert(QStringLiteral("discount"), {{QStringLiteral("id"), id},
                                                   {QStringLiteral("type"), type},
                                                   {QStringLiteral("name"), QStringLiteral("Бонусы")},
                                                   {QStringLiteral("percent"), percent},
                                                   {QStringLiteral("sum"), 0},
                                                   {QStringLiteral("description"), QStringLiteral("-")},
                                                   {QStringLiteral("entity"), QStringLiteral("client")},
                                                   {QStringLiteral("entity_io_type"), QStringLiteral("-")},
                                                   {QStringLiteral("calc_type"), QStringLiteral("-")},
                                                   {QStringLiteral("is_active"), active},
                                                   {QStringLiteral("is_steps"), steps},
                                                   {QStringLiteral("created_at"), 1700000000}});
    }

    // A Sber card terminal on 127.0.0.1 serving card payments of the legal entity.
    bool addCardTerminal(quint16 port, int paymentTypeId)
    {
        auto *acquiring = static_cast<AcquiringService *>(core().services().acquiringService);
        const QJsonObject terminal{{"type", "sber"}, {"name", "Сбер"}, {"legal_entity_id", kLegalEntity},
                                   {"payment_type_id", paymentTypeId}, {"interface", "tcp/ip"}, {"ip", "127.0.0.1"},
                                   {"ip_port", QString::number(port)}};
        return TestSupport::waitFor(acquiring->factory()->upsert(terminal))
               && acquiring->getAcquringPaymentTypes().contains(paymentTypeId);
    }

    // A simulated register for the legal entity, so the terminal has one.
    bool withRegister()
    {
        if (!insert(QStringLiteral("legal_entity"), {{QStringLiteral("id"), kLegalEntity},
                                                     {QStringLiteral("uuid"), QStringLiteral("le-1")},
                                                     {QStringLiteral("name"), QStringLiteral("ООО Ромашка")},
                                                     {QStringLiteral("inn"), QStringLiteral("7700000000")}}))
            return false;
        if (!TestSupport::waitFor(env().legalEntityModel.update()))
            return false;
        // The simulated register is made for a terminal the back office named.
        if (core().kktService()->factory()->terminalUserId() <= 0)
            core().kktService()->factory()->setTerminalUserId(1);
        if (!TestSupport::waitFor(Kkt::DemoRegisters::provide(core().kktService()->factory(), &env())))
            return false;
        return QTest::qWaitFor([this] { return core().kktService()->kktCount() == 1; }, 30000);
    }

    template <typename Command>
    std::unique_ptr<Command> command(const QJsonObject &args = {}, const AppServices *services = nullptr)
    {
        return std::make_unique<Command>(&env(), services ? *services : core().services(), args);
    }

    // The list a command's step answered, as texts; {"timeout"} when it never ended.
    static QStringList answered(const QFuture<FlowResult> &future, int timeoutMs = 30000)
    {
        if (!TestSupport::waitFor(future, timeoutMs))
            return {QStringLiteral("timeout")};
        QStringList texts;
        for (const QJSValue &value : future.result())
            texts << value.toString();
        return texts;
    }

    QVariant column(const QString &table, const QString &name, const QString &uuid) const
    {
        return scalar(QStringLiteral("SELECT %1 FROM `%2` WHERE uuid = ?").arg(name, table), {uuid});
    }
};
