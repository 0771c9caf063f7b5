#include "ActionTestCase.h"

#include "flows/ShiftFlowWork.h"
#include "pages/financepage/FinancePage.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// The cash transaction form as the finance page loads it: the indicator the
// action sets, the three signals it hears, and a count of its clearings.
QByteArray formQml(const QByteArray &more)
{
    return QByteArrayLiteral(R"QML(
import QtQuick

Item {
    objectName: "financepage.shifttransaction"
    property bool isFiscal
    property int resets: 0
    signal changePaymentType(int id)
    signal createClicked(string data)
    signal closeClicked()
    function resetInput() { resets += 1 }
)QML") + more + "\n}\n";
}

} // namespace

// Recording cash put into and taken out of the till from the finance page's form.
class TestTransactionAction : public QObject, public ActionTestCase
{
    Q_OBJECT

    std::unique_ptr<FinancePage> m_financePage;
    QQmlEngine m_formEngine;
    QPointer<QObject> m_form;

    // Loads the form under the window, as the page does when its entry is picked.
    bool loadForm(const QByteArray &more = {})
    {
        QQmlComponent component(&m_formEngine);
        component.setData(formQml(more), QUrl(QStringLiteral("qrc:/actions/ShiftTransactionView.qml")));
        m_form = component.create();
        if (!m_form) {
            qWarning() << component.errors();
            return false;
        }
        m_form->setParent(item("main"));
        return true;
    }

    bool paymentType(int id, const QString &type, bool fiscal)
    {
        return insert(QStringLiteral("payment_type"), {{"id", id},
                                                       {"type", type},
                                                       {"name", type},
                                                       {"icon", "cash"},
                                                       {"is_fiscal", fiscal},
                                                       {"is_active", 1},
                                                       {"created_at", id}});
    }

    void press(const QJsonObject &data)
    {
        const QString text = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
        QVERIFY(QMetaObject::invokeMethod(m_form, "createClicked", Q_ARG(QString, text)));
    }

    void pick(int id) { QVERIFY(QMetaObject::invokeMethod(m_form, "changePaymentType", Q_ARG(int, id))); }

    // What the form sends for a non-fiscal deposit of 1500 roubles.
    static QJsonObject filled()
    {
        return {{"type", "replenishment"},  {"categoryId", 3},          {"amount", 150000},
                {"comment", "Размен"},       {"created_at", 1700000000}, {"isFiscal", false},
                {"legalEntityId", 1},        {"processedAtTime", 1700000000}, {"processedAtDate", 1699920000},
                {"paymentTypeId", 4}};
    }

    int shown() const { return prop("main.status_dialog", "shown").toInt(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        RecordedFlows::instance().stand(QStringLiteral("create_shift_transaction"));
        // Cash fiscal and not, a card, and cash spelt with a capital; 2 is the oldest.
        QVERIFY(paymentType(2, QStringLiteral("cash"), true));
        QVERIFY(paymentType(3, QStringLiteral("card"), true));
        QVERIFY(paymentType(4, QStringLiteral("cash"), false));
        QVERIFY(paymentType(5, QStringLiteral("Cash"), true));
        QVERIFY(TestSupport::waitFor(env().paymentTypeModel.update(), 30000));
        m_financePage = std::make_unique<FinancePage>(&env(), services());
        pages.financePage = m_financePage.get();
    }

    void cleanup()
    {
        delete m_form;
        dropActions();
        m_financePage.reset();
    }

    void theNameIsKnown() { QVERIFY(ActionFactory::knows(QStringLiteral("create_transaction_action"))); }

    // The indicator starts from the type the box shows, not from a fixed id.
    void openingShowsTheShownTypesFlag_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<bool>("noCash");
        QTest::addColumn<bool>("fiscal");
        QTest::newRow("a fresh box shows the first cash type") << QByteArray() << false << true;
        QTest::newRow("the box shows a non-fiscal type") << QByteArray("property int paymentTypeId: 4") << false
                                                          << false;
        QTest::newRow("the box shows a fiscal type") << QByteArray("property int paymentTypeId: 2") << false << true;
        QTest::newRow("the box shows a type not offered") << QByteArray("property int paymentTypeId: 5") << false
                                                           << false;
        QTest::newRow("no cash type") << QByteArray() << true << false;
    }
    void openingShowsTheShownTypesFlag()
    {
        QFETCH(QByteArray, box);
        QFETCH(bool, noCash);
        QFETCH(bool, fiscal);
        if (noCash) {
            QVERIFY(exec(QStringLiteral("DELETE FROM payment_type WHERE type = 'cash'")));
            QVERIFY(TestSupport::waitFor(env().paymentTypeModel.update(), 30000));
        }
        QVERIFY(loadForm(box + "\nisFiscal: " + (fiscal ? "false" : "true")));
        start(QStringLiteral("create_transaction_action"));
        QCOMPARE(m_form->property("isFiscal").toBool(), fiscal);
        QVERIFY(stillWaiting());
    }

    void pickingATypeSetsTheIndicator()
    {
        QVERIFY(loadForm());
        start(QStringLiteral("create_transaction_action"));
        const QList<QPair<int, bool>> picks{{4, false}, {2, true}, {3, false}, {2, true}, {5, false}, {99, false}};
        for (const auto &[id, fiscal] : picks) {
            pick(id);
            QCOMPARE(m_form->property("isFiscal").toBool(), fiscal);
        }
        QVERIFY(flowNames().isEmpty());
    }

    // The form's data reaches the flow as sent, but for the fiscal flag of the
    // type sent and the amount rounded to the kopeck.
    void theFormsDataReachesTheFlow_data()
    {
        QTest::addColumn<QJsonValue>("amount");
        QTest::addColumn<int>("paymentTypeId");
        QTest::addColumn<bool>("shownFiscal");
        QTest::addColumn<QJsonValue>("sentAmount");
        QTest::addColumn<bool>("sentFiscal");
        QTest::newRow("whole kopecks") << QJsonValue(150000) << 4 << false << QJsonValue(150000) << false;
        QTest::newRow("0.29 typed") << QJsonValue(0.29 * 100) << 4 << false << QJsonValue(29) << false;
        QTest::newRow("1234.56 typed") << QJsonValue(1234.56 * 100) << 4 << false << QJsonValue(123456) << false;
        // The indicator still showed the previous type when the type changed.
        QTest::newRow("a fiscal type sent") << QJsonValue(100) << 2 << false << QJsonValue(100) << true;
        QTest::newRow("a non-fiscal type sent") << QJsonValue(100) << 4 << true << QJsonValue(100) << false;
        QTest::newRow("a card sent") << QJsonValue(100) << 3 << true << QJsonValue(100) << false;
    }
    void theFormsDataReachesTheFlow()
    {
        QFETCH(QJsonValue, amount);
        QFETCH(int, paymentTypeId);
        QFETCH(bool, shownFiscal);
        QFETCH(QJsonValue, sentAmount);
        QFETCH(bool, sentFiscal);
        QVERIFY(loadForm());
        start(QStringLiteral("create_transaction_action"));
        QJsonObject data = filled();
        data.insert("amount", amount);
        data.insert("paymentTypeId", paymentTypeId);
        data.insert("isFiscal", shownFiscal);
        data.insert("comment", QStringLiteral("Размен «утро» — 1/2"));
        press(data);
        QTRY_COMPARE_WITH_TIMEOUT(calls().size(), 1, 30000);

        QJsonObject expected = data;
        expected.insert("amount", sentAmount);
        expected.insert("isFiscal", sentFiscal);
        QCOMPARE(calls().first().name, QStringLiteral("create_shift_transaction"));
        QCOMPARE(calls().first().args, expected);
        QCOMPARE(m_form->property("isFiscal").toBool(), sentFiscal);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->property("resets").toInt(), 1, 30000);
        QVERIFY(stillWaiting());
        // The recorded transaction is confirmed with its type and sum.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), 1, 30000);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Внесение проведено"));
        QCOMPARE(prop("main.status_dialog", "body").toString(),
                 QStringLiteral("Сумма: %1").arg(ShiftFlowWork::moneyText(sentAmount.toInt())));
        QCOMPARE(prop("main.status_dialog", "isError").toBool(), false);
    }

    // The success is a notice with its one button, whatever question the
    // window's dialog asked before: no "Отмена", no red "Продолжить".
    void theSuccessIsANotice_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("deposit") << "replenishment" << "Внесение проведено";
        QTest::newRow("withdrawal") << "expense" << "Изъятие проведено";
    }
    void theSuccessIsANotice()
    {
        QFETCH(QString, type);
        QFETCH(QString, title);
        QVERIFY(loadForm());
        start(QStringLiteral("create_transaction_action"));
        QObject *dialog = item("main.status_dialog");
        dialog->setProperty("visibleCancel", true);
        dialog->setProperty("acceptText", QStringLiteral("Продолжить"));
        dialog->setProperty("acceptType", QStringLiteral("attention"));
        QJsonObject data = filled();
        data.insert("type", type);
        press(data);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), 1, 30000);
        QCOMPARE(dialog->property("text").toString(), title);
        QCOMPARE(dialog->property("isError").toBool(), false);
        QCOMPARE(dialog->property("visibleCancel").toBool(), false);
        QCOMPARE(dialog->property("visibleAccept").toBool(), true);
        QCOMPARE(dialog->property("acceptType").toString(), QStringLiteral("secondary"));
    }

    // A failure keeps the form and the action; the next press tries again with what the form then holds.
    void aFailureThenARetry()
    {
        QVERIFY(loadForm());
        start(QStringLiteral("create_transaction_action"));
        RecordedFlows::instance().answer("create_shift_transaction", {"Ошибка ККТ", "Нет бумаги"});
        press(filled());
        QTRY_COMPARE_WITH_TIMEOUT(shown(), 1, 30000);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Ошибка ККТ"));
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Нет бумаги"));
        QCOMPARE(prop("main.status_dialog", "isError").toBool(), true);
        QVERIFY(stillWaiting());
        QCOMPARE(m_form->property("resets").toInt(), 0);

        RecordedFlows::instance().answer("create_shift_transaction", {false});
        QJsonObject changed = filled();
        changed.insert("amount", 90000);
        press(changed);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->property("resets").toInt(), 1, 30000);
        QVERIFY(stillWaiting());
        const auto made = calls();
        QCOMPARE(made.size(), 2);
        QCOMPARE(made.at(0).args.value("amount"), QJsonValue(150000));
        QCOMPARE(made.at(1).args.value("amount"), QJsonValue(90000));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), 2, 30000);
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Сумма: 900,00\u00a0₽"));
    }

    // After a success the form is cleared and the action serves the next one, until the form closes.
    void twoTransactionsInARow()
    {
        QVERIFY(loadForm());
        start(QStringLiteral("create_transaction_action"));
        press(filled());
        QTRY_COMPARE_WITH_TIMEOUT(m_form->property("resets").toInt(), 1, 30000);
        QVERIFY(stillWaiting());
        QJsonObject second = filled();
        second.insert("type", "expense");
        second.insert("paymentTypeId", 2);
        press(second);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->property("resets").toInt(), 2, 30000);
        QVERIFY(stillWaiting());
        const auto made = calls();
        QCOMPARE(made.size(), 2);
        QCOMPARE(made.at(1).args.value("type"), QJsonValue("expense"));
        QCOMPARE(made.at(1).args.value("isFiscal"), QJsonValue(true));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), 2, 30000);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Изъятие проведено"));
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Сумма: 1\u00a0500,00\u00a0₽"));

        QVERIFY(QMetaObject::invokeMethod(m_form, "closeClicked"));
        QVERIFY(endedNormally());
        // The form has no action behind it any more.
        press(filled());
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(calls().size(), 2);
    }

    void aDeniedRightIsShownAndTheFormWaits()
    {
        logInWith(allowedBut(13, 'd'));
        QVERIFY(loadForm());
        start(QStringLiteral("create_transaction_action"));
        press(filled());
        QTRY_COMPARE_WITH_TIMEOUT(shown(), 1, 30000);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Недостаточно прав"));
        QVERIFY(stillWaiting());
        QVERIFY(flowNames().isEmpty());

        logInWith(allAllowed());
        press(filled());
        QTRY_COMPARE_WITH_TIMEOUT(flowNames(), QStringList{"create_shift_transaction"}, 30000);
    }

    // The page unloads the form when another entry is picked or the page is left.
    void theFormGoingEndsTheAction()
    {
        QVERIFY(loadForm());
        start(QStringLiteral("create_transaction_action"));
        QVERIFY(stillWaiting());
        delete m_form;
        QVERIFY(endedNormally());
    }
};

QTEST_MAIN(TestTransactionAction)
#include "tst_transactionaction.moc"
