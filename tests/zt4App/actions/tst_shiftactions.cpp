#include "ActionTestCase.h"

#include "pages/shiftpage/ShiftPage.h"
#include "pages/shiftpage/models/CashBalanceModel.h"
#include "services/kkt/Service.h"
#include "services/mqtt/MqttSyncDBService.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kAmountRole = 260;
constexpr qint64 kAnswerTime = 1700000000;

// The shift page controller as the actions see it: its cash balance list over the environment's models.
class ShiftPageWithBalance : public ShiftPage
{
    Q_OBJECT
    Q_PROPERTY(QObject *cashBalanceModel READ cashBalanceModel CONSTANT FINAL)
public:
    ShiftPageWithBalance(AppEnv *env, const PageServices &services)
        : ShiftPage(env, services), m_balance(&env->shiftModel, &env->legalEntityModel)
    {
    }
    QObject *cashBalanceModel() { return &m_balance; }
    CashBalanceModel *balance() { return &m_balance; }

private:
    CashBalanceModel m_balance;
};
} // namespace

// Opening and closing the general shift with the counted cash.
class TestShiftActions : public QObject, public ActionTestCase
{
    Q_OBJECT

    std::unique_ptr<ShiftPageWithBalance> m_shiftPage;

    QObject *dialog() const { return item("shiftpage.cashBalanceDialog"); }
    bool waitForDialog() const
    {
        return QTest::qWaitFor([&] { return dialog()->property("opened").toBool(); }, 30000);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        m_shiftPage = std::make_unique<ShiftPageWithBalance>(&env(), services());
        pages.shiftPage = m_shiftPage.get();
    }
    void cleanup()
    {
        dropActions();
        m_shiftPage.reset();
    }

    void openAndClose_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("personalShifts");
        // The month in Russian whatever the machine's locale.
        const QString time = QLocale(QLocale::Russian, QLocale::Russia)
                                 .toString(QDateTime::fromSecsSinceEpoch(kAnswerTime), QStringLiteral("dd MMMM hh:mm"));
        QVERIFY(time.contains(QRegularExpression(QStringLiteral("[а-я]{3,}"))));
        QTest::newRow("open") << "open_shift" << QStringLiteral("Смена открыта %1").arg(time) << "Перейти к заказам"
                              << true;
        QTest::newRow("close") << "close_shift" << QStringLiteral("Смена закрыта %1").arg(time) << "" << false;
    }

    void openAndClose()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, personalShifts);
        RecordedFlows::instance().answer(action, {false, double(kAnswerTime)});
        QSignalSpy opened(item("shiftpage"), SIGNAL(shiftOpened()));
        QSignalSpy closed(item("shiftpage"), SIGNAL(generalShiftClosed()));

        // An earlier confirmation left its buttons on the window's dialog.
        item("main.status_dialog")->setProperty("visibleCancel", true);
        item("main.status_dialog")->setProperty("acceptText", QStringLiteral("Удалить"));
        item("main.status_dialog")->setProperty("acceptType", QStringLiteral("attention"));
        start(action);
        QVERIFY(waitForDialog());
        // A fresh dialog: no comment, every amount at zero.
        QCOMPARE(dialog()->property("comment").toString(), QString());
        CashBalanceModel *balance = m_shiftPage->balance();
        QCOMPARE(balance->rowCount(), 1);
        QVERIFY(balance->setData(balance->index(0), 150050, kAmountRole));
        dialog()->setProperty("comment", QStringLiteral("размен"));
        QVERIFY(QMetaObject::invokeMethod(dialog(), "acceptClicked"));
        QVERIFY(endedNormally());

        const auto made = calls();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().name, action);
        const QJsonObject expected{{"comment", "размен"},
                                   {"is_fiscal", true},
                                   {"cash_balance_json", QJsonArray{QJsonObject{{"legalEntityId", 0},
                                                                                {"legalEntityName", "Нефискальные деньги"},
                                                                                {"textFieldType", "notfiscal"},
                                                                                {"amount", 150050}}}}};
        QCOMPARE(made.first().args, expected);
        QTRY_COMPARE(prop("main.status_dialog", "shown").toInt(), 1);
        QCOMPARE(prop("main.status_dialog", "text").toString(), title);
        QCOMPARE(prop("main.status_dialog", "body").toString(), body);
        QCOMPARE(prop("main.status_dialog", "isError").toBool(), false);
        // The notice has its one full-width button.
        QCOMPARE(prop("main.status_dialog", "visibleCancel").toBool(), false);
        QCOMPARE(prop("main.status_dialog", "acceptText").toString(), QStringLiteral("Продолжить"));
        QCOMPARE(prop("main.status_dialog", "acceptType").toString(), QStringLiteral("secondary"));
        QCOMPARE(opened.size(), personalShifts ? 1 : 0);
        QCOMPARE(closed.size(), personalShifts ? 0 : 1);
        QCOMPARE(prop("shiftpage", "selectShiftUuid").toString(), QString());
        QCOMPARE(prop("shiftpage.personalShiftsWidget", "enabledOpenClosePersonalShift").toBool(), personalShifts);
        QCOMPARE(dialog()->property("opened").toBool(), false);
        QCOMPARE(dialog()->property("enabled").toBool(), true);
    }

    // The close's confirmation warns of the registers other terminals drive, each named by its
    // legal entity and its terminal: the demo names every terminal's register of a legal entity
    // alike. A terminal heard is named as its heartbeat says, one never heard by its id; this
    // terminal's own register and a shared one are not named.
    void closeNamesOtherTerminalsRegistersApart()
    {
        core().kktService()->factory()->setTerminalUserId(100);
        QVERIFY(exec(QStringLiteral("INSERT INTO legal_entity (id, uuid, name, inn) VALUES "
                                    "(1, 'le-1', 'ООО «Демо»', '7701234567'), (2, 'le-2', 'ООО «Бар»', '7701234568')")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO kkt (uuid, type, name, data, legal_entity_id, terminal_user_id, created_at, updated_at) VALUES "
            "('k-hall', 'atol', 'Демо ККТ ООО «Демо»', '{}', 1, 100, 1, 1), "
            "('k-bar', 'atol', 'Демо ККТ ООО «Демо»', '{}', 1, 101, 1, 1), "
            "('k-far', 'atol', 'Демо ККТ ООО «Бар»', '{}', 2, 102, 1, 1), "
            "('k-shared', 'atol', 'Общая ККТ', '{}', 2, NULL, 1, 1)")));
        core().mqttSyncDBService()->deviceModel()->insert(MqttDevice::fromJson(
            {{"type", "terminal"}, {"uuid", "bar"}, {"name", "Бар"}, {"user_id", 101}}));

        start("close_shift");
        QVERIFY(waitForDialog());
        QTRY_COMPARE(dialog()->property("warning").toString(),
                     QStringLiteral("Смена на кассах других терминалов закроется, только когда их терминал получит "
                                    "закрытие: ООО «Демо» (терминал «Бар»), ООО «Бар» (терминал №102). Терминал, который "
                                    "не вернётся, не закроет её: проверьте Z-отчёт этих касс"));
        QVERIFY(QMetaObject::invokeMethod(dialog(), "rejected"));
        QVERIFY(endedNormally());
    }

    // A refused amount says why and keeps waiting; a failed flow too; cancel ends it.
    void refusalsKeepTheDialog()
    {
        start(QStringLiteral("open_shift"));
        QVERIFY(waitForDialog());
        CashBalanceModel *balance = m_shiftPage->balance();
        QVERIFY(balance->setData(balance->index(0), -100, kAmountRole));
        QVERIFY(QMetaObject::invokeMethod(dialog(), "acceptClicked"));
        QVERIFY(stillWaiting());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Неверная сумма"));

        QVERIFY(balance->setData(balance->index(0), 100, kAmountRole));
        RecordedFlows::instance().answer("open_shift", {"Ошибка ККТ", "нет бумаги"});
        QVERIFY(QMetaObject::invokeMethod(dialog(), "acceptClicked"));
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Ошибка ККТ"));
        QVERIFY(stillWaiting());
        QTRY_COMPARE(dialog()->property("enabled").toBool(), true);

        QVERIFY(QMetaObject::invokeMethod(dialog(), "rejected"));
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"open_shift"});
        QCOMPARE(calls().first().args.value("cash_balance_json").toArray().first().toObject().value("amount"), 100);
    }

    void deniedRightIsShown()
    {
        logInWith(allowedBut(0, 'd'));
        start(QStringLiteral("open_shift"));
        QVERIFY(endedNormally());
        QCOMPARE(dialog()->property("openCount").toInt(), 0);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Недостаточно прав"));
        // The dialog's buttons are not this ended action's any more.
        QVERIFY(QMetaObject::invokeMethod(dialog(), "acceptClicked"));
        QVERIFY(TestSupport::settleEventLoop());
        QVERIFY(flowNames().isEmpty());
    }
};

QTEST_MAIN(TestShiftActions)
#include "tst_shiftactions.moc"
