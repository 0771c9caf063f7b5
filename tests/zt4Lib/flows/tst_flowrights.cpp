#include "records/PinDigest.h"
#include "services/kkt/Service.h"
#include "support/KktServiceFixtures.h"
#include "services/useraccess/UserAccessService.h"
#include "support/FlowTestCase.h"
#include "support/OrderFixtures.h"

#include <QSettings>
#include <QTest>

namespace {

const QString kOrder = QStringLiteral("5e1f0000-0000-4000-8000-0000000000a1");
const QString kOtherOrder = QStringLiteral("5e1f0000-0000-4000-8000-0000000000a2");
const QString kRefused = QStringLiteral("Недостаточно прав");
// Another user of the terminal who holds every right.
const QString kManagerPin = QStringLiteral("2222");
const QString kRegister = QStringLiteral("kkt-0001");
const QString kTask = QStringLiteral("7a5c0000-0000-4000-8000-000000000001");

// Where each right sits in the access string.
int positionOf(const QString &right)
{
    static const QHash<QString, int> positions = {
        {QStringLiteral("create_order"), 8},
        {QStringLiteral("edit_order"), 9},
        {QStringLiteral("remove_order"), 10},
        {QStringLiteral("interaction_with_devices"), 12},
        {QStringLiteral("create_transaction"), 13},
        {QStringLiteral("order_dangerous_operation"), 15},
        {QStringLiteral("change_stop_list"), 18},
    };
    return positions.value(right, -1);
}

QString accessWith(const QString &right, QChar mark)
{
    QString access(20, QLatin1Char('a'));
    access[positionOf(right)] = mark;
    return access;
}

} // namespace

// Each flow whose effect a right guards, dispatched as the screen does: a user
// without the right is refused and nothing is written; with it the flow runs;
// another user's PIN approves one run of it, for the order it was asked for.
class TestFlowRights : public QObject, public FlowTestCase
{
    Q_OBJECT

    UserAccessService *access() { return core().services().userAccessService; }

    bool prepare()
    {
        if (!openShift() || !addOrder(kOrder, 1) || !addOrder(kOtherOrder, 2))
            return false;
        if (!insert(QStringLiteral("menu"), {{"id", 1}, {"uuid", "menu-1"}, {"name", "Блюдо"}, {"price", 100},
                                             {"is_bulk", 0}, {"is_active", 1}, {"is_free_price", 0},
                                             {"sort_position", 1}, {"created_at", 1700000000},
                                             {"updated_at", 1700000000}}))
            return false;
        if (!insert(QStringLiteral("user_general"), {{"id", 2}, {"firstname", "Мария"}, {"lastname", "Управляющая"},
                                                     {"pin", PinDigest::digest(kManagerPin)},
                                                     {"access", allRights()}, {"is_active", 1}}))
            return false;
        VoidFuture loaded = env().userModel.update();
        if (!TestSupport::waitFor(loaded))
            return false;
        env().order.set(OrderFixtures::readOrder(db(), kOrder));
        // The current order is set: what it wrote is not the flow's.
        return exec(QStringLiteral("DELETE FROM sync"));
    }

    // Another user's PIN answers the question of the right, as the approval dialog does.
    bool approve(const QString &right, const QString &object = QString())
    {
        QSignalSpy asked(access(), &UserAccessService::requestAccess);
        QFuture<void> granted = access()->canFor(right, object, nullptr);
        return asked.size() == 1 && access()->pinCodeAccess(kManagerPin) && granted.isFinished()
               && !granted.isCanceled();
    }

    bool refused(const QVariantList &answer) const { return !answer.isEmpty() && answer.first() == kRefused; }

    bool done(const QVariantList &answer) const
    {
        return answer.isEmpty() || (answer.first().typeId() == QMetaType::Bool && !answer.first().toBool());
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void flows_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("order removal") << "remove_order" << "remove_order" << QJsonObject{{"uuid", kOrder}};
        QTest::newRow("order comment") << "change_parameters_order_flow" << "edit_order"
                                       << QJsonObject{{"order_uuid", kOrder}, {"comment", "у окна"}};
        QTest::newRow("stop list") << "change_stop_list_menu_flow" << "change_stop_list"
                                   << QJsonObject{{"menu_ids", QJsonArray{1}}, {"comment", "нет"}};
        QTest::newRow("order creation") << "create_order" << "create_order" << QJsonObject{{"tableId", 0}};
        QTest::newRow("pre-bill cancel") << "cancel_precheck" << "order_dangerous_operation"
                                         << QJsonObject{{"order_uuid", kOrder}};
    }

    void flows()
    {
        QFETCH(QString, flow);
        QFETCH(QString, right);
        QFETCH(QJsonObject, args);
        QVERIFY(prepare());

        logIn(kUserId, QStringLiteral("Анна"), accessWith(right, QLatin1Char('d')));
        QVERIFY(refused(dispatch(flow, args)));
        QCOMPARE(queuedCount(), 0);

        // Held only with another user's PIN: the PIN is the approval, the string alone is not.
        logIn(kUserId, QStringLiteral("Анна"), accessWith(right, QLatin1Char('i')));
        QVERIFY(refused(dispatch(flow, args)));
        QCOMPARE(queuedCount(), 0);

        QVERIFY(approve(right));
        const QVariantList approved = dispatch(flow, args);
        QVERIFY2(done(approved), qPrintable(answerTexts(approved).join(QLatin1Char('|'))));
        const qlonglong written = queuedCount();
        QVERIFY(written > 0);
        // Used up by that run.
        QVERIFY(refused(dispatch(flow, args)));
        QCOMPARE(queuedCount(), written);

        QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
        logIn(kUserId, QStringLiteral("Анна"), accessWith(right, QLatin1Char('a')));
        if (flow == QLatin1String("remove_order"))
            args.insert(QStringLiteral("uuid"), kOtherOrder);
        const QVariantList held = dispatch(flow, args);
        QVERIFY2(done(held), qPrintable(answerTexts(held).join(QLatin1Char('|'))));
        QVERIFY(queuedCount() > 0);
    }

    // An approval names the order it was asked for.
    void approvalBoundToOrder()
    {
        QVERIFY(prepare());
        logIn(kUserId, QStringLiteral("Анна"), accessWith(QStringLiteral("remove_order"), QLatin1Char('i')));
        QVERIFY(approve(QStringLiteral("remove_order"), kOrder));
        QVERIFY(refused(dispatch(QStringLiteral("remove_order"), {{QStringLiteral("uuid"), kOtherOrder}})));
        QCOMPARE(queuedCount(), 0);
        QVERIFY(done(dispatch(QStringLiteral("remove_order"), {{QStringLiteral("uuid"), kOrder}})));
    }

    void approvalEnds_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("logout");
        QTest::newRow("in time") << 119 << false;
        QTest::newRow("after two minutes") << 121 << false;
        QTest::newRow("after a logout") << 0 << true;
    }
    void approvalEnds()
    {
        QFETCH(int, seconds);
        QFETCH(bool, logout);
        QVERIFY(prepare());
        const QDateTime start = QDateTime::currentDateTimeUtc();
        auto now = std::make_shared<QDateTime>(start);
        access()->setClock([now]() { return *now; });
        const QString blocked = accessWith(QStringLiteral("edit_order"), QLatin1Char('i'));
        logIn(kUserId, QStringLiteral("Анна"), blocked);
        QVERIFY(approve(QStringLiteral("edit_order")));
        *now = start.addSecs(seconds);
        if (logout) {
            logIn(kUserId + 1, QStringLiteral("Борис"), blocked);
            logIn(kUserId, QStringLiteral("Анна"), blocked);
        }
        const QVariantList answer =
            dispatch(QStringLiteral("change_parameters_order_flow"), {{"order_uuid", kOrder}, {"comment", "у окна"}});
        const bool kept = seconds < UserAccessService::approvalSeconds && !logout;
        QCOMPARE(refused(answer), !kept);
        QCOMPARE(queuedCount() > 0, kept);
    }

    // A register task goes again only with the devices right (another user's PIN where the
    // user's right says so), and only while it has not been carried out.
    void repeatKktTask_data()
    {
        QTest::addColumn<QChar>("mark");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("denied") << QChar('d') << false << false << kRefused;
        QTest::newRow("PIN not given") << QChar('i') << false << false << kRefused;
        QTest::newRow("PIN given") << QChar('i') << true << false << "false";
        QTest::newRow("held") << QChar('a') << false << false << "false";
        QTest::newRow("completed") << QChar('a') << false << true << "Задача уже выполнена";
    }
    void repeatKktTask()
    {
        QFETCH(QChar, mark);
        QFETCH(bool, approved);
        QFETCH(bool, completed);
        QFETCH(QString, answer);
        QVERIFY(prepare());
        auto *device = new TestSupport::RecordingKktDevice(kRegister, QStringLiteral("ККТ-1"), 1);
        device->answers.insert(QStringLiteral("Custom"),
                               TestSupport::RecordingKktDevice::Answer{{{"fiscal", "ok"}}, 0, QString()});
        core().kktService()->factory()->adopt(device);
        QVERIFY(insert(QStringLiteral("kkt_task"),
                       {{"uuid", kTask}, {"kkt_uuid", kRegister}, {"kkt_name", "ККТ-1"}, {"name", "ReturnSell"},
                        {"body", R"({"type":"sellReturn"})"}, {"answer", "{}"}, {"error_code", completed ? 0 : 7},
                        {"error_message", ""}, {"is_completed", completed}, {"completed_at", 900},
                        {"created_at", 800}, {"updated_at", 900}}));
        QVERIFY(TestSupport::waitFor(env().kktTaskModel.update()));

        logIn(kUserId, QStringLiteral("Анна"), accessWith(QStringLiteral("interaction_with_devices"), mark));
        if (approved)
            QVERIFY(approve(QStringLiteral("interaction_with_devices")));
        const QVariantList got = dispatch(QStringLiteral("repeat_kkt_task"), {{"uuid", kTask}});
        QCOMPARE(answerTexts(got).value(0), answer);
        const bool sent = answer == QLatin1String("false");
        QTRY_COMPARE(device->askedTasks().size(), sent ? 1 : 0);
        QCOMPARE(scalar(QStringLiteral("SELECT is_completed FROM kkt_task")).toBool(), completed || sent);
    }

    // The service menu's flows run only while the day's code is accepted in an open menu.
    void serviceMenuFlows_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::newRow("settings") << "secret_menu";
        QTest::newRow("database upload") << "send_db";
        QTest::newRow("ping") << "ping_cluster";
    }
    void serviceMenuFlows()
    {
        QFETCH(QString, flow);
        access()->setServiceMenuOpen(false);
        const int level = env().logConfig.value().push_lvl;
        QCOMPARE(dispatch(flow, {{QStringLiteral("lvlPushLog"), level == 3 ? 2 : 3}}),
                 (QVariantList{kRefused, QStringLiteral("Сервисное меню закрыто")}));
        QCOMPARE(env().logConfig.value().push_lvl, level);

        access()->setServiceMenuOpen(true);
        if (flow == QLatin1String("secret_menu")) {
            QCOMPARE(dispatch(flow, {{QStringLiteral("lvlPushLog"), level == 3 ? 2 : 3}}), QVariantList{});
            QCOMPARE(env().logConfig.value().push_lvl, level == 3 ? 2 : 3);
        }
    }

    // The PIN page and the approval dialog share one count of wrong PINs.
    void pinTriesCountedTogether()
    {
        QVERIFY(prepare());
        QSettings().remove(QStringLiteral("pin"));
        logIn(kUserId, QStringLiteral("Анна"), accessWith(QStringLiteral("edit_order"), QLatin1Char('i')));
        QFuture<void> asked = access()->canFor(QStringLiteral("edit_order"), QString(), nullptr);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!access()->pinCodeAccess(QStringLiteral("9999")));
        QCOMPARE(dispatch(QStringLiteral("auth_pin_code"), {{QStringLiteral("code"), "9999"}}), QVariantList{true});
        const QString refusal = QStringLiteral("Слишком много попыток. Повторите через 30 с");
        QCOMPARE(dispatch(QStringLiteral("auth_pin_code"), {{QStringLiteral("code"), "9999"}}),
                 (QVariantList{refusal, QString()}));
        // Not even the right PIN signs in now.
        QCOMPARE(dispatch(QStringLiteral("auth_pin_code"), {{QStringLiteral("code"), kManagerPin}}),
                 (QVariantList{refusal, QString()}));
        QCOMPARE(env().user.value().id, kUserId);
        QVERIFY(!asked.isFinished());
        QSettings().remove(QStringLiteral("pin"));
    }
};

QTEST_MAIN(TestFlowRights)
#include "tst_flowrights.moc"
