#include "ActionTestCase.h"

#include "services/useraccess/UserAccessService.h"

#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kEditOrder = 9;
constexpr int kDangerous = 15;
} // namespace

// Whether the current order may be changed, asked by every order-editing
// action before it does anything: here through the menu tile's plus.
class TestEditCheck : public QObject, public ActionTestCase
{
    Q_OBJECT

    void holdOrder(bool paid, bool printedPrecheck)
    {
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        order.is_paid = paid;
        order.is_printed_predcheck = printedPrecheck;
        env().order.set(order);
    }

    QObject *status() const { return item("main.status_dialog"); }

    // Waits for the next question and answers it with the dialog's accept or cancel.
    bool answerQuestion(int number, const QString &title, const QString &body, bool withCancel, bool accept)
    {
        if (!QTest::qWaitFor([&] { return status()->property("openCount").toInt() == number; }, 30000))
            return false;
        if (status()->property("text").toString() != title || status()->property("body").toString() != body
            || status()->property("visibleCancel").toBool() != withCancel) {
            qWarning() << "question" << status()->property("text") << status()->property("body")
                       << status()->property("visibleCancel");
            return false;
        }
        status()->setProperty("opened", false);
        return QMetaObject::invokeMethod(status(), accept ? "accepted" : "rejected");
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
    }
    void cleanup() { dropActions(); }

    void outcomes_data()
    {
        QTest::addColumn<bool>("shiftClosed");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("correction");
        QTest::addColumn<QChar>("dangerousRight");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownBody");

        const QStringList raised{"up_receipt_item_qty"};
        QTest::newRow("free to edit") << false << false << false << false << QChar('a') << QList<bool>() << raised
                                      << "" << "";
        QTest::newRow("shift closed") << true << false << false << false << QChar('a') << QList<bool>()
                                      << QStringList() << "Невозможно изменить заказ!" << "Смена закрыта";
        QTest::newRow("order paid") << false << true << false << false << QChar('a') << QList<bool>()
                                    << QStringList() << "Невозможно изменить заказ!" << "Заказ оплачен";
        QTest::newRow("pre-bill printed, confirmed")
            << false << false << true << false << QChar('a') << QList<bool>{true}
            << QStringList{"cancel_precheck", "up_receipt_item_qty"} << "" << "";
        QTest::newRow("pre-bill printed, declined") << false << false << true << false << QChar('a')
                                                    << QList<bool>{false} << QStringList() << "" << "";
        QTest::newRow("pre-bill printed, right denied: the only button stops")
            << false << false << true << false << QChar('d') << QList<bool>{true} << QStringList() << "" << "";
        QTest::newRow("awaiting correction, confirmed")
            << false << false << false << true << QChar('a') << QList<bool>{true} << raised << "" << "";
        QTest::newRow("both, confirmed twice")
            << false << false << true << true << QChar('a') << QList<bool>{true, true}
            << QStringList{"cancel_precheck", "up_receipt_item_qty"} << "" << "";
        QTest::newRow("both, second declined") << false << false << true << true << QChar('a')
                                               << QList<bool>{true, false} << QStringList{"cancel_precheck"} << ""
                                               << "";
    }

    void outcomes()
    {
        QFETCH(bool, shiftClosed);
        QFETCH(bool, paid);
        QFETCH(bool, printed);
        QFETCH(bool, correction);
        QFETCH(QChar, dangerousRight);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, flows);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownBody);

        if (shiftClosed) {
            Shift shift = env().generalShift.value();
            shift.closed_at = shift.created_at + 60;
            shift.updated_at = shift.closed_at;
            env().generalShift.set(shift);
        }
        holdOrder(paid, printed);
        if (correction)
            QVERIFY(insert(QStringLiteral("receipt"), {{"uuid", "7e000000-0000-4000-8000-000000000001"},
                                                       {"order_uuid", QString::fromLatin1(kOrder)},
                                                       {"shift_uuid", kShift},
                                                       {"type", "full"},
                                                       {"is_paid", 0},
                                                       {"waiting_correction", 1},
                                                       {"created_at", 1700000000},
                                                       {"updated_at", 1700000000}}));
        logInWith(allowedBut(kDangerous, dangerousRight));

        start(QStringLiteral("increase_menu_clicked"), {{"menu_id", 12}, {"qty", 3}});
        const bool withRight = dangerousRight == QLatin1Char('a');
        int number = 0;
        if (printed) {
            QVERIFY(answerQuestion(number + 1, "Предчек распечатан",
                                   withRight ? "Вы можете отменить предчек и продолжить" : "", withRight,
                                   answers.value(number)));
            ++number;
        }
        if (correction && (!printed || (withRight && answers.value(0)))) {
            QVERIFY(answerQuestion(number + 1, "Чек ожидает коррекции", withRight ? "Вы можете продолжить" : "",
                                   withRight, answers.value(number)));
            ++number;
        }
        QCOMPARE(number, answers.size());
        QVERIFY(endedNormally());

        QCOMPARE(flowNames(), flows);
        for (const auto &call : calls()) {
            if (call.name == "cancel_precheck")
                QCOMPARE(call.args, QJsonObject({{"order_uuid", kOrder}}));
            else
                QCOMPARE(call.args, QJsonObject({{"menu_id", 12}, {"qty", 3}}));
        }
        // A refusal is shown (posted to the window after the action's end); a declined question is not.
        QTRY_COMPARE_WITH_TIMEOUT(status()->property("shown").toInt(), shownTitle.isEmpty() ? 0 : 1, 30000);
        if (!shownTitle.isEmpty()) {
            QCOMPARE(status()->property("text").toString(), shownTitle);
            QCOMPARE(status()->property("body").toString(), shownBody);
        }
        QCOMPARE(prop("menupage", "enabled").toBool(), true);
    }

    // The right to continue needs another user's PIN, which is declined: the
    // edit stops silently and the menu page is usable.
    void declinedPinStopsSilently()
    {
        holdOrder(false, true);
        logInWith(allowedBut(kDangerous, 'i'));
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        start(QStringLiteral("increase_menu_clicked"), {{"menu_id", 12}, {"qty", 3}});
        QVERIFY(answerQuestion(1, "Предчек распечатан", "Вы можете отменить предчек и продолжить", true, true));
        QTRY_COMPARE(pin.size(), 1);
        core().services().userAccessService->reject();
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(status()->property("shown").toInt(), 0);
        QCOMPARE(prop("menupage", "enabled").toBool(), true);
    }

    // Without the right to edit orders nothing is asked or dispatched, and the user learns why.
    void editRightDeniedIsShown()
    {
        holdOrder(false, true);
        logInWith(allowedBut(kEditOrder, 'd'));
        start(QStringLiteral("increase_menu_clicked"), {{"menu_id", 12}, {"qty", 3}});
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(status()->property("shown").toInt(), 1, 30000);
        QCOMPARE(status()->property("openCount").toInt(), 1);
        QCOMPARE(status()->property("text").toString(), QStringLiteral("Недостаточно прав"));
    }

    // A failed pre-bill cancellation stops the edit with the flow's words.
    void failedPrecheckCancelIsShown()
    {
        holdOrder(false, true);
        RecordedFlows::instance().answer("cancel_precheck", {"Сбой записи", "диск полон"});
        start(QStringLiteral("increase_menu_clicked"), {{"menu_id", 12}, {"qty", 3}});
        QVERIFY(answerQuestion(1, "Предчек распечатан", "Вы можете отменить предчек и продолжить", true, true));
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"cancel_precheck"});
        QTRY_COMPARE(status()->property("shown").toInt(), 1);
        QCOMPARE(status()->property("text").toString(), QStringLiteral("Сбой записи"));
        QCOMPARE(status()->property("body").toString(), QStringLiteral("диск полон"));
    }
};

QTEST_MAIN(TestEditCheck)
#include "tst_editcheck.moc"
