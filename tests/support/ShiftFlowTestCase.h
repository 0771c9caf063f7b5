#pragma once

#include "PrinterStandin.h"
#include "services/acquiring/AcquiringService.h"
#include "services/kkt/Service.h"
#include "services/printing/PrintService.h"
#include "services/printing/devices/pos/SPosPrinter.h"
#include "support/FlowTestCase.h"
#include "support/KktServiceFixtures.h"
#include "support/ScriptedAcquiringDevice.h"

#include <QJsonArray>

// What the shift and cash flow tests share: a core on a migrated point
// database with two legal entities and three users, scripted registers
// handed to the core's register registry, scripted card terminals in the
// acquiring registry and an ESC/POS printer on the printer stand-in.
class ShiftFlowTestCase : public FlowTestCase
{
protected:
    static constexpr int kFirstEntity = 1;
    static constexpr int kSecondEntity = 2;
    static constexpr int kCashier = 8;

    // The core, the legal entities and the users, with the users' list and
    // the legal entities' list loaded.
    bool setUpShiftCore()
    {
        m_terminals.clear();
        m_registerLog->clear();
        if (!renew())
            return false;
        const QString pin = QStringLiteral("pbkdf2-sha256$1000$00$00");
        const bool stored =
            insert("legal_entity", {{"id", kFirstEntity}, {"uuid", "le-1"}, {"name", "ООО «Ромашка»"}})
            && insert("legal_entity", {{"id", kSecondEntity}, {"uuid", "le-2"}, {"name", "ИП Петров"}})
            && insert("user_general", {{"id", kUserId}, {"firstname", "Анна"}, {"lastname", "Смирнова"},
                                       {"inn", "770000000001"}, {"pin", pin + "1"}, {"is_active", 1},
                                       {"access", allRights()}})
            && insert("user_general", {{"id", kCashier}, {"firstname", "Олег"}, {"lastname", "Кузнецов"},
                                       {"inn", "770000000002"}, {"pin", pin + "2"}, {"is_active", 1},
                                       {"access", allRights()}})
            && insert("user_general", {{"id", 9}, {"firstname", "Ира"}, {"lastname", "Белова"},
                                       {"pin", pin + "3"}, {"is_active", 1}, {"access", allRights()}});
        if (!stored)
            return false;
        if (!TestSupport::waitFor(env().legalEntityModel.update()) || !TestSupport::waitFor(env().userModel.update()))
            return false;
        User user = env().userModel.byId(kUserId);
        env().user.set(user);
        return env().legalEntityModel.rowCount() == 2 && user.isValid();
    }

    Kkt::Service *kkt() { return static_cast<Kkt::Service *>(core().services().kktService); }

    // A scripted register that also writes "<uuid> <task>" into a log shared
    // by every register of the test, so the order across registers shows.
    class LoggedRegister : public TestSupport::RecordingKktDevice
    {
    public:
        LoggedRegister(int legalEntityId, std::shared_ptr<QStringList> shared)
            : RecordingKktDevice(QStringLiteral("kkt-%1").arg(legalEntityId),
                                 QStringLiteral("ККТ %1").arg(legalEntityId), legalEntityId),
              m_shared(std::move(shared))
        {
        }

    protected:
        void taskExecute(const QSharedPointer<Kkt::ITask> &task) override
        {
            if (task != statusTask())
                m_shared->append(uuid + QLatin1Char(' ') + task->getNameTask());
            RecordingKktDevice::taskExecute(task);
        }

    private:
        std::shared_ptr<QStringList> m_shared;
    };

    LoggedRegister *addRegister(int legalEntityId, ScriptedKktDevice::Reply reply = ScriptedKktDevice::Reply::AtOnce)
    {
        auto *device = new LoggedRegister(legalEntityId, m_registerLog);
        device->reply = reply;
        kkt()->factory()->adopt(device);
        return device;
    }

    // Registers execute on the GUI thread, where the test reads the log.
    QStringList registerLog() const { return *m_registerLog; }
    std::shared_ptr<QStringList> m_registerLog = std::make_shared<QStringList>();

    // A card terminal that waits until the test answers its operations.
    TestSupport::ScriptedAcquiringDevice *addTerminal(int paymentTypeId)
    {
        auto *acquiring = static_cast<AcquiringService *>(core().services().acquiringService);
        acquiring->factory()->setMaker([this](const QString &, const QJsonObject &json) -> IAcquiringDevice * {
            auto *device = new TestSupport::ScriptedAcquiringDevice(json);
            m_terminals << device;
            return device;
        });
        const qsizetype before = m_terminals.size();
        const bool done = TestSupport::waitFor(acquiring->factory()->upsert(
            QJsonObject{{"type", "sber"}, {"name", QStringLiteral("Терминал %1").arg(paymentTypeId)},
                        {"payment_type_id", paymentTypeId}, {"legal_entity_id", kFirstEntity}}));
        return done && m_terminals.size() > before ? m_terminals.last() : nullptr;
    }
    QList<TestSupport::ScriptedAcquiringDevice *> m_terminals;

    // An ESC/POS printer of the core's print service, printing text, aimed at the stand-in.
    void addSlipPrinter(const PrinterStandin &standin)
    {
        auto *service = static_cast<Printing::PrintService *>(core().services().printService);
        QJsonObject settings =
            Printing::PrintService::demoPrinterSettings(QStringLiteral("127.0.0.1:%1").arg(standin.port()), {});
        settings.insert(QStringLiteral("type_print"), QStringLiteral("text"));
        settings.insert(QStringLiteral("chunks_delay_ms"), 0);
        service->factory()->adopt(new Printing::SPosPrinter(settings));
    }

    // The keys of a queued body, sorted.
    static QStringList keysOf(const QJsonObject &body)
    {
        QStringList keys = body.keys();
        keys.sort();
        return keys;
    }

    static QStringList texts(const QVariantList &values)
    {
        QStringList list;
        for (const QVariant &value : values)
            list << value.toString();
        return list;
    }

    // A table, or a table with its condition ("shift WHERE closed_at IS NOT NULL").
    qlonglong count(const QString &table) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }
};
