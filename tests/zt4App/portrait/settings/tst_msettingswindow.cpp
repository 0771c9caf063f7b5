// The portrait settings and shift pages on the real core with the demo point: the registers' list
// and form write point.db, a journal task is sent again, the personal shift button follows the
// shift, and every screen is grabbed in both themes.
#include "DemoPoint.h"
#include "zt4App/mainroad/DemoPointHarness.h"
#include "QmlAppCore.h"
#include "support/BuildPaths.h"

#include <QDateTime>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kPatience = 30000;

} // namespace

class TestMSettingsWindow : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root()); }
    QQuickItem *scene() const { return window()->contentItem(); }

    QQuickItem *page(const char *host) const
    {
        auto *loader = root()->findChild<QObject *>(QString::fromLatin1(host));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    QQuickItem *settings() const { return page("host.settings"); }
    QQuickItem *shift() const { return page("host.shift"); }

    static QQuickItem *shown(QQuickItem *scope, const QString &name) { return DemoPointHarness::shown(scope, name); }

    QQuickItem *waitShown(QQuickItem *scope, const QString &name) const
    {
        QQuickItem *found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = shown(scope, name)) != nullptr; }, kPatience))
            qWarning() << "not shown:" << name;
        return found;
    }

    [[nodiscard]] bool tap(QQuickItem *target) const { return DemoPointHarness::tap(window(), target, kPatience); }

    QString header(QQuickItem *scope) const
    {
        QQuickItem *title = shown(scope, QStringLiteral("mheaderwidget.title"));
        return title ? title->property("text").toString() : QString();
    }

    bool showPage(const char *which)
    {
        root()->setProperty("shown", QString::fromLatin1(which));
        return QTest::qWaitFor([&] { return (qstrcmp(which, "settings") == 0 ? settings() : shift())->isVisible(); }, kPatience);
    }

    QQuickItem *stack() const { return settings()->findChild<QQuickItem *>(QStringLiteral("msettingspage.stack")); }

    bool settledOn(const QString &title) const
    {
        return QTest::qWaitFor([&] { return header(settings()) == title && !stack()->property("busy").toBool(); }, kPatience);
    }

    // The settings list, then the screen of that entry.
    [[nodiscard]] bool openEntry(const char *action, const QString &title)
    {
        if (!showPage("settings"))
            return false;
        while (stack()->property("depth").toInt() > 1) {
            if (!tap(shown(settings(), QStringLiteral("mheaderwidget.button_back")))
                || !QTest::qWaitFor([this] { return !stack()->property("busy").toBool(); }, kPatience))
                return false;
        }
        return tap(waitShown(settings(), QStringLiteral("settingswidget.entry.") + QLatin1String(action))) && settledOn(title);
    }

    void grab(const QString &name) { DemoPointHarness::grabInBothThemes(root(), m_core, name); }

    static QList<QVariantList> read(const QString &sql, bool write = false) { return DemoPointHarness::readPoint(sql, write); }

    static QString quoted(const QString &text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

    int liveRegisters(const QString &where) const
    {
        return read(QStringLiteral("SELECT count(*) FROM kkt WHERE (deleted_at IS NULL OR deleted_at = 0) AND ") + where)
            .value(0)
            .value(0)
            .toInt();
    }

    // The register's row is gone from point.db or written as removed.
    static bool removedInPoint(const QString &uuid)
    {
        const QList<QVariantList> rows = read(QStringLiteral("SELECT deleted_at FROM kkt WHERE uuid = ") + quoted(uuid));
        return rows.isEmpty() || rows.first().value(0).toLongLong() > 0;
    }

    static QString registersInPoint()
    {
        QStringList rows;
        for (const QVariantList &row : read(QStringLiteral("SELECT uuid, name, deleted_at, updated_at FROM kkt")))
            rows << QStringLiteral("%1 %2 %3 %4").arg(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toString());
        return QLatin1Char('\n') + rows.join(QLatin1Char('\n'));
    }

    // The shown row of the register list that carries the name.
    QQuickItem *registerRow(const QString &name) const
    {
        return DemoPointHarness::shown(settings(), [&name](QQuickItem *candidate) {
            return candidate->objectName().startsWith(QStringLiteral("mkkts.row."))
                   && candidate->property("name").toString() == name;
        });
    }

    // A setting row of the register form by its title.
    QQuickItem *settingRow(const QString &title) const
    {
        return DemoPointHarness::shown(settings(), [&title](QQuickItem *candidate) {
            return candidate->objectName().startsWith(QStringLiteral("mcreatedevice.row."))
                   && candidate->property("title").toString() == title;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = new QmlAppCore(m_engine.get(), AppCore::Start::Later, qApp);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->load(QUrl::fromLocalFile(BuildPaths::source("tests/zt4App/portrait/settings") + QStringLiteral("/SettingsHost.qml")));
        QVERIFY(window());
        QTRY_VERIFY_WITH_TIMEOUT(m_core->property("ready").toBool(), kPatience);
        QMetaObject::invokeMethod(root(), "signIn");
        QTRY_COMPARE_WITH_TIMEOUT(root()->property("signAnswer").toString(), QStringLiteral("ok"), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(root()->property("synced").toBool(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(DemoPointHarness::pointReady(m_core), kPatience);
        QMetaObject::invokeMethod(root(), "pin", Q_ARG(QVariant, DemoPoint::administratorPin));
        QTRY_COMPARE_WITH_TIMEOUT(root()->property("pinAnswer").toString(), QStringLiteral("ok"), kPatience);
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window(), kPatience));
        QVERIFY(settings());
        QVERIFY(shift());
    }

    void cleanupTestCase() { DemoPointHarness::tearDown(m_engine, m_core, m_office); }

    void settingsEntries()
    {
        QVERIFY(showPage("settings"));
        QVERIFY(settledOn(QStringLiteral("Настройки")));
        // The administrator may touch the devices and list the cash: every offered entry shows.
        for (const char *action : {"shift_transaction_list", "open_terminal", "open_printer", "open_language"})
            QVERIFY2(waitShown(settings(), QStringLiteral("settingswidget.entry.") + QLatin1String(action)), action);
        for (const char *action : {"new_shift_transaction", "open_cashbox", "open_theme"})
            QVERIFY2(!shown(settings(), QStringLiteral("settingswidget.entry.") + QLatin1String(action)), action);
        grab(QStringLiteral("MMain-settings-page-list"));

        // The language page goes on the window's stack and leaves it by its back.
        settings()->setProperty("languagePageUrl", QUrl::fromLocalFile(BuildPaths::source("tests/zt4App/portrait/settings") + QStringLiteral("/LanguagePageStandin.qml")));
        auto *windowStack = root()->findChild<QQuickItem *>(QStringLiteral("host.stack"));
        QVERIFY(tap(waitShown(settings(), QStringLiteral("settingswidget.entry.open_language"))));
        QTRY_COMPARE_WITH_TIMEOUT(windowStack->property("depth").toInt(), 2, kPatience);
        auto *language = windowStack->property("currentItem").value<QQuickItem *>();
        QCOMPARE(language->objectName(), QStringLiteral("host.languagepage"));
        QMetaObject::invokeMethod(language, "backClicked");
        QTRY_COMPARE_WITH_TIMEOUT(windowStack->property("depth").toInt(), 1, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!windowStack->property("busy").toBool(), kPatience);

        // Back on the list changes nothing.
        QVERIFY(tap(shown(settings(), QStringLiteral("mheaderwidget.button_back"))));
        QCOMPARE(stack()->property("depth").toInt(), 1);
    }

    void transactionList()
    {
        QVERIFY(openEntry("shift_transaction_list", QStringLiteral("Список транзакций")));
        QVERIFY(waitShown(settings(), QStringLiteral("mshifttransactionlist.footer")));
        QVERIFY(tap(shown(settings(), QStringLiteral("mheaderwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("Настройки")));
    }

    // An unfinished journal task is sent again to its register (a simulated one, which does any
    // command), which completes it.
    void repeatTask()
    {
        Kkt::IDevice *simulated = nullptr;
        for (Kkt::IDevice *device : m_core->kktService()->factory()->getList()) {
            if (device->type == QStringLiteral("atol"))
                simulated = device;
        }
        QVERIFY(simulated);
        const QString task = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        read(QStringLiteral("INSERT INTO kkt_task (uuid, kkt_name, name, body, answer, error_code, error_message, is_completed, "
                            "kkt_uuid, completed_at, created_by, created_at, updated_at) VALUES (%1, %2, 'OpenShift', "
                            "'{\"type\":\"getDeviceStatus\"}', '', 0, '', 0, %3, 0, 1, %4, %4)")
                 .arg(quoted(task), quoted(simulated->name), quoted(simulated->uuid))
                 .arg(now),
             true);
        QVERIFY(openEntry("open_terminal", QStringLiteral("Кассовая техника")));
        QVERIFY(tap(waitShown(settings(), QStringLiteral("mkkts.taskmanager"))));
        QVERIFY(settledOn(QStringLiteral("Диспетчер команд")));
        QQuickItem *row = waitShown(settings(), QStringLiteral("mkkttasks.task.") + task);
        QVERIFY(row);
        QCOMPARE(shown(row, QStringLiteral("mtask.name"))->property("text").toString(), QStringLiteral("Открытие смены"));
        QVERIFY(tap(shown(row, QStringLiteral("mtask.expand"))));
        QVERIFY(tap(waitShown(row, QStringLiteral("mtask.repeat"))));
        QVERIFY(!shown(row, QStringLiteral("mtask.remove")));
        grab(QStringLiteral("MMain-settings-page-tasks"));
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT is_completed FROM kkt_task WHERE uuid = ") + quoted(task))
                                      .value(0)
                                      .value(0)
                                      .toInt(),
                                  1, kPatience);
        QVERIFY(tap(shown(settings(), QStringLiteral("mheaderwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("Кассовая техника")));
        QVERIFY(tap(shown(settings(), QStringLiteral("mheaderwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("Настройки")));
    }

    // A register removed, one added for the freed legal entity, renamed and removed again: each in point.db.
    void registerAddedSavedRemoved()
    {
        QVERIFY(openEntry("open_terminal", QStringLiteral("Кассовая техника")));
        const QList<QVariantList> registers
            = read(QStringLiteral("SELECT uuid, name, legal_entity_id FROM kkt WHERE deleted_at IS NULL OR deleted_at = 0 ORDER BY name"));
        QVERIFY(registers.size() >= 2);
        const QString freedName = registers.first().value(1).toString();
        const int freedEntity = registers.first().value(2).toInt();
        QTRY_VERIFY_WITH_TIMEOUT(registerRow(freedName), kPatience);
        grab(QStringLiteral("MMain-settings-page-kkts"));

        QVERIFY(tap(shown(registerRow(freedName), QStringLiteral("mkkts.remove"))));
        QTRY_VERIFY_WITH_TIMEOUT(removedInPoint(registers.first().value(0).toString()), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!registerRow(freedName), kPatience);

        QVERIFY(tap(shown(settings(), QStringLiteral("mkkts.add"))));
        QVERIFY(settledOn(QStringLiteral("Настройка ККТ")));
        QQuickItem *status = waitShown(settings(), QStringLiteral("mcreatedevice.statusText"));
        QVERIFY(status);
        QCOMPARE(status->property("text").toString(), QStringLiteral("Не подключен"));
        QVERIFY(shown(settings(), QStringLiteral("mcreatedevice.test"))->isEnabled());
        QQuickItem *name = waitShown(settings(), QStringLiteral("mcreatedevice.name"));
        QTRY_COMPARE_WITH_TIMEOUT(name->property("text").toString(), QStringLiteral("ККТ"), kPatience);
        name->setProperty("text", QStringLiteral("Касса веранды"));
        QString entityName;
        for (int row = 0; row < m_core->env()->legalEntityModel.rowCount(); ++row) {
            if (m_core->env()->legalEntityModel.at(row).id == freedEntity)
                entityName = m_core->env()->legalEntityModel.at(row).name;
        }
        QQuickItem *legal = settingRow(QStringLiteral("Юридическое лицо"));
        QVERIFY(legal);
        QMetaObject::invokeMethod(legal, "bodyInputed", Q_ARG(QVariant, entityName));
        grab(QStringLiteral("MMain-settings-page-kktform"));
        // Test saves the new register and prints on it; the form stays, now for that register.
        QVERIFY(tap(shown(settings(), QStringLiteral("mcreatedevice.test"))));
        QTRY_COMPARE_WITH_TIMEOUT(liveRegisters(QStringLiteral("name = 'Касса веранды' AND legal_entity_id = ")
                                                + QString::number(freedEntity)),
                                  1, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(settings()->property("kktIndex").toInt() >= 0, kPatience);
        QCOMPARE(header(settings()), QStringLiteral("Настройка ККТ"));
        // Saved after the test, it is the same register, not a second one.
        QVERIFY(tap(shown(settings(), QStringLiteral("mcreatedevice.save"))));
        QVERIFY(settledOn(QStringLiteral("Кассовая техника")));
        QTRY_VERIFY_WITH_TIMEOUT(registerRow(QStringLiteral("Касса веранды")), kPatience);
        QCOMPARE(liveRegisters(QStringLiteral("name = 'Касса веранды'")), 1);

        // Edited: the form shows the stored name; saved under another.
        QTRY_VERIFY_WITH_TIMEOUT(registerRow(QStringLiteral("Касса веранды")), kPatience);
        QVERIFY(tap(shown(registerRow(QStringLiteral("Касса веранды")), QStringLiteral("mkkts.edit"))));
        QVERIFY(settledOn(QStringLiteral("Настройка ККТ")));
        name = waitShown(settings(), QStringLiteral("mcreatedevice.name"));
        QTRY_COMPARE_WITH_TIMEOUT(name->property("text").toString(), QStringLiteral("Касса веранды"), kPatience);
        name->setProperty("text", QStringLiteral("Касса террасы"));
        QVERIFY(tap(shown(settings(), QStringLiteral("mcreatedevice.save"))));
        QVERIFY(settledOn(QStringLiteral("Кассовая техника")));
        QTRY_COMPARE_WITH_TIMEOUT(liveRegisters(QStringLiteral("name = 'Касса террасы'")), 1, kPatience);
        QCOMPARE(liveRegisters(QStringLiteral("name = 'Касса веранды'")), 0);

        QTRY_VERIFY_WITH_TIMEOUT(registerRow(QStringLiteral("Касса террасы")), kPatience);
        const QString added = registerRow(QStringLiteral("Касса террасы"))->property("uuid").toString();
        QVERIFY(tap(shown(registerRow(QStringLiteral("Касса террасы")), QStringLiteral("mkkts.remove"))));
        // Removed while its settings scan after the rename may still be under way: what it reports
        // then does not bring the row back, in point.db nor in the registry.
        QTRY_VERIFY2_WITH_TIMEOUT(removedInPoint(added), qPrintable(added + registersInPoint()), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!registerRow(QStringLiteral("Касса террасы")), kPatience);
        QVERIFY2(!m_core->kktService()->factory()->byUuid(added), qPrintable(added + registersInPoint()));
        // Once an exchange has carried the removal and its answer is written, the row is still removed.
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT count(*) FROM sync WHERE is_sync = 0 AND entity_uuid = ")
                                       + quoted(added))
                                      .value(0)
                                      .value(0)
                                      .toInt(),
                                  0, kPatience);
        QVERIFY2(removedInPoint(added), qPrintable(added + registersInPoint()));
        QVERIFY(!m_core->kktService()->factory()->byUuid(added));
    }

    void printers()
    {
        QVERIFY(openEntry("open_printer", QStringLiteral("Принтеры")));
        QVERIFY(tap(shown(settings(), QStringLiteral("mprinters.add"))));
        QVERIFY(settledOn(QStringLiteral("Добавить принтер")));
        QVERIFY(!shown(settings(), QStringLiteral("mcreatedevice.status")));
        QQuickItem *name = waitShown(settings(), QStringLiteral("mcreatedevice.name"));
        name->setProperty("text", QStringLiteral("Принтер кухни"));
        grab(QStringLiteral("MMain-settings-page-printerform"));
        QVERIFY(tap(shown(settings(), QStringLiteral("mcreatedevice.save"))));
        QVERIFY(settledOn(QStringLiteral("Принтеры")));
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT count(*) FROM printer WHERE name = 'Принтер кухни' AND "
                                                      "(deleted_at IS NULL OR deleted_at = 0)"))
                                      .value(0)
                                      .value(0)
                                      .toInt(),
                                  1, kPatience);
        QQuickItem *remove = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(shown(settings(), QStringLiteral("device.remove")), kPatience);
        grab(QStringLiteral("MMain-settings-page-printers"));
        QTRY_VERIFY_WITH_TIMEOUT(remove = shown(settings(), QStringLiteral("device.remove")), kPatience);
        QVERIFY(tap(remove));
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT count(*) FROM printer WHERE name = 'Принтер кухни' AND "
                                                      "(deleted_at IS NULL OR deleted_at = 0)"))
                                      .value(0)
                                      .value(0)
                                      .toInt(),
                                  0, kPatience);
        QVERIFY(tap(shown(settings(), QStringLiteral("mheaderwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("Настройки")));
    }

    // The personal shift button follows the user's personal shift under the open general shift.
    void personalShiftButton()
    {
        QMetaObject::invokeMethod(root(), "run", Q_ARG(QVariant, QStringLiteral("open_shift")), Q_ARG(QVariant, QVariantMap()));
        QTRY_COMPARE_WITH_TIMEOUT(root()->property("flowAnswer").toString(), QStringLiteral("ok"), kPatience);
        QVERIFY(showPage("shift"));
        QVERIFY(!settings()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shown(shift(), QStringLiteral("mlastshifts.shift")), kPatience);
        QVERIFY(!shown(shift(), QStringLiteral("mlastshifts.openshift")));
        // A tapped shift is selected by its uuid; the list comes back once the controller has it.
        QVERIFY(tap(shown(shift(), QStringLiteral("mlastshifts.shift"))));
        const QString general = m_core->property("qmlEnv").value<QObject *>()->property("generalShiftUuid").toString();
        QCOMPARE(shift()->property("selectedUuid").toString(), general);
        QTRY_VERIFY_WITH_TIMEOUT(shown(shift(), QStringLiteral("mshiftpage.lastshifts"))->isEnabled(), kPatience);
        QCOMPARE(shift()->property("selectedShift").toMap().value(QStringLiteral("closeDate")).toInt(), 0);
        grab(QStringLiteral("MMain-settings-shiftpage-list"));
        // The three chips are wider than the phone: a swipe brings the others in.
        auto *chips = shift()->findChild<QQuickItem *>(QStringLiteral("mshiftpage.chips"));
        chips->setProperty("contentX", chips->property("contentWidth").toReal() - chips->width());
        QVERIFY(tap(shown(shift(), QStringLiteral("mshiftpage.chip.1"))));
        QVERIFY(waitShown(shift(), QStringLiteral("mshiftpage.shiftview")));
        QVERIFY(!shown(shift(), QStringLiteral("shiftview.close")));
        grab(QStringLiteral("MMain-settings-shiftpage-general"));
        QVERIFY(tap(shown(shift(), QStringLiteral("mshiftpage.chip.2"))));
        QQuickItem *button = waitShown(shift(), QStringLiteral("personalshiftwidget.button"));
        QVERIFY(button);
        auto personalOpen = [] {
            return read(QStringLiteral("SELECT count(*) FROM shift WHERE type = 'personal' AND (closed_at IS NULL OR closed_at = 0)"))
                       .value(0)
                       .value(0)
                       .toInt()
                   > 0;
        };
        for (int step = 0; step < 2; ++step) {
            const bool open = personalOpen();
            QTRY_COMPARE_WITH_TIMEOUT(button->property("text").toString(),
                                      open ? QStringLiteral("Закрыть личную смену") : QStringLiteral("Открыть личную смену"), kPatience);
            if (step == 0)
                grab(QStringLiteral("MMain-settings-shiftpage-personal"));
            QVERIFY(tap(button));
            QTRY_COMPARE_WITH_TIMEOUT(personalOpen(), !open, kPatience);
            QQuickItem *accept = waitShown(scene(), QStringLiteral("statusdialog.accept_button"));
            QVERIFY(tap(accept));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(scene(), QStringLiteral("statusdialog.accept_button")), kPatience);
        }
    }

    // A cash deposit of the open shift on the real list: its amount, operation and totals in kopecks.
    void cashOfTheShift()
    {
        QVERIFY(m_core->property("qmlEnv").value<QObject *>()->property("generalShiftIsOpened").toBool());
        const QVariantMap deposit{{QStringLiteral("type"), QStringLiteral("replenishment")},
                                  {QStringLiteral("amount"), 5},
                                  {QStringLiteral("comment"), QStringLiteral("Размен")},
                                  {QStringLiteral("legalEntityId"), m_core->env()->legalEntityModel.at(0).id},
                                  {QStringLiteral("processedAtTime"), QDateTime::currentSecsSinceEpoch()},
                                  {QStringLiteral("processedAtDate"), QDateTime::currentSecsSinceEpoch()}};
        QMetaObject::invokeMethod(root(), "run", Q_ARG(QVariant, QStringLiteral("create_shift_transaction")),
                                  Q_ARG(QVariant, deposit));
        QTRY_COMPARE_WITH_TIMEOUT(root()->property("flowAnswer").toString(), QStringLiteral("ok"), kPatience);
        QVERIFY(openEntry("shift_transaction_list", QStringLiteral("Список транзакций")));
        QQuickItem *amount = waitShown(settings(), QStringLiteral("mtransaction.amount"));
        QVERIFY(amount);
        QCOMPARE(amount->property("text").toString(), QStringLiteral("0,05"));
        QCOMPARE(shown(settings(), QStringLiteral("mtransaction.operation"))->property("text").toString(), QStringLiteral("Приход"));
        QVERIFY(shown(settings(), QStringLiteral("mshifttransactionlist.replenishment"))
                    ->property("value").toString().startsWith(QStringLiteral("0,05 ")));
        QVERIFY(tap(shown(settings(), QStringLiteral("mtransaction.arrowArea"))));
        QVERIFY(waitShown(settings(), QStringLiteral("mtransaction.comment")));
        grab(QStringLiteral("MMain-settings-page-transactions"));
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMSettingsWindow>(argc, argv);
}

#include "tst_msettingswindow.moc"
