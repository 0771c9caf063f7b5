// Qt Quick tests of the settings panels over the real forms and lists: the register and
// printer settings forms, the interface form, the register task journal and the register
// and printer registries, on a migrated point database of the test's own.
#include "zt4App/QuickTestSetup.h"

#include "env/AppEnv.h"
#include "models/KktTaskModel.h"
#include "pages/settingspage/models/UiSettings.h"
#include "records/KktTask.h"
#include "services/kkt/base/BluetoothDiscovery.h"
#include "services/kkt/base/Factory.h"
#include "services/kkt/base/Settings.h"
#include "services/printing/PrintFactory.h"
#include "services/printing/PrintSettings.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace {

const int kTerminalUser = 7;

// A Bluetooth search that finds nothing: the register form stays on this machine.
class QuietDiscovery : public Kkt::BluetoothDiscovery
{
    Q_OBJECT
public:
    void start() override {}
    void stop() override {}
};

} // namespace

// The real models the panels are given, and what the cases ask of them.
class SettingsWorld : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *kktSettings READ kktSettings CONSTANT FINAL)
    Q_PROPERTY(QObject *printSettings READ printSettings CONSTANT FINAL)
    Q_PROPERTY(QObject *uiSettings READ uiSettings CONSTANT FINAL)
    Q_PROPERTY(QObject *kktTasks READ kktTasks CONSTANT FINAL)
    Q_PROPERTY(QObject *kktFactory READ kktFactory CONSTANT FINAL)
    Q_PROPERTY(QObject *printFactory READ printFactory CONSTANT FINAL)

public:
    SettingsWorld()
    {
        m_db.exec(QStringLiteral("INSERT INTO legal_entity (id, uuid, name, created_at, updated_at) "
                                 "VALUES (5, 'le-5', 'ООО «Ромашка»', 1, 1)"));
        TestSupport::waitFor(m_env.legalEntityModel.update(), 30000);
        m_kktSettings = std::make_unique<Kkt::Settings>(&m_env.legalEntityModel, nullptr, new QuietDiscovery);
        m_kktFactory = std::make_unique<Kkt::Factory>(&m_env.legalEntityModel, &m_env.syncModel);
        m_kktFactory->setTerminalUserId(kTerminalUser);
        m_printSettings = std::make_unique<Printing::PrintSettings>(nullptr, m_kktFactory.get());
        m_printSettings->setPrinterNames([] { return QStringList{QStringLiteral("Кухня")}; });
        m_printFactory = std::make_unique<Printing::PrintFactory>(&m_env.syncModel, nullptr);
        m_printFactory->setTerminalUserId(kTerminalUser);
    }

    ~SettingsWorld() override
    {
        m_kktSettings->stopUpdater();
        TestSupport::settlePoolWork();
    }

    QObject *kktSettings() const { return m_kktSettings.get(); }
    QObject *printSettings() const { return m_printSettings.get(); }
    QObject *uiSettings() { return &m_uiSettings; }
    QObject *kktTasks() { return &m_tasks; }
    QObject *kktFactory() const { return m_kktFactory.get(); }
    QObject *printFactory() const { return m_printFactory.get(); }

    // Two registers, two printers, and a journal of a finished and an unfinished task.
    Q_INVOKABLE bool fill()
    {
        bool ok = true;
        for (const auto &[table, uuid, type, name] :
             {std::tuple{"kkt", "r-1", "atol", "Бар"}, std::tuple{"kkt", "r-2", "atol", "Зал <b>2</b>"},
              std::tuple{"printer", "p-1", "system", "Кухня"}, std::tuple{"printer", "p-2", "system", "Бар"}}) {
            const QJsonObject data = QString::fromLatin1(table) == QLatin1String("kkt")
                                         ? QJsonObject{{"is_mock", true}}
                                         : QJsonObject{{"printer_name", "Кухня"}};
            ok = ok && m_db.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (uuid, terminal_user_id, type, name, data, "
                                                "created_at, updated_at) VALUES (?, ?, ?, ?, ?, 100, 100)")
                                     .arg(QString::fromLatin1(table)),
                                 {QString::fromLatin1(uuid), kTerminalUser, QString::fromLatin1(type), QString::fromUtf8(name),
                                  QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))});
        }
        for (const auto &[uuid, done, at] : {std::tuple{"t-1", false, 200}, std::tuple{"t-2", true, 100}}) {
            KktTask task;
            task.set_uuid(QString::fromLatin1(uuid));
            task.set_kkt_uuid(QStringLiteral("r-1"));
            task.set_kkt_name(QStringLiteral("Бар"));
            task.set_name(done ? QStringLiteral("OpenShift") : QStringLiteral("Sell"));
            task.set_body(QStringLiteral("{\"type\":\"sell\",\"note\":\"<b>x</b>\"}"));
            task.set_created_by(3);
            task.set_created_at(at);
            task.set_updated_at(at);
            if (done) {
                task.set_answer(QStringLiteral("{\"result\":0}"));
                task.set_is_completed(true);
            } else {
                task.set_error_code(231);
                task.set_error_message(QStringLiteral("Нет связи с ККТ"));
            }
            QStringList marks;
            for (int i = 0; i < task.columns().size(); ++i)
                marks << QStringLiteral("?");
            ok = ok && m_db.exec(QStringLiteral("INSERT OR REPLACE INTO kkt_task (%1) VALUES (%2)")
                                     .arg(task.columns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                 task.toRow());
        }
        ok = ok && TestSupport::waitFor(m_kktFactory->update(), 30000);
        ok = ok && TestSupport::waitFor(m_printFactory->update(), 30000);
        ok = ok && TestSupport::waitFor(m_tasks.update(), 30000);
        return ok && TestSupport::settlePoolWork();
    }

    // The captions of a form's rows, top down.
    Q_INVOKABLE QStringList rowNames(QObject *form) const
    {
        QStringList names;
        if (auto *model = qobject_cast<QAbstractItemModel *>(form)) {
            for (int row = 0; row < model->rowCount(); ++row)
                names << model->index(row, 0).data(ZTRecursiveSettingsModel::NameRole).toString();
        }
        return names;
    }

    Q_INVOKABLE QString errorOf(QObject *form, const QString &name) const
    {
        if (auto *model = qobject_cast<QAbstractItemModel *>(form)) {
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (index.data(ZTRecursiveSettingsModel::NameRole).toString() == name)
                    return index.data(ZTRecursiveSettingsModel::ErrorTextRole).toString();
            }
        }
        return QStringLiteral("<no row>");
    }

    Q_INVOKABLE QString kktValue(const QString &key) const { return m_kktSettings->toJson().value(key).toVariant().toString(); }

    // A new register, then at its basic level.
    Q_INVOKABLE void newRegister()
    {
        m_kktSettings->load();
        m_kktSettings->setMinUsefulLevel(Basic);
    }

    Q_INVOKABLE void newPrinter()
    {
        m_printSettings->reset();
        m_printSettings->setMinUsefulLevel(Extended);
    }

    // Validates the register form against no other register: marks what fails.
    Q_INVOKABLE bool validateRegister() { return m_kktSettings->validate({}); }

private:
    ReferenceFixtures::ReferenceDb m_db;
    AppEnv m_env;
    UiSettings m_uiSettings;
    KktTaskModel m_tasks;
    std::unique_ptr<Kkt::Settings> m_kktSettings;
    std::unique_ptr<Kkt::Factory> m_kktFactory;
    std::unique_ptr<Printing::PrintSettings> m_printSettings;
    std::unique_ptr<Printing::PrintFactory> m_printFactory;
};

class SettingsPanelsSetup : public QuickTestSetup
{
    Q_OBJECT
public:
    ~SettingsPanelsSetup() override = default;

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::qmlEngineAvailable(engine);
        if (!m_world) {
            TestSupport::enterTestMode();
            m_world = std::make_unique<SettingsWorld>();
        }
        engine->rootContext()->setContextProperty(QStringLiteral("world"), m_world.get());
    }

    // The world's database and models go while the application still stands.
    void cleanupTestCase() { m_world.reset(); }

private:
    std::unique_ptr<SettingsWorld> m_world;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_settingspanels, SettingsPanelsSetup)

#include "tst_settingspanels.moc"
#include "zt4App/moc_QuickTestSetup.cpp"
