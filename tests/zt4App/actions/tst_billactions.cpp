#include "ActionTestCase.h"

#include "QmlAppEnv.h"
#include "pages/menupage/MenuPage.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {
constexpr auto kReceipt = "7e000000-0000-4000-8000-000000000001";
constexpr auto kSoup = "1a000000-0000-4000-8000-000000000001";
constexpr auto kTea = "1a000000-0000-4000-8000-000000000002";
constexpr int kEditOrderRight = 9;

const char *const kReady = "menupage.discount_ready_dialog";
const char *const kNumpad = "menupage.discount_numpad_dialog";

// What the cashier does in the dialog: a ready discount chosen, or a text typed.
struct Apply
{
    int discountId = 0;
    QString cash;
    bool isPercent = false;
};
} // namespace
Q_DECLARE_METATYPE(Apply)

// The actions of the order's bill on the menu page: the discounts (what their
// dialogs show, what reaches the flows, how a refusal, a cancel or a failure
// ends them) and the guest bill.
class TestBillActions : public QObject, public ActionTestCase
{
    Q_OBJECT

    struct Page
    {
        Page(AppEnv *env, const PageServices &services)
            : qmlEnv(env, services.logicService), page(&qmlEnv, env, services, qmlEnv.receiptItemViewModel())
        {
        }
        QmlAppEnv qmlEnv;
        MenuPage page;
    };
    std::unique_ptr<Page> m_page;

    bool insertFilled(const QString &table, QVariantMap row)
    {
        QSqlQuery info(db());
        if (!info.exec(QStringLiteral("PRAGMA table_info(`%1`)").arg(table)))
            return false;
        while (info.next()) {
            const QString column = info.value(1).toString();
            const bool required = info.value(3).toInt() == 1 && info.value(4).isNull();
            if (required && !row.contains(column))
                row.insert(column, info.value(2).toString().contains(QLatin1String("TEXT"), Qt::CaseInsensitive)
                                       ? QVariant(QString())
                                       : QVariant(0));
        }
        return insert(table, row);
    }

    // Two lines worth 450,00 after a receipt-level discount of 50,00.
    bool addLines()
    {
        return insertFilled(QStringLiteral("receipt"),
                            {{"uuid", kReceipt}, {"order_uuid", kOrder}, {"shift_uuid", kShift}})
               && insertFilled(QStringLiteral("receipt_item"), {{"uuid", kSoup}, {"receipt_uuid", kReceipt}, {"menu_id", 31},
                                                                {"quantity", 1}, {"total", 12000}, {"discount_receipt", 2000}})
               && insertFilled(QStringLiteral("receipt_item"), {{"uuid", kTea}, {"receipt_uuid", kReceipt}, {"menu_id", 32},
                                                                {"quantity", 1}, {"total", 33000}, {"discount_receipt", 3000}});
    }

    void setOrder(bool paid = false, bool printedPrecheck = false)
    {
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        order.is_paid = paid;
        order.is_printed_predcheck = printedPrecheck;
        env().order.set(order);
    }

    static QStringList discountFlows()
    {
        return {"change_discount_receipt", "change_discount_receipt_item", "change_free_discount_receipt",
                "change_free_discount_receipt_item", "change_free_price_item", "undo_discount_receipt",
                "print_precheck"};
    }

    // The five actions that wait in a dialog, each with its arguments, dialog and flow.
    static void addDialogActions()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("flow");
        QTest::newRow("ready, order") << "ready_discount_receipt_clicked" << QJsonObject() << kReady
                                      << "change_discount_receipt";
        QTest::newRow("ready, item") << "ready_discount_item_clicked" << QJsonObject{{"receipt_item_uuid", kSoup}}
                                     << kReady << "change_discount_receipt_item";
        QTest::newRow("free, order") << "free_discount_receipt_clicked" << QJsonObject() << kNumpad
                                     << "change_free_discount_receipt";
        QTest::newRow("free, item") << "free_discount_item_clicked"
                                    << QJsonObject{{"itemUuid", kSoup}, {"menuPrice", 15000}} << kNumpad
                                    << "change_free_discount_receipt_item";
        QTest::newRow("free price") << "free_price_item_clicked"
                                    << QJsonObject{{"itemUuid", kSoup}, {"menuPrice", 15000}, {"minimumPrice", 105}}
                                    << kNumpad << "change_free_price_item";
    }

    // Presses the dialog's Apply as the cashier would.
    void pressApply(const QString &dialog, const Apply &apply = {7, QStringLiteral("10"), false})
    {
        const QByteArray name = dialog.toLatin1();
        if (dialog == QLatin1String(kReady)) {
            emitOn(name.constData(), "applyDiscount", {apply.discountId});
            return;
        }
        item(name.constData())->setProperty("cash", apply.cash);
        item(name.constData())->setProperty("isPercent", apply.isPercent);
        emitOn(name.constData(), "accepted");
    }

    bool opened(const QString &dialog) const
    {
        return prop(dialog.toLatin1().constData(), "opened").toBool();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        for (const QString &flow : discountFlows())
            RecordedFlows::instance().stand(flow);
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
        QVERIFY(addLines());
        m_page = std::make_unique<Page>(&env(), services());
        pages.menuPage = &m_page->page;
        setOrder();
        QTRY_COMPARE_WITH_TIMEOUT(m_page->page.totalAmount(), 45000, 30000);
        QCOMPARE(m_page->page.totalDiscount(), 5000);
    }
    void cleanup()
    {
        dropActions();
        m_page.reset();
    }

    // The dialog is filled from the order's totals or from the item, in the
    // page's own lists, before it opens; nothing is dispatched yet.
    void dialogFilled_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QVariantMap>("shown");
        QTest::addColumn<QString>("model");

        QTest::newRow("ready, order: total and its discount")
            << "ready_discount_receipt_clicked" << QJsonObject() << kReady
            << QVariantMap{{"discount", 5000}, {"currentPrice", 45000}} << "discountReceiptViewModel";
        QTest::newRow("ready, item: the item's total, no discount")
            << "ready_discount_item_clicked" << QJsonObject{{"receipt_item_uuid", kTea}} << kReady
            << QVariantMap{{"discount", 0}, {"currentPrice", 33000}} << "discountReceiptItemViewModel";
        QTest::newRow("free, order")
            << "free_discount_receipt_clicked" << QJsonObject() << kNumpad
            << QVariantMap{{"type", "free_discount"}, {"discount", 5000}, {"currentPrice", 45000},
                           {"title", "Свободная скидка"}, {"isOnlyPriceInput", false}}
            << "";
        QTest::newRow("free, item: the menu price")
            << "free_discount_item_clicked" << QJsonObject{{"itemUuid", kTea}, {"menuPrice", 15000}} << kNumpad
            << QVariantMap{{"type", "free_discount"}, {"discount", 0}, {"currentPrice", 15000},
                           {"title", "Свободная скидка"}, {"receiptItemUuid", kTea}, {"isOnlyPriceInput", false}}
            << "";
        QTest::newRow("free, item without a menu price")
            << "free_discount_item_clicked" << QJsonObject{{"itemUuid", kTea}} << kNumpad
            << QVariantMap{{"currentPrice", 0}, {"receiptItemUuid", kTea}} << "";
        QTest::newRow("free price: minimum in the footer, price only")
            << "free_price_item_clicked"
            << QJsonObject{{"itemUuid", kTea}, {"menuPrice", 15000}, {"minimumPrice", 105}} << kNumpad
            << QVariantMap{{"type", "free_price"}, {"footerPrice", 105}, {"currentPrice", 15000}, {"discount", 0},
                           {"title", "Свободная цена"}, {"footerText", "Минимальная цена"},
                           {"receiptItemUuid", kTea}, {"isOnlyPriceInput", true}}
            << "";
    }

    // A ready discount of a line of like units goes to each unit: the dialog
    // gets their whole amount and their count, to preview what is taken.
    void readyItemOfLikeUnits_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("currentPrice");
        QTest::addColumn<int>("units");
        QTest::newRow("like lines grouped: both units") << true << 24000 << 2;
        QTest::newRow("not grouped: the line alone") << false << 12000 << 1;
    }
    void readyItemOfLikeUnits()
    {
        QFETCH(bool, grouped);
        QFETCH(int, currentPrice);
        QFETCH(int, units);
        QVERIFY(insertFilled(QStringLiteral("receipt_item"), {{"uuid", "soup-2"}, {"receipt_uuid", kReceipt}, {"menu_id", 31},
                                                              {"quantity", 1}, {"total", 12000}, {"discount_receipt", 2000}}));
        TermianlConfig terminal = env().terminalConfig.value();
        terminal.is_group_receipt_item = grouped;
        env().terminalConfig.set(terminal);
        start(QStringLiteral("ready_discount_item_clicked"), {{"receipt_item_uuid", kSoup}});
        QTRY_VERIFY_WITH_TIMEOUT(opened(kReady), 30000);
        QCOMPARE(prop(kReady, "currentPrice").toInt(), currentPrice);
        QCOMPARE(prop(kReady, "units").toInt(), units);
        emitOn(kReady, "rejected");
        QVERIFY(endedNormally());
    }

    void dialogFilled()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        QFETCH(QVariantMap, shown);
        QFETCH(QString, model);
        // What an earlier use of the shared dialog left must not show through.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const QVariant stale = it.value().typeId() == QMetaType::Bool      ? QVariant(!it.value().toBool())
                                   : it.value().typeId() == QMetaType::QString ? QVariant(QStringLiteral("stale"))
                                                                                : QVariant(-1);
            QVERIFY(item(dialog.toLatin1().constData())->setProperty(it.key().toLatin1().constData(), stale));
        }
        start(action, args);
        QTRY_VERIFY_WITH_TIMEOUT(opened(dialog), 30000);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            QCOMPARE(prop(dialog.toLatin1().constData(), it.key().toLatin1().constData()), it.value());
        if (!model.isEmpty())
            QCOMPARE(prop(dialog.toLatin1().constData(), "model").value<QObject *>(),
                     m_page->page.property(model.toLatin1().constData()).value<QObject *>());
        QCOMPARE(prop(dialog.toLatin1().constData(), "openCount").toInt(), 1);
        QVERIFY(stillWaiting());
        QVERIFY(flowNames().isEmpty());
        emitOn(dialog.toLatin1().constData(), "rejected");
        QVERIFY(endedNormally());
    }

    // What the cashier chose or typed, as the flow receives it; a success
    // closes the dialog, and a second Apply at once dispatches nothing more.
    void applied_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<Apply>("apply");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("request");

        const QJsonObject item{{"itemUuid", kSoup}, {"menuPrice", 15000}};
        const QJsonObject price{{"itemUuid", kSoup}, {"menuPrice", 15000}, {"minimumPrice", 105}};
        QTest::newRow("ready, order") << "ready_discount_receipt_clicked" << QJsonObject() << kReady << Apply{7, QString(), false}
                                      << "change_discount_receipt" << QJsonObject{{"id", 7}};
        QTest::newRow("ready, item") << "ready_discount_item_clicked" << QJsonObject{{"receipt_item_uuid", kSoup}}
                                     << kReady << Apply{3, QString(), false} << "change_discount_receipt_item"
                                     << QJsonObject{{"id", 3}, {"uuid", kSoup}};
        const QList<std::tuple<const char *, QString, bool, const char *, int>> typed = {
            {"0,53 roubles", "0,53", false, "cash", 53},
            {"1,05 roubles", "1,05", false, "cash", 105},
            {"0,29 roubles, not 28", "0,29", false, "cash", 29},
            {"a point as the separator", "0.29", false, "cash", 29},
            {"123456,78 roubles", "123456,78", false, "cash", 12345678},
            {"12,5 percent cut to 12", "12,5", true, "percent", 12},
            {"100 percent", "100", true, "percent", 100},
            {"0,99 percent cut to 0", "0,99", true, "percent", 0},
            {"empty, roubles", "", false, "cash", 0},
            {"empty, percent", "", true, "percent", 0},
        };
        for (const auto &[row, cash, percent, type, value] : typed) {
            QTest::addRow("free, order: %s", row)
                << "free_discount_receipt_clicked" << QJsonObject() << kNumpad << Apply{0, cash, percent}
                << "change_free_discount_receipt" << QJsonObject{{"type", type}, {"value", value}};
        }
        QTest::newRow("free, item: its uuid beside the typed value")
            << "free_discount_item_clicked" << item << kNumpad << Apply{0, "12,5", true}
            << "change_free_discount_receipt_item" << QJsonObject{{"uuid", kSoup}, {"type", "percent"}, {"value", 12}};
        const QList<std::tuple<const char *, QString, int>> prices = {
            {"150", "150", 15000}, {"0,53", "0,53", 53}, {"99,99", "99,99", 9999},
            {"the minimum itself", "1,05", 105}, {"empty", "", 0}};
        for (const auto &[row, cash, value] : prices) {
            QTest::addRow("free price: %s", row) << "free_price_item_clicked" << price << kNumpad << Apply{0, cash, false}
                                                 << "change_free_price_item"
                                                 << QJsonObject{{"uuid", kSoup}, {"value", value}};
        }
    }

    void applied()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        QFETCH(Apply, apply);
        QFETCH(QString, flow);
        QFETCH(QJsonObject, request);
        start(action, args);
        QTRY_VERIFY_WITH_TIMEOUT(opened(dialog), 30000);
        pressApply(dialog, apply);
        pressApply(dialog, apply);
        QVERIFY(endedNormally(30000));
        const auto made = calls();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().name, flow);
        QCOMPARE(made.first().args, request);
        QTRY_VERIFY_WITH_TIMEOUT(!opened(dialog), 30000);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // A ready dialog answered without a choice ends the action with a reason.
    void noDiscountChosen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("order") << "ready_discount_receipt_clicked" << QJsonObject();
        QTest::newRow("item") << "ready_discount_item_clicked" << QJsonObject{{"receipt_item_uuid", kSoup}};
    }

    void noDiscountChosen()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        start(action, args);
        QTRY_VERIFY_WITH_TIMEOUT(opened(kReady), 30000);
        pressApply(kReady, Apply{0, QString(), false});
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(), QStringLiteral("Не выбрана скидка"), 30000);
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Выберите скидку"));
        QVERIFY(opened(kReady));
    }

    // An item that is not there never opens the dialog.
    void itemNotFound_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("unknown uuid") << QJsonObject{{"receipt_item_uuid", "1a000000-0000-4000-8000-0000000000ff"}};
        QTest::newRow("empty uuid") << QJsonObject{{"receipt_item_uuid", ""}};
        QTest::newRow("no uuid") << QJsonObject();
    }

    void itemNotFound()
    {
        QFETCH(QJsonObject, args);
        start(QStringLiteral("ready_discount_item_clicked"), args);
        QVERIFY(endedNormally());
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(), QStringLiteral("Позиция не найдена"), 30000);
        QCOMPARE(prop("main.status_dialog", "body").toString(), QString());
        QCOMPARE(prop(kReady, "openCount").toInt(), 0);
    }

    // Cancel ends the action with nothing dispatched; the other shared
    // dialog's cancel is not this action's.
    void cancelled_data() { addDialogActions(); }

    void cancelled()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        start(action, args);
        QTRY_VERIFY_WITH_TIMEOUT(opened(dialog), 30000);
        emitOn(dialog == QLatin1String(kReady) ? kNumpad : kReady, "rejected");
        QVERIFY(stillWaiting());
        emitOn(dialog.toLatin1().constData(), "rejected");
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // A refused right dispatches nothing and keeps the dialog and the action;
    // Apply asks again once the right is there.
    void refusedRightKeepsDialog_data() { addDialogActions(); }

    void refusedRightKeepsDialog()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        QFETCH(QString, flow);
        start(action, args);
        QTRY_VERIFY_WITH_TIMEOUT(opened(dialog), 30000);
        logInWith(allowedBut(kEditOrderRight, QLatin1Char('d')));
        pressApply(dialog);
        QVERIFY(stillWaiting());
        QVERIFY(flowNames().isEmpty());
        QVERIFY(opened(dialog));
        logInWith(allAllowed());
        pressApply(dialog);
        QVERIFY(endedNormally(30000));
        QCOMPARE(flowNames(), QStringList{flow});
    }

    // A failed flow is shown and ends the action; the dialog keeps what was typed.
    void failedFlowLeavesDialog_data() { addDialogActions(); }

    void failedFlowLeavesDialog()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        QFETCH(QString, flow);
        RecordedFlows::instance().answer(flow, {"Невозможно применить скидку", "Цена должна быть выше минимальной"});
        start(action, args);
        QTRY_VERIFY_WITH_TIMEOUT(opened(dialog), 30000);
        pressApply(dialog);
        QVERIFY(endedNormally(30000));
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(),
                                  QStringLiteral("Невозможно применить скидку"), 30000);
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Цена должна быть выше минимальной"));
        QVERIFY(opened(dialog));
        QCOMPARE(flowNames(), QStringList{flow});
    }

    // An order that may not be changed never opens a dialog: a refusal is
    // shown, a declined pre-bill confirmation is silent.
    void orderNotEditable_data()
    {
        addDialogActions();
    }

    void orderNotEditable()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, dialog);
        for (const bool paid : {true, false}) {
            RecordedFlows::instance().clear();
            setOrder(paid, !paid);
            QObject *status = item("main.status_dialog");
            const int asked = status->property("openCount").toInt();
            start(action, args);
            if (!paid) {
                // The pre-bill question; the cashier declines it.
                QTRY_COMPARE_WITH_TIMEOUT(status->property("openCount").toInt(), asked + 1, 30000);
                QCOMPARE(status->property("text").toString(), QStringLiteral("Предчек распечатан"));
                status->setProperty("opened", false);
                QVERIFY(QMetaObject::invokeMethod(status, "rejected"));
            }
            QVERIFY(endedNormally(30000));
            QCOMPARE(prop(dialog.toLatin1().constData(), "openCount").toInt(), 0);
            QVERIFY(flowNames().isEmpty());
            if (paid) {
                QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(),
                                          QStringLiteral("Невозможно изменить заказ!"), 30000);
                QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Заказ оплачен"));
            }
        }
    }

    // Taking the order's discount off: the page is locked while the flow runs
    // and given back on every outcome; the flow gets no arguments.
    void cancelReceiptDiscount_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownBody");
        QTest::newRow("undone") << false << QJsonArray{false} << QStringList{"undo_discount_receipt"} << "" << "";
        QTest::newRow("no discount to undo")
            << false << QJsonArray{"Невозможно отменить скидку", "Скидка отсутствует"}
            << QStringList{"undo_discount_receipt"} << "Невозможно отменить скидку" << "Скидка отсутствует";
        QTest::newRow("order paid") << true << QJsonArray{false} << QStringList() << "Невозможно изменить заказ!"
                                    << "Заказ оплачен";
    }

    void cancelReceiptDiscount()
    {
        QFETCH(bool, paid);
        QFETCH(QJsonArray, answer);
        QFETCH(QStringList, flows);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownBody);
        setOrder(paid);
        RecordedFlows::instance().answer("undo_discount_receipt", answer);
        auto *page = qobject_cast<QQuickItem *>(item("menupage"));
        QVERIFY(page);
        QList<bool> locks;
        const auto noted = connect(page, &QQuickItem::enabledChanged, this, [page, &locks]() { locks << page->isEnabled(); });
        start(QStringLiteral("cancel_discount_receipt_clicked"), {{"ignored", 1}});
        QVERIFY(endedNormally(30000));
        QTRY_VERIFY_WITH_TIMEOUT(page->property("enabled").toBool(), 30000);
        QCOMPARE(flowNames(), flows);
        for (const auto &call : calls())
            QCOMPARE(call.args, QJsonObject());
        QCOMPARE(locks, flows.isEmpty() ? QList<bool>() : (QList<bool>{false, true}));
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(), shownTitle, 30000);
        QCOMPARE(prop("main.status_dialog", "body").toString(), shownBody);
        disconnect(noted);
    }

    // The guest bill: printed after the edit check, the page locked meanwhile
    // and given back on every outcome; a declined question is silent.
    void precheck_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownBody");
        QTest::newRow("never printed") << false << false << false << QJsonArray{false} << QStringList{"print_precheck"}
                                       << "" << "";
        QTest::newRow("printed, confirmed: cancelled and printed again")
            << false << true << true << QJsonArray{false} << QStringList{"cancel_precheck", "print_precheck"} << ""
            << "";
        QTest::newRow("printed, declined") << false << true << false << QJsonArray{false} << QStringList() << ""
                                           << "";
        QTest::newRow("order paid") << true << false << false << QJsonArray{false} << QStringList()
                                    << "Невозможно изменить заказ!" << "Заказ оплачен";
        QTest::newRow("printer fails") << false << false << false << QJsonArray{"Ошибка печати", "Нет бумаги"}
                                       << QStringList{"print_precheck"} << "Ошибка печати" << "Нет бумаги";
    }

    void precheck()
    {
        QFETCH(bool, paid);
        QFETCH(bool, printed);
        QFETCH(bool, confirm);
        QFETCH(QJsonArray, answer);
        QFETCH(QStringList, flows);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownBody);
        setOrder(paid, printed);
        RecordedFlows::instance().answer("print_precheck", answer);
        auto *page = qobject_cast<QQuickItem *>(item("menupage"));
        QVERIFY(page);
        QList<bool> locks;
        const auto noted = connect(page, &QQuickItem::enabledChanged, this, [page, &locks]() { locks << page->isEnabled(); });
        start(QStringLiteral("print_precheck_clicked"));
        if (printed) {
            QObject *status = item("main.status_dialog");
            QTRY_VERIFY_WITH_TIMEOUT(status->property("opened").toBool(), 30000);
            QCOMPARE(status->property("text").toString(), QStringLiteral("Предчек распечатан"));
            status->setProperty("opened", false);
            QVERIFY(QMetaObject::invokeMethod(status, confirm ? "accepted" : "rejected"));
        }
        QVERIFY(endedNormally(30000));
        QTRY_COMPARE_WITH_TIMEOUT(locks, (QList<bool>{false, true}), 30000);
        QCOMPARE(flowNames(), flows);
        for (const auto &call : calls()) {
            if (call.name == "print_precheck")
                QCOMPARE(call.args, QJsonObject());
        }
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "shown").toInt(), shownTitle.isEmpty() ? 0 : 1, 30000);
        if (!shownTitle.isEmpty()) {
            QCOMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
            QCOMPARE(prop("main.status_dialog", "body").toString(), shownBody);
        }
        disconnect(noted);
    }

    // A printing failure that is not the application's own still gives the page back, says
    // that the operation stopped and ends the action.
    void precheckForeignFailure()
    {
        RecordedFlows::instance().throwForeign("print_precheck");
        start(QStringLiteral("print_precheck_clicked"));
        QVERIFY(endedNormally(30000));
        QCOMPARE(flowNames(), QStringList{"print_precheck"});
        QTRY_VERIFY_WITH_TIMEOUT(prop("menupage", "enabled").toBool(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "shown").toInt(), 1, 30000);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Внутренная ошибка приложения"));
    }
};

QTEST_MAIN(TestBillActions)
#include "tst_billactions.moc"
