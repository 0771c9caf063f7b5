// The main road in the real window, by taps: the core and Main as the entry
// makes them, the demo back office and the simulated registers; PIN login on
// the keys, a new fiscal shift with the counted cash, a free table's order,
// two dishes from the menu grid, cash with change on the payment numpad, and
// an order the kitchen has removed by the cashier with another user's PIN.
// Each page is grabbed once its transition has ended.
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "QmlAppCore.h"
#include "actions/ActionFactory.h"
#include "pages/settingspage/SettingsPage.h"
#include "services/kkt/base/BluetoothDiscovery.h"
#include "services/markirovkaoffline/MarkirovkaOfflineService.h"
#include "services/markirovkaonline/MarkirovkaOnlineService.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>


#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

// Long enough for a loaded machine; a step that succeeds ends the wait at once.
constexpr int kPatience = 30000;

// A Bluetooth search that finds nothing: the device search stays on this machine.
class QuietDiscovery : public Kkt::BluetoothDiscovery
{
    Q_OBJECT
public:
    void start() override {}
    void stop() override {}
};

} // namespace

class TestMainRoad : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;
    // The road is one walk: a step that failed leaves the next one nowhere to start.
    bool m_broken = false;
    // What the walk has made so far.
    QString m_order;
    int m_tableId = 0;
    int m_total = 0;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root()); }

    // Dialogs too: a popup is a QObject child of the item that declares it.
    QObject *item(const QString &name) const
    {
        return root() ? root()->findChild<QObject *>(name) : nullptr;
    }

    // What a popup shows lives in its content item, away from its QObject children.
    static QQuickItem *content(QObject *popup)
    {
        return popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    }

    static QQuickItem *shown(QQuickItem *scope, const std::function<bool(QQuickItem *)> &match)
    {
        return DemoPointHarness::shown(scope, match);
    }
    static QQuickItem *shown(QQuickItem *scope, const QString &name) { return DemoPointHarness::shown(scope, name); }

    QQuickItem *shown(const QString &scopeName, const QString &name) const
    {
        return shown(qobject_cast<QQuickItem *>(item(scopeName)), name);
    }

    QString currentPage() const { return DemoPointHarness::currentPage(root()); }

    // The page is on top and its transition has ended.
    [[nodiscard]] bool settledOn(const QString &page, int timeout = kPatience) const
    {
        return QTest::qWaitFor(
            [this, &page] {
                QObject *stack = item(QStringLiteral("stackView"));
                return currentPage() == page && stack && !stack->property("busy").toBool();
            },
            timeout);
    }

    // What the window and the pages last told the user, for failure messages.
    QByteArray told() const
    {
        QStringList texts;
        for (const char *name : {"main.status_dialog", "paymentpage.status_dialog", "menupage.status_dialog", "orderpage.status_dialog"}) {
            QObject *dialog = item(QLatin1String(name));
            if (dialog && dialog->property("visible").toBool())
                texts << dialog->property("text").toString() + QStringLiteral(" / ") + dialog->property("body").toString();
        }
        return (QStringLiteral("on ") + currentPage() + QStringLiteral(": ") + texts.join(QStringLiteral("; "))).toUtf8();
    }

    // A popup's new rows are stacked at one place until the next frame lays them out, where a
    // finger could not tap them yet: wait until no two rows of its list share a place.
    static bool rowsPlaced(QObject *popup)
    {
        QList<qreal> places;
        QList<QQuickItem *> pending{content(popup)};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (!item)
                continue;
            if (item->property("modelData").isValid() && item->height() > 0) {
                const qreal y = item->mapToScene(QPointF(0, 0)).y();
                if (places.contains(y))
                    return false;
                places << y;
            }
            pending << item->childItems();
        }
        return true;
    }

    [[nodiscard]] bool tap(QQuickItem *target) const { return DemoPointHarness::tap(window(), target, kPatience); }

    // Whole roubles on the payment numpad, each key once the card shows the one before,
    // as a person looks before the next tap: the card's amount follows the split a moment later.
    [[nodiscard]] bool typeRoubles(QQuickItem *numpad, QQuickItem *card, const QString &roubles) const
    {
        for (qsizetype typed = 1; typed <= roubles.size(); ++typed) {
            if (!tap(shown(numpad, QStringLiteral("numpad.key") + roubles.at(typed - 1))))
                return false;
            const int expected = roubles.left(typed).toInt() * 100;
            if (!QTest::qWaitFor([card, expected] { return card->property("value").toInt() == expected; }, kPatience)) {
                qWarning() << "the card shows" << card->property("value") << "after" << roubles.left(typed);
                return false;
            }
        }
        return true;
    }

    // The PIN on the lock page's keys.
    [[nodiscard]] bool tapPin(const QString &pin) const { return DemoPointHarness::tapPin(window(), pin, kPatience); }

    // A dish's category chip, then its tile's add button, each once it shows.
    [[nodiscard]] bool addFromTheGrid(QQuickItem *page, int menuId, int categoryId) const
    {
        const QString category = QStringLiteral("menupage.category.") + QString::number(categoryId);
        const QString add = QStringLiteral("menupage.menu.") + QString::number(menuId) + QStringLiteral(".add");
        return QTest::qWaitFor([&] { return shown(page, category) != nullptr; }, kPatience) && tap(shown(page, category))
            && QTest::qWaitFor([&] { return shown(page, add) != nullptr; }, kPatience) && tap(shown(page, add));
    }

    // Another user's PIN on the access dialog's keys.
    [[nodiscard]] bool tapGrantedPin(QObject *dialog, const QString &pin) const
    {
        for (const QChar digit : pin) {
            if (!tap(shown(shown(content(dialog), QStringLiteral("granteddialog.numpad")), QStringLiteral("numpad.key") + digit)))
                return false;
        }
        return true;
    }

    // What a person would see as broken: a shown picture that draws nothing (an icon that failed
    // to load, or one left without a size), or a shown text that leaks a script value.
    static QStringList visibleFaults(QQuickItem *scope)
    {
        QStringList faults;
        const auto where = [](QQuickItem *item) {
            QQuickItem *named = item->parentItem();
            while (named && named->objectName().isEmpty())
                named = named->parentItem();
            return named ? named->objectName() : QString();
        };
        shown(scope, [&faults, &where](QQuickItem *candidate) {
            if (candidate->inherits("QQuickImageBase")) {
                const QUrl source = candidate->property("source").toUrl();
                const bool ready = candidate->property("status").toInt() == 1;
                if (!source.isEmpty() && (!ready || candidate->width() <= 0 || candidate->height() <= 0))
                    faults << QStringLiteral("picture %1 %2x%3 in %4")
                                  .arg(source.toString())
                                  .arg(candidate->width())
                                  .arg(candidate->height())
                                  .arg(where(candidate));
            } else if (candidate->inherits("QQuickText") || candidate->inherits("QQuickTextInput")) {
                const QString text = candidate->property("text").toString();
                for (const char *leak : {"[object Object]", "undefined", "NaN"}) {
                    if (text.contains(QLatin1String(leak)))
                        faults << QStringLiteral("text \"%1\" in %2").arg(text, where(candidate));
                }
            }
            return false;
        });
        return faults;
    }

    // Into the build's screenshots/ folder, as the Quick tests keep theirs; nothing on show may look broken.
    [[nodiscard]] bool grab(const QString &name) const
    {
        // A picture still loading (the snow's flakes load asynchronously) is waited for; one that
        // stays broken is reported.
        QStringList faults;
        if (!QTest::qWaitFor([&] { return (faults = visibleFaults(window()->contentItem())).isEmpty(); }, kPatience)) {
            qWarning() << name << "shows what a person would see as broken:" << faults;
            return false;
        }
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
        if (!folder.exists())
            return true; // no build folder beside this run: nothing to keep
        const QImage image = window()->grabWindow();
        return !image.isNull() && image.save(folder.absoluteFilePath(name + QStringLiteral(".png")));
    }

    // The window in both themes, as <name>-dark and <name>-light; the dark theme is left on.
    [[nodiscard]] bool grabInBothThemes(const QString &name) const
    {
        bool saved = true;
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            m_core->settingsPage()->setTheme(theme);
            // The theme repaints everything: two frames drawn after it.
            QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
            window()->update();
            saved = QTest::qWaitFor([&frames] { return frames.count() >= 2; }, kPatience) && grab(name + QLatin1Char('-') + theme) && saved;
        }
        return saved;
    }

    // Every shown button that runs an action, by its name (or the end of it), and the action it runs:
    // the ones shown whose action no action answers, which would only say "Неизвестное действие".
    QStringList offeredWithoutAction() const
    {
        static const QList<std::pair<QString, QString>> buttons = {
            {QStringLiteral("menupage.payment_button"), QStringLiteral("payment_clicked")},
            {QStringLiteral("menupage.precheck"), QStringLiteral("print_precheck_clicked")},
            {QStringLiteral("menupage.burger_button"), QStringLiteral("change_parameter_order_clicked")},
            {QStringLiteral("menupage.discount_button"), QStringLiteral("ready_discount_receipt_clicked")},
            {QStringLiteral("menupage.receipt_tabs_view.add"), QStringLiteral("create_order_clicked")},
            {QStringLiteral(".add"), QStringLiteral("create_receipt_item_clicked")},
            {QStringLiteral(".quantity"), QStringLiteral("increase_menu_clicked")},
            {QStringLiteral(".quantity"), QStringLiteral("decrease_menu_clicked")},
            {QStringLiteral("menuinfodialog.stop_list_button"), QStringLiteral("change_stop_list_action")},
            {QStringLiteral("receiptline.stepper"), QStringLiteral("change_quantity_clicked")},
            {QStringLiteral("infodialog.repeat"), QStringLiteral("repiet_item_clicked")},
            {QStringLiteral("infodialog.remove"), QStringLiteral("down_receipt_item_clicked")},
            {QStringLiteral("infodialog.quantity_edit"), QStringLiteral("change_quantity_clicked")},
            {QStringLiteral("infodialog.comment_edit"), QStringLiteral("comment_receipt_item_clicked")},
            {QStringLiteral("paymentinfo.receipts"), QStringLiteral("filter_receipt_item_action")},
            {QStringLiteral("numpadwidget.button_pay"), QStringLiteral("create_payment_clicked")},
            {QStringLiteral("paymentpage.payOrCancel"), QStringLiteral("printed_receipt_payment_clicked")},
            {QStringLiteral("infodialog.modifiers_edit"), QStringLiteral("change_recipe_change_clicked")},
            {QStringLiteral("infodialog.discount.ready_discount"), QStringLiteral("ready_discount_item_clicked")},
            {QStringLiteral("infodialog.discount.free_discount"), QStringLiteral("free_discount_item_clicked")},
            {QStringLiteral("infodialog.discount.free_price"), QStringLiteral("free_price_item_clicked")},
        };
        QStringList missing;
        shown(window()->contentItem(), [&missing](QQuickItem *candidate) {
            const QString name = candidate->objectName();
            for (const auto &[button, action] : buttons) {
                const bool named = button.startsWith(QLatin1Char('.')) ? name.startsWith(QLatin1String("menupage.menu."))
                                                                             && name.endsWith(button)
                                                                       : name == button;
                if (named && !ActionFactory::knows(action))
                    missing << name + QStringLiteral(" → ") + action;
            }
            return false;
        });
        return missing;
    }

    // The header's page menu, then its row of the given type.
    [[nodiscard]] bool pageFromMenu(const QString &type) const
    {
        if (!tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.user_profile"))))
            return false;
        QObject *menu = item(QStringLiteral("headerwidget.page_menu"));
        if (!menu || !QTest::qWaitFor([menu] { return menu->property("opened").toBool() && rowsPlaced(menu); }, kPatience))
            return false;
        return tap(shown(content(menu), [&type](QQuickItem *candidate) {
            return candidate->property("modelData").toMap().value(QStringLiteral("type")).toString() == type;
        }));
    }

    // The row of the given type in an open menu popup.
    [[nodiscard]] bool chooseFromPopup(QObject *popup, const QString &type) const
    {
        if (!popup || !QTest::qWaitFor([popup] { return popup->property("opened").toBool() && rowsPlaced(popup); }, kPatience))
            return false;
        return tap(shown(content(popup), [&type](QQuickItem *candidate) {
            return candidate->property("modelData").toMap().value(QStringLiteral("type")).toString() == type;
        }));
    }

    // Text typed on the hardware keyboard into the field that has the focus, one key at a time.
    void typeText(const QString &text) const
    {
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(character), Qt::NoModifier);
    }

    // A tap on a text input's field, then the text typed into it once it has the focus.
    [[nodiscard]] bool typeInto(QQuickItem *input, const QString &text) const
    {
        auto *field = input ? input->property("textField").value<QQuickItem *>() : nullptr;
        if (!tap(field ? field : input))
            return false;
        if (!QTest::qWaitFor([this, input] { return window()->activeFocusItem() && input->isAncestorOf(window()->activeFocusItem()); },
                             kPatience))
            return false;
        typeText(text);
        return true;
    }

    // A side bar's entry, scrolled into the bar's view as a finger would flick it, then tapped.
    [[nodiscard]] bool tapEntry(const QString &page, const QString &action) const
    {
        QQuickItem *entry = shown(page, QStringLiteral("settingswidget.entry.") + action);
        if (!entry)
            return false;
        QQuickItem *flickable = entry->parentItem();
        while (flickable && flickable->objectName() != QLatin1String("settingswidget.flickable"))
            flickable = flickable->parentItem();
        if (flickable) {
            auto *contentItem = flickable->property("contentItem").value<QQuickItem *>();
            const qreal top = entry->mapToItem(contentItem, QPointF(0, 0)).y();
            const qreal last = flickable->property("contentHeight").toReal() + flickable->property("bottomMargin").toReal()
                               - flickable->height();
            flickable->setProperty("contentY", qBound(0.0, top - flickable->height() / 2, qMax(0.0, last)));
        }
        return tap(entry);
    }

    // The window's error and notice dialogs made on the fly have no name: the shown text that
    // starts so, anywhere under the window's root item, which holds the overlay with its popups too.
    QQuickItem *shownText(const QString &start) const
    {
        return shown(window()->contentItem(), [&start](QQuickItem *candidate) {
            return candidate->inherits("QQuickText") && candidate->property("text").toString().startsWith(start);
        });
    }

    // Taps "Продолжить"/"Закрыть" of the dialog that shows the item, and waits until it is gone.
    [[nodiscard]] bool acceptDialogOf(QQuickItem *shownItem) const
    {
        QQuickItem *popup = shownItem;
        while (popup && !shown(popup, QStringLiteral("statusdialog.accept_button")))
            popup = popup->parentItem();
        // The dialog is destroyed once answered: watched through a guard.
        const QPointer<QQuickItem> guard(shownItem);
        return popup && tap(shown(popup, QStringLiteral("statusdialog.accept_button")))
               && QTest::qWaitFor([&guard] { return !guard || !guard->isVisible(); }, kPatience);
    }

    QList<QVariantList> read(const QString &sql, bool write = false) const
    {
        return DemoPointHarness::readPoint(sql, write);
    }

    bool headerShown() const
    {
        auto *profile = qobject_cast<QQuickItem *>(item(QStringLiteral("headerwidget.user_profile")));
        return profile && profile->isVisible();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        // The back office and the bar's register (which the fiscal shift opens too) answer from a
        // thread of their own; the login page shows while the account's login waits for its answer.
        QVERIFY(m_office.start(DemoPointHarness::port(), true));

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(window());

        // The demo account's domain is stored, so the login page signs in with it at once and
        // shows its waiter until the back office answers; a few frames draw the waiter's arcs.
        QCOMPARE(currentPage(), QStringLiteral("authpage"));
        QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
        QTRY_VERIFY_WITH_TIMEOUT(shown(window()->contentItem(), QStringLiteral("logindomainwidget.waiter")), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, kPatience);
        QVERIFY(grab(QStringLiteral("Main-login")));
        // The other pages are built while the login page waits, none of them shown.
        QTRY_VERIFY_WITH_TIMEOUT(root()->property("pagesReady").toBool(), kPatience);
        QCOMPARE(currentPage(), QStringLiteral("authpage"));
        QVERIFY(grab(QStringLiteral("Main-login")));
        m_office.releaseHeld();

        // Keys go to the item with the active focus, which only an active window has.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window(), kPatience));
    }

    void init()
    {
        if (m_broken)
            QSKIP("an earlier step of the road failed");
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            m_broken = true;
    }

    void cleanupTestCase() { DemoPointHarness::tearDown(m_engine, m_core, m_office); }

    void pinOnTheKeys()
    {
        // The first exchange brings the point.
        QVERIFY2(settledOn(QStringLiteral("blockpage"), 60000), told().constData());
        QVERIFY(!headerShown());

        // The exchange's users and the registers of its legal entities come a
        // moment after the PIN page shows; a person takes longer to type a PIN.
        QTRY_VERIFY_WITH_TIMEOUT(DemoPointHarness::pointReady(m_core), kPatience);
        QVERIFY(grab(QStringLiteral("Main-pin")));

        // The fourth digit signs in; no shift is open yet, so the shift page follows.
        QVERIFY(tapPin(DemoPoint::administratorPin));
        QVERIFY(settledOn(QStringLiteral("shiftpage")));
    }

    void newShiftWithCountedCash()
    {
        QVERIFY(grab(QStringLiteral("Main-shift")));
        QVERIFY(tap(shown(QStringLiteral("shiftpage"), QStringLiteral("lastshiftwidget.openshift"))));
        QObject *cash = item(QStringLiteral("shiftpage.cashBalanceDialog"));
        QVERIFY(cash);
        QTRY_VERIFY_WITH_TIMEOUT(cash->property("opened").toBool(), kPatience);

        // 1 000,00 in the drawer of the first legal entity, typed over the shown amount: the tap
        // selects it, so the keys replace it.
        auto *balance = qvariant_cast<QAbstractItemModel *>(cash->property("model"));
        QVERIFY(balance);
        QVERIFY(balance->rowCount() >= 1);
        QQuickItem *field = shown(content(cash), QStringLiteral("balance.field"));
        QVERIFY(tap(field));
        QTRY_VERIFY_WITH_TIMEOUT(window()->activeFocusItem() && field->isAncestorOf(window()->activeFocusItem()), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!window()->activeFocusItem()->property("selectedText").toString().isEmpty()
                                     && window()->activeFocusItem()->property("selectedText")
                                            == window()->activeFocusItem()->property("text"),
                                 kPatience);
        for (const char key : {'1', '0', '0', '0'})
            QTest::keyClick(window(), key);
        QTest::keyClick(window(), Qt::Key_Return);
        const int amountRole = balance->roleNames().key("amount");
        QTRY_COMPARE_WITH_TIMEOUT(balance->index(0, 0).data(amountRole).toInt(), 100000, kPatience);

        QVERIFY(tap(shown(content(cash), QStringLiteral("statusdialog.accept_button"))));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QTRY_VERIFY_WITH_TIMEOUT(headerShown(), kPatience);

        // The window tells when the shift opened; "Продолжить" leads on to the orders.
        QObject *told = item(QStringLiteral("main.status_dialog"));
        QTRY_VERIFY_WITH_TIMEOUT(told->property("opened").toBool(), kPatience);
        QVERIFY(told->property("text").toString().startsWith(QStringLiteral("Смена открыта")));
        QVERIFY(tap(shown(content(told), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!told->property("visible").toBool(), kPatience);
        QCOMPARE(m_core->property("qmlEnv").value<QObject *>()->property("generalShiftIsOpened").toBool(), true);
        // The typed sum is what the new fiscal shift counted.
        const QList<QVariantList> shift = read(QStringLiteral(
            "SELECT created_amount, is_fiscal FROM shift WHERE type = 'general' AND COALESCE(closed_at, 0) = 0"));
        QCOMPARE(shift.size(), 1);
        QCOMPARE(shift.at(0).at(0).toInt(), 100000);
        QCOMPARE(shift.at(0).at(1).toInt(), 1);
    }

    void orderAtAFreeTable()
    {
        QVERIFY(grab(QStringLiteral("Main-orders-list")));

        // The switch's second half shows the plan, which slides in.
        auto *region = qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region")));
        QVERIFY(tap(shown(shown(region, QStringLiteral("orderwidget.toolbar")), QStringLiteral("toolbar.button1"))));
        QQuickItem *plan = shown(region, QStringLiteral("orderwidget.plan"));
        QVERIFY(plan);
        QQuickItem *swipe = shown(region, QStringLiteral("orderwidget.swipe"));
        QTRY_COMPARE_WITH_TIMEOUT(plan->mapToItem(swipe, QPointF(0, 0)), QPointF(0, 0), kPatience);

        // The first hall's chip, then a free table that lies within the shown part of the plan.
        QTRY_VERIFY_WITH_TIMEOUT(shown(plan, QStringLiteral("ordertableview.hall0")), kPatience);
        QVERIFY(tap(shown(plan, QStringLiteral("ordertableview.hall0"))));
        QQuickItem *area = shown(plan, QStringLiteral("ordertableview.plan"));
        QVERIFY(area);
        QQuickItem *table = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((table = shown(plan, [area](QQuickItem *candidate) {
                         if (!candidate->objectName().startsWith(QLatin1String("ordertableview.table."))
                             || candidate->property("status").toString() != QLatin1String("free"))
                             return false;
                         const QPointF centre = candidate->mapToItem(area->parentItem(), QPointF(candidate->width() / 2, candidate->height() / 2));
                         return area->parentItem()->contains(centre);
                     })), kPatience);
        m_tableId = table->property("tableId").toInt();
        QVERIFY(m_tableId > 0);
        QCOMPARE(read(QStringLiteral("SELECT hall_id FROM \"table\" WHERE id = %1").arg(m_tableId)).value(0).value(0).toInt(),
                 read(QStringLiteral("SELECT MIN(id) FROM hall")).value(0).value(0).toInt());
        QVERIFY(grab(QStringLiteral("Main-orders-plan")));

        // The table's dialog: no orders yet, and "Новый заказ".
        QVERIFY(tap(table));
        QObject *dialog = item(QStringLiteral("ordertableview.dialog"));
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kPatience);
        QCOMPARE(dialog->property("tableId").toInt(), m_tableId);
        QQuickItem *create = shown(content(dialog), QStringLiteral("statusdialog.accept_button"));
        QVERIFY(create);
        QCOMPARE(create->property("text").toString(), QStringLiteral("Новый заказ"));
        QVERIFY(tap(create));
        QVERIFY2(settledOn(QStringLiteral("menupage")), told().constData());

        m_order = m_core->property("qmlEnv").value<QObject *>()->property("orderUuid").toString();
        QVERIFY(!m_order.isEmpty());
        QCOMPARE(read(QStringLiteral("SELECT table_id FROM \"order\" WHERE uuid = '%1'").arg(m_order)).value(0).value(0).toInt(), m_tableId);
    }

    void twoDishesFromTheGrid()
    {
        QObject *menuPage = m_core->property("menuPage").value<QObject *>();
        QVERIFY(menuPage);
        auto *lines = qvariant_cast<QAbstractItemModel *>(menuPage->property("receiptItemViewModel"));
        QVERIFY(lines);
        QCOMPARE(lines->rowCount(), 0);

        // Two soups: the category's chip, then each dish's tile.
        const QList<QVariantList> soups = read(QStringLiteral(
            "SELECT id, price, category_id FROM menu WHERE name IN ('Борщ', 'Солянка') ORDER BY id"));
        QCOMPARE(soups.size(), 2);
        QCOMPARE(soups.at(0).at(2), soups.at(1).at(2));
        auto *page = qobject_cast<QQuickItem *>(item(QStringLiteral("menupage")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(page, QStringLiteral("menupage.category.") + soups.at(0).at(2).toString()), kPatience);
        QVERIFY(tap(shown(page, QStringLiteral("menupage.category.") + soups.at(0).at(2).toString())));
        m_total = 0;
        for (const QVariantList &soup : soups) {
            const QString tile = QStringLiteral("menupage.menu.") + soup.at(0).toString();
            QTRY_VERIFY_WITH_TIMEOUT(shown(page, tile + QStringLiteral(".add")), kPatience);
            const int before = lines->rowCount();
            QVERIFY(tap(shown(page, tile + QStringLiteral(".add"))));
            QTRY_VERIFY2_WITH_TIMEOUT(lines->rowCount() == before + 1, told().constData(), kPatience);
            m_total += soup.at(1).toInt();
            // A plain dish in the order offers minus and plus on its tile from now on.
            QTRY_VERIFY_WITH_TIMEOUT(shown(page, tile + QStringLiteral(".quantity")), kPatience);
        }
        QTRY_COMPARE_WITH_TIMEOUT(menuPage->property("totalAmount").toInt(), m_total, kPatience);
        QVERIFY(grab(QStringLiteral("Main-menu")));
        QVERIFY2(offeredWithoutAction().isEmpty(), qPrintable(offeredWithoutAction().join(QStringLiteral(", "))));

        // A line's card: its quantity in the theme's colours, and only the buttons that do something.
        QQuickItem *line = nullptr;
        // A line takes taps once it is stored.
        QTRY_VERIFY_WITH_TIMEOUT((line = shown(shown(page, QStringLiteral("menupage.contentview")),
                                  [](QQuickItem *candidate) {
                                      return candidate->objectName() == QLatin1String("receiptline.title")
                                          && candidate->isEnabled();
                                  })), kPatience);
        QVERIFY(tap(line));
        QObject *card = item(QStringLiteral("menupage.receipt_item_info_dialog"));
        QVERIFY(card);
        QTRY_VERIFY_WITH_TIMEOUT(card->property("opened").toBool(), kPatience);
        QVERIFY2(offeredWithoutAction().isEmpty(), qPrintable(offeredWithoutAction().join(QStringLiteral(", "))));
        QVERIFY(grab(QStringLiteral("Main-menu-item-card")));
        // The close button sits at the top right of the card's content.
        QVERIFY(tap(shown(content(card)->parentItem(), QStringLiteral("infodialog.button_exit"))));
        QTRY_VERIFY_WITH_TIMEOUT(!card->property("visible").toBool(), kPatience);

        // The order and its dishes are stored and queued for the back office.
        QCOMPARE(read(QStringLiteral("SELECT COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "WHERE r.order_uuid = '%1' AND ri.deleted_at IS NULL").arg(m_order))
                     .value(0).value(0).toInt(),
                 2);
        QVERIFY(read(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid = '%1'").arg(m_order)).value(0).value(0).toInt() > 0);
    }

    // The order's guest from the guests page: a new guest stored from the form, a second one with the
    // same phone refused with the form kept as typed, and the first one picked for the order.
    void aGuestForTheOrder()
    {
        QVERIFY(tap(shown(QStringLiteral("menupage"), QStringLiteral("menupage.burger_button"))));
        QVERIFY(chooseFromPopup(item(QStringLiteral("menupage.popup_burger")), QStringLiteral("select_client")));
        QVERIFY2(settledOn(QStringLiteral("clientpage")), told().constData());
        QObject *swipe = item(QStringLiteral("clientpage.swipe"));
        QVERIFY(swipe);
        QVERIFY(grab(QStringLiteral("Main-clients")));

        const QString phone = QStringLiteral("+79161234567");
        const QString guestsWithPhone = QStringLiteral("SELECT uuid, lastname, firstname FROM client WHERE phone_number = '%1'").arg(phone);
        QCOMPARE(read(guestsWithPhone).size(), 0);
        auto *form = qobject_cast<QQuickItem *>(item(QStringLiteral("clientpage.createclientview")));
        const auto fillForm = [this, form](const QString &name) {
            return tap(shown(QStringLiteral("clientpage"), QStringLiteral("clientview.create")))
                   && QTest::qWaitFor([form] { return form->isVisible() && form->mapToScene(QPointF(0, 0)).x() < form->width(); }, kPatience)
                   && typeInto(shown(form, QStringLiteral("createclientview.name")), name)
                   && typeInto(shown(form, QStringLiteral("createclientview.phone")), QStringLiteral("9161234567"));
        };
        QVERIFY(fillForm(QStringLiteral("Гостев Пётр")));
        QTRY_COMPARE_WITH_TIMEOUT(shown(form, QStringLiteral("createclientview.phone"))->property("text").toString(),
                                  QStringLiteral("+7(916)123-45-67"), kPatience);
        QVERIFY(grab(QStringLiteral("Main-clients-new-guest")));
        QVERIFY(tap(shown(form, QStringLiteral("createclientview.save"))));
        QTRY_COMPARE_WITH_TIMEOUT(swipe->property("currentIndex").toInt(), 0, kPatience);
        QList<QVariantList> stored;
        QTRY_VERIFY2_WITH_TIMEOUT((stored = read(guestsWithPhone)).size() == 1, told().constData(), kPatience);
        QCOMPARE(stored.at(0).at(1).toString(), QStringLiteral("Гостев"));
        QCOMPARE(stored.at(0).at(2).toString(), QStringLiteral("Пётр"));
        const QString guest = stored.at(0).at(0).toString();

        // The same phone for another guest: refused, and what was typed stays for a fix.
        QVERIFY(fillForm(QStringLiteral("Другой Гость")));
        QVERIFY(tap(shown(form, QStringLiteral("createclientview.save"))));
        QObject *refusal = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((refusal = item(QStringLiteral("clientpage.error_dialog"))) && refusal->property("opened").toBool(),
                                  told().constData(), kPatience);
        QCOMPARE(refusal->property("text").toString(), QStringLiteral("Невозможно создать!"));
        QCOMPARE(refusal->property("body").toString(), QStringLiteral("Данный номер телефона занят.\n"));
        QVERIFY(grab(QStringLiteral("Main-clients-refused")));
        QVERIFY(tap(shown(content(refusal), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("clientpage.error_dialog")), kPatience);
        QCOMPARE(swipe->property("currentIndex").toInt(), 1);
        QCOMPARE(shown(form, QStringLiteral("createclientview.name"))->property("text").toString(), QStringLiteral("Другой Гость"));
        QCOMPARE(read(guestsWithPhone).size(), 1);
        QCOMPARE(read(QStringLiteral("SELECT COUNT(*) FROM client WHERE lastname = 'Другой'")).value(0).value(0).toInt(), 0);
        QVERIFY(tap(shown(form, QStringLiteral("createclientview.cancel"))));
        QTRY_COMPARE_WITH_TIMEOUT(swipe->property("currentIndex").toInt(), 0, kPatience);

        // The stored guest in the list, picked: the menu comes back with the guest on the order.
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = shown(QStringLiteral("clientpage"), QStringLiteral("clientview.row.") + guest)), kPatience);
        QVERIFY(tap(row));
        QVERIFY(tap(shown(QStringLiteral("clientpage"), QStringLiteral("clientview.select"))));
        QVERIFY2(settledOn(QStringLiteral("menupage")), told().constData());
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT client_uuid FROM \"order\" WHERE uuid = '%1'").arg(m_order)).value(0).value(0).toString(),
                                  guest, kPatience);
    }

    void cashWithChange()
    {
        QVERIFY(tap(shown(QStringLiteral("menupage"), QStringLiteral("menupage.payment_button"))));
        QVERIFY2(settledOn(QStringLiteral("paymentpage")), told().constData());
        QObject *paymentPage = m_core->property("paymentPage").value<QObject *>();
        auto *types = qvariant_cast<QAbstractItemModel *>(paymentPage->property("paymentTypeViewModel"));
        QVERIFY(types);
        QTRY_COMPARE_WITH_TIMEOUT(types->property("totalAmount").toInt(), m_total, kPatience);

        // The cash card, then 1 000 on the numpad: the first key replaces the proposed amount.
        QQuickItem *cashCard = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((cashCard = shown(shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.view")),
                                      [](QQuickItem *candidate) { return candidate->property("type").toString() == QLatin1String("cash"); })), kPatience);
        QVERIFY(tap(cashCard));
        QTRY_VERIFY_WITH_TIMEOUT(cashCard->property("isCurrent").toBool(), kPatience);
        QQuickItem *numpad = shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.numpad"));
        QVERIFY(typeRoubles(numpad, cashCard, QStringLiteral("1000")));
        QTRY_COMPARE_WITH_TIMEOUT(cashCard->property("value").toInt(), 100000, kPatience);
        QCOMPARE(types->property("extraAmount").toInt(), 100000 - m_total);
        QVERIFY(grab(QStringLiteral("Main-payment")));
        QVERIFY2(offeredWithoutAction().isEmpty(), qPrintable(offeredWithoutAction().join(QStringLiteral(", "))));

        // Pay: the receipt is fiscalised, the order closes and the orders page comes back.
        QVERIFY(tap(shown(numpad, QStringLiteral("numpadwidget.button_pay"))));
        QVERIFY2(settledOn(QStringLiteral("orderpage"), 30000), told().constData());
        const QList<QVariantList> paidOrder = read(QStringLiteral("SELECT is_paid, is_closed FROM \"order\" WHERE uuid = '%1'").arg(m_order));
        QCOMPARE(paidOrder.value(0).value(0).toInt(), 1);
        QCOMPARE(paidOrder.value(0).value(1).toInt(), 1);
        const QList<QVariantList> receipts = read(QStringLiteral("SELECT is_paid, is_fiscal, uuid FROM receipt WHERE order_uuid = '%1' AND type = 'full' AND COALESCE(deleted_at, 0) = 0").arg(m_order));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.at(0).at(0).toInt(), 1);
        QCOMPARE(receipts.at(0).at(1).toInt(), 1);
        const QString receipt = receipts.at(0).at(2).toString();
        // The change stays in the drawer: the receipt is paid its own sum.
        QCOMPARE(read(QStringLiteral("SELECT SUM(amount) FROM receipt_payment WHERE receipt_uuid = '%1' AND COALESCE(deleted_at, 0) = 0").arg(receipt))
                     .value(0).value(0).toInt(),
                 m_total);
        QVERIFY(read(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid = '%1'").arg(receipt)).value(0).value(0).toInt() > 0);
    }

    // The status chips narrow the hall orders to one status and "Все" brings them back; under
    // "Доставка" the site's order waits, and "Принять" moves it one step while its list waits for the answer.
    void statusChipsAndTheDeliveryList()
    {
        auto *region = qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region")));
        QVERIFY(tap(shown(shown(region, QStringLiteral("orderwidget.toolbar")), QStringLiteral("toolbar.button0"))));
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = shown(region, QStringLiteral("orderwidget.list")))
                                     && list->mapToItem(region, QPointF(0, 0)).x() == 0,
                                 kPatience);
        QObject *orderPage = m_core->property("orderPage").value<QObject *>();
        auto *orders = qvariant_cast<QAbstractItemModel *>(orderPage->property("filterOrderViewModel"));
        QVERIFY(orders);
        const QString shift = m_core->env()->generalShift.value().uuid;
        const auto hallOrders = [this, &shift](const QString &status) {
            return read(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE shift_uuid = '%1' AND is_delivery = 0 "
                                       "AND deleted_at IS NULL%2")
                            .arg(shift, status.isEmpty() ? QString() : QStringLiteral(" AND status = '%1'").arg(status)))
                .value(0).value(0).toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(orders->rowCount(), hallOrders(QString()), kPatience);
        const QList<QVariantList> status = read(QStringLiteral(
            "SELECT o.status, s.title FROM \"order\" o JOIN order_status s ON s.name = o.status WHERE o.uuid = '%1'").arg(m_order));
        QCOMPARE(status.size(), 1);
        QQuickItem *chip = shown(list, [&status](QQuickItem *candidate) {
            return candidate->objectName().startsWith(QLatin1String("orderstatusview.chip"))
                   && candidate->property("statusName").toString() == status.at(0).at(1).toString();
        });
        QVERIFY(tap(chip));
        QTRY_COMPARE_WITH_TIMEOUT(orders->rowCount(), hallOrders(status.at(0).at(0).toString()), kPatience);
        QVERIFY(orders->rowCount() > 0);
        QVERIFY(grab(QStringLiteral("Main-orders-status-chip")));
        QVERIFY(tap(shown(list, QStringLiteral("orderstatusview.all"))));
        QTRY_COMPARE_WITH_TIMEOUT(orders->rowCount(), hallOrders(QString()), kPatience);

        // The site's order comes with the exchange after the shift opened.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("orderpage"), QStringLiteral("ordertypewidget.type2")), kPatience);
        QVERIFY(tap(shown(QStringLiteral("orderpage"), QStringLiteral("ordertypewidget.type2"))));
        QQuickItem *deliveries = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((deliveries = shown(region, QStringLiteral("deliveryorderwidget.list"))), kPatience);
        QQuickItem *accept = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((accept = shown(deliveries, QStringLiteral("delivery.accept"))) && accept->isEnabled(), kPatience);
        const QString delivery = read(QStringLiteral("SELECT uuid FROM \"order\" WHERE shift_uuid = '%1' AND is_delivery = 1")
                                          .arg(shift)).value(0).value(0).toString();
        QVERIFY(!delivery.isEmpty());
        QVERIFY(grabInBothThemes(QStringLiteral("Main-orders-delivery")));
        QSignalSpy held(deliveries, SIGNAL(enabledChanged()));
        // The list may remake its cards once more after it shows: the button is looked up again
        // until a tap reaches one (a card gone before the tap took no press).
        bool tapped = false;
        QVERIFY(QTest::qWaitFor([&] {
            accept = shown(deliveries, QStringLiteral("delivery.accept"));
            if (!accept || !accept->isEnabled())
                return false;
            const QPointer<QQuickItem> card(accept);
            tapped = tap(accept);
            return tapped || card;
        }, kPatience));
        QVERIFY(tapped);
        QTRY_VERIFY_WITH_TIMEOUT(held.count() >= 2 && deliveries->isEnabled(), kPatience);
        QCOMPARE(read(QStringLiteral("SELECT status FROM \"order\" WHERE uuid = '%1'").arg(delivery)).value(0).value(0).toString(),
                 QStringLiteral("production"));
        // Accepted once: the card offers no second accept.
        QTRY_VERIFY_WITH_TIMEOUT(!shown(deliveries, QStringLiteral("delivery.accept"))->isEnabled(), kPatience);
        QVERIFY(tap(shown(QStringLiteral("orderpage"), QStringLiteral("ordertypewidget.type1"))));
        QTRY_VERIFY_WITH_TIMEOUT(shown(region, QStringLiteral("orderwidget.list")), kPatience);
    }

    // The waiter may pay an order only with the PIN of someone who may: her own PIN is refused
    // ("Неверный пин", gone by itself), the administrator's lets the payment go on.
    void waiterPaysWithAnotherUsersPin()
    {
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_lock"))));
        QVERIFY(settledOn(QStringLiteral("blockpage")));
        QVERIFY(tapPin(DemoPoint::waiterPin));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());

        QVERIFY(tap(shown(QStringLiteral("orderpage"), QStringLiteral("orderpage.create_order_button"))));
        QVERIFY2(settledOn(QStringLiteral("menupage")), told().constData());
        const QString order = m_core->property("qmlEnv").value<QObject *>()->property("orderUuid").toString();
        QVERIFY(!order.isEmpty());
        QVERIFY(order != m_order);

        const QList<QVariantList> soup = read(QStringLiteral("SELECT id, price, category_id FROM menu WHERE name = 'Борщ'"));
        QCOMPARE(soup.size(), 1);
        auto *page = qobject_cast<QQuickItem *>(item(QStringLiteral("menupage")));
        QVERIFY(addFromTheGrid(page, soup.at(0).at(0).toInt(), soup.at(0).at(2).toInt()));
        QObject *menuPage = m_core->property("menuPage").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(menuPage->property("totalAmount").toInt(), soup.at(0).at(1).toInt(), kPatience);
        // The bill refuses payment until its list shows the line, which reloads after the total.
        QTRY_COMPARE_WITH_TIMEOUT(item(QStringLiteral("menupage.contentview"))->property("count").toInt(), 1, kPatience);

        QObject *dialog = item(QStringLiteral("main.granted_dialog"));
        QVERIFY(dialog);
        QVERIFY(!dialog->property("visible").toBool());
        QVERIFY(tap(shown(page, QStringLiteral("menupage.payment_button"))));
        QTRY_VERIFY2_WITH_TIMEOUT(dialog->property("opened").toBool(), told().constData(), kPatience);
        QCOMPARE(currentPage(), QStringLiteral("menupage"));
        const auto tapCode = [this, dialog](const QString &pin) { return tapGrantedPin(dialog, pin); };
        QVERIFY(tapCode(DemoPoint::waiterPin));
        QQuickItem *error = shown(content(dialog), QStringLiteral("granteddialog.errorlabel"));
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), QStringLiteral("Неверный пин"));
        QVERIFY(grab(QStringLiteral("Main-granted-refused")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(content(dialog), QStringLiteral("granteddialog.errorlabel")), kPatience);
        QVERIFY(dialog->property("opened").toBool());
        QCOMPARE(currentPage(), QStringLiteral("menupage"));

        QVERIFY(tapCode(DemoPoint::administratorPin));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kPatience);
        QVERIFY2(settledOn(QStringLiteral("paymentpage")), told().constData());
        // The waiter is still the one signed in.
        QCOMPARE(m_core->property("qmlEnv").value<QObject *>()->property("userFirstname").toString(), QStringLiteral("Ольга"));

        // The sum due in cash, typed on the numpad.
        QQuickItem *cashCard = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((cashCard = shown(shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.view")),
                                      [](QQuickItem *candidate) { return candidate->property("type").toString() == QLatin1String("cash"); })), kPatience);
        QVERIFY(tap(cashCard));
        QTRY_VERIFY_WITH_TIMEOUT(cashCard->property("isCurrent").toBool(), kPatience);
        QQuickItem *numpad = shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.numpad"));
        const int due = soup.at(0).at(1).toInt();
        QCOMPARE(due % 100, 0);
        QVERIFY(typeRoubles(numpad, cashCard, QString::number(due / 100)));
        QTRY_COMPARE_WITH_TIMEOUT(cashCard->property("value").toInt(), due, kPatience);
        QVERIFY(tap(shown(numpad, QStringLiteral("numpadwidget.button_pay"))));
        QVERIFY2(settledOn(QStringLiteral("orderpage"), 30000), told().constData());
        const QList<QVariantList> paid = read(QStringLiteral("SELECT is_paid, is_closed FROM \"order\" WHERE uuid = '%1'").arg(order));
        QCOMPARE(paid.value(0).value(0).toInt(), 1);
        QCOMPARE(paid.value(0).value(1).toInt(), 1);

        // The waiter has no right to the devices: her settings page offers the other sections only.
        QVERIFY(pageFromMenu(QStringLiteral("settings")));
        QVERIFY(settledOn(QStringLiteral("settingspage")));
        QVERIFY(!shown(QStringLiteral("settingspage"), QStringLiteral("settingswidget.section.Оборудование")));
        QVERIFY(shown(QStringLiteral("settingspage"), QStringLiteral("settingswidget.entry.open_theme")));
        QVERIFY(grab(QStringLiteral("Main-settings-without-device-right")));
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));

        // Back to the administrator for the header's steps.
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_lock"))));
        QVERIFY(settledOn(QStringLiteral("blockpage")));
        QVERIFY(tapPin(DemoPoint::administratorPin));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
    }

    // On the shift page: an X report that fails (the demo point has no printer) gives the statistics back
    // and tells why; the personal shift's button follows the user's personal shift; a terminal that is
    // not the main one is told to open the shift there and is led back.
    void shiftPageOnTheRealCore()
    {
        QVERIFY(pageFromMenu(QStringLiteral("shifts")));
        QVERIFY(settledOn(QStringLiteral("shiftpage")));
        QQuickItem *stats = shown(QStringLiteral("shiftpage"), QStringLiteral("shiftpage.shiftViewWidget"));
        QVERIFY(stats);
        QTRY_VERIFY_WITH_TIMEOUT(stats->isEnabled(), kPatience);
        QSignalSpy held(stats, SIGNAL(enabledChanged()));
        QVERIFY(tap(shown(stats, QStringLiteral("shiftview.print"))));
        QTRY_VERIFY_WITH_TIMEOUT(held.count() >= 2 && stats->isEnabled(), kPatience);
        QQuickItem *failure = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((failure = shown(window()->contentItem(), [](QQuickItem *candidate) {
                                      return candidate->objectName() == QLatin1String("statusdialog.sign")
                                             && candidate->property("source").toString().contains(QLatin1String("red"));
                                  })),
                                 kPatience);
        QVERIFY(!shownText(QStringLiteral("X отчёт напечатан")));
        QVERIFY(grab(QStringLiteral("Main-shift-xreport-failed")));
        QVERIFY(acceptDialogOf(failure));

        // No personal shift yet: the button opens one, and the orders follow its notice.
        QObject *shiftController = m_core->property("shiftPage").value<QObject *>();
        QCOMPARE(shiftController->property("isOpenPersonalShift").toBool(), false);
        QQuickItem *personal = shown(QStringLiteral("shiftpage"), QStringLiteral("personalshiftwidget.button"));
        QVERIFY(personal);
        QCOMPARE(personal->property("text").toString(), QStringLiteral("Открыть личную смену"));
        QVERIFY(tap(personal));
        QQuickItem *opened = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((opened = shownText(QStringLiteral("Личная смена открыта "))), kPatience);
        QVERIFY(acceptDialogOf(opened));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());

        // Open now: the same button closes it, and the page stays.
        QVERIFY(pageFromMenu(QStringLiteral("shifts")));
        QVERIFY(settledOn(QStringLiteral("shiftpage")));
        QTRY_VERIFY_WITH_TIMEOUT(shiftController->property("isOpenPersonalShift").toBool(), kPatience);
        personal = shown(QStringLiteral("shiftpage"), QStringLiteral("personalshiftwidget.button"));
        QVERIFY(personal);
        QCOMPARE(personal->property("text").toString(), QStringLiteral("Закрыть личную смену"));
        QVERIFY(grab(QStringLiteral("Main-shift-personal-open")));
        QVERIFY(tap(personal));
        QQuickItem *closed = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((closed = shownText(QStringLiteral("Личная смена закрыта "))), kPatience);
        QVERIFY(acceptDialogOf(closed));
        QCOMPARE(currentPage(), QStringLiteral("shiftpage"));
        QTRY_VERIFY_WITH_TIMEOUT(!shiftController->property("isOpenPersonalShift").toBool(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(personal->property("text").toString(), QStringLiteral("Открыть личную смену"), kPatience);
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));

        // Another terminal of the point holding the point's open shift: its shift page, no notice
        // that the shift is not open; "Назад" leads back.
        AppEnv *env = m_core->env();
        auto terminal = env->terminalConfig.value();
        terminal.is_master = false;
        env->terminalConfig.set(terminal);
        QVERIFY(pageFromMenu(QStringLiteral("shifts")));
        QVERIFY(settledOn(QStringLiteral("shiftpage")));
        QObject *notice = item(QStringLiteral("shiftpage.notMasterDialog"));
        QVERIFY(shown(QStringLiteral("shiftpage"), QStringLiteral("shiftpage.shiftViewWidget")));
        QVERIFY(!notice->property("opened").toBool());
        QVERIFY(grab(QStringLiteral("Main-shift-not-main-terminal")));
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));
        terminal.is_master = true;
        env->terminalConfig.set(terminal);
    }

    // A cash deposit on the finance page: the form's amount typed, "Создать", and the shift's
    // transaction stored by the signed-in user; the list shows it among the deposits.
    void cashDepositOnTheFinancePage()
    {
        QVERIFY(pageFromMenu(QStringLiteral("finance")));
        QVERIFY(settledOn(QStringLiteral("financepage")));
        QVERIFY(tapEntry(QStringLiteral("financepage"), QStringLiteral("new_shift_transaction")));
        QQuickItem *form = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((form = shown(QStringLiteral("financepage"), QStringLiteral("financepage.shifttransaction"))), kPatience);
        const QString shift = m_core->env()->generalShift.value().uuid;
        const QString deposits = QStringLiteral("SELECT amount, created_by, is_fiscal FROM shift_transaction "
                                                "WHERE shift_uuid = '%1' AND type = 'replenishment'").arg(shift);
        const qsizetype before = read(deposits).size();
        QQuickItem *amount = shown(form, QStringLiteral("shifttransaction.amount"));
        QVERIFY(typeInto(amount, QStringLiteral("500")));
        QTRY_COMPARE_WITH_TIMEOUT(amount->property("text").toString(), QStringLiteral("500"), kPatience);
        QVERIFY(grab(QStringLiteral("Main-finance-deposit")));
        QVERIFY(tap(shown(form, QStringLiteral("statusdialog.accept_button"))));

        QList<QVariantList> stored;
        QTRY_VERIFY2_WITH_TIMEOUT((stored = read(deposits)).size() == before + 1, told().constData(), kPatience);
        QCOMPARE(stored.last().at(0).toInt(), 50000);
        QCOMPARE(stored.last().at(1).toInt(), m_core->env()->user.value().id);
        // Stored: the form is emptied for the next one.
        QTRY_COMPARE_WITH_TIMEOUT(amount->property("text").toString(), QString(), kPatience);
        QVERIFY(read(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid IN (SELECT uuid FROM shift_transaction "
                                    "WHERE shift_uuid = '%1')").arg(shift)).value(0).value(0).toInt() > 0);
        // Confirmed with its type and sum, over the page until accepted.
        QObject *told = item(QStringLiteral("main.status_dialog"));
        QTRY_VERIFY_WITH_TIMEOUT(told->property("opened").toBool(), kPatience);
        QCOMPARE(told->property("text").toString(), QStringLiteral("Внесение проведено"));
        QCOMPARE(told->property("body").toString(), QStringLiteral("Сумма: 500,00\u00a0₽"));
        // A notice, not the question asked before it: one button, not the red one.
        QCOMPARE(told->property("visibleCancel").toBool(), false);
        QCOMPARE(told->property("acceptType").toString(), QStringLiteral("secondary"));
        QVERIFY(grab(QStringLiteral("Main-finance-deposit-stored")));
        QVERIFY(tap(shown(content(told), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!told->property("visible").toBool(), kPatience);

        QVERIFY(tapEntry(QStringLiteral("financepage"), QStringLiteral("shift_transaction_list")));
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = shown(QStringLiteral("financepage"), QStringLiteral("financepage.transactionlist"))), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("totalReplenishment").toInt() >= 50000, kPatience);
        QVERIFY(grab(QStringLiteral("Main-finance-transactions")));
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));
    }

    // The settings page by taps: each section's panels (grabbed in both themes), an X report that
    // holds the page until the register answers, and a device search that stops when the page is left.
    void settingsPageByTaps()
    {
        QVERIFY(pageFromMenu(QStringLiteral("settings")));
        QVERIFY(settledOn(QStringLiteral("settingspage")));
        const QString page = QStringLiteral("settingspage");
        // The administrator holds the device right; the demo point checks marking codes online and locally.
        QVERIFY(shown(page, QStringLiteral("settingswidget.section.Оборудование")));
        QVERIFY(shown(page, QStringLiteral("settingswidget.section.Дополнительно")));
        QCOMPARE(bool(shown(page, QStringLiteral("settingswidget.section.Интеграции"))),
                 m_core->markOnlineService()->enabled() || m_core->markOfflineService()->enabled());
        QVERIFY(!shown(page, QStringLiteral("settingspage.content"))->property("item").value<QObject *>());
        QVERIFY(grabInBothThemes(QStringLiteral("Main-settings")));

        const QList<std::pair<QString, QString>> panels{
            {QStringLiteral("open_acquiring"), QStringLiteral("acquiring")}, {QStringLiteral("open_printer"), QStringLiteral("printers")},
            {QStringLiteral("open_terminal"), QStringLiteral("registers")}, {QStringLiteral("open_scale"), QStringLiteral("scales")},
            {QStringLiteral("open_scanner"), QStringLiteral("scanners")}, {QStringLiteral("client_app"), QStringLiteral("display")},
            {QStringLiteral("open_search"), QStringLiteral("search")}, {QStringLiteral("open_ui_settings"), QStringLiteral("interface")},
            {QStringLiteral("open_theme"), QStringLiteral("theme")}, {QStringLiteral("open_language"), QStringLiteral("language")},
            {QStringLiteral("open_rr"), QStringLiteral("permissive-mode")}, {QStringLiteral("open_lmchz"), QStringLiteral("local-module")},
            {QStringLiteral("open_mqtt"), QStringLiteral("mqtt")}};
        for (const auto &[action, name] : panels) {
            if (!shown(page, QStringLiteral("settingswidget.entry.") + action))
                continue; // a marking entry of a service the point does not use
            QVERIFY2(tapEntry(page, action), qPrintable(action));
            QTRY_VERIFY_WITH_TIMEOUT(shown(page, QStringLiteral("settingspage.content"))->property("item").value<QObject *>(), kPatience);
            QVERIFY2(grabInBothThemes(QStringLiteral("Main-settings-") + name), qPrintable(action));
        }

        // The X report of the first register: the page takes no input until the register answers.
        QVERIFY(tapEntry(page, QStringLiteral("open_terminal")));
        QQuickItem *registers = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((registers = shown(page, QStringLiteral("settingspage.kktwidget"))), kPatience);
        QQuickItem *unfold = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((unfold = shown(registers, QStringLiteral("kkt.arrowArea"))), kPatience);
        QVERIFY(tap(unfold));
        QQuickItem *report = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((report = shown(registers, QStringLiteral("kkt.xReport"))), kPatience);
        QQuickItem *body = shown(page, QStringLiteral("settingspage.body"));
        QVERIFY(body && body->isEnabled());
        QSignalSpy held(body, SIGNAL(enabledChanged()));
        QVERIFY(tap(report));
        QTRY_VERIFY2_WITH_TIMEOUT(held.count() >= 2 && body->isEnabled(), told().constData(), kPatience);
        QQuickItem *answer = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((answer = shown(window()->contentItem(), [](QQuickItem *candidate) {
                                      return candidate->objectName() == QLatin1String("statusdialog.sign");
                                  })),
                                 kPatience);
        QVERIFY(grab(QStringLiteral("Main-settings-registers-xreport")));
        QVERIFY(acceptDialogOf(answer));

        // The search runs until its page is left.
        SettingsPage *settings = m_core->settingsPage();
        settings->deviceSearcher()->setBluetoothDiscovery(new QuietDiscovery);
        QVERIFY(tapEntry(page, QStringLiteral("open_search")));
        QQuickItem *searchSwitch = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((searchSwitch = shown(page, QStringLiteral("devicesearchview.switch"))), kPatience);
        QVERIFY(tap(searchSwitch));
        QTRY_VERIFY_WITH_TIMEOUT(settings->deviceSearcher()->isStart(), kPatience);
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));
        QVERIFY(!settings->deviceSearcher()->isStart());
        QCOMPARE(settings->deviceModel()->rowCount(), 0);

        // Back on the page: no panel, no entry marked.
        QVERIFY(pageFromMenu(QStringLiteral("settings")));
        QVERIFY(settledOn(QStringLiteral("settingspage")));
        QVERIFY(!shown(page, QStringLiteral("settingspage.content"))->property("item").value<QObject *>());
        QVERIFY(!shown(page, QStringLiteral("settingswidget.entry.open_search"))->property("isSelected").toBool());
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));
    }

    void headerSteps()
    {
        // The back step from the first working page leads to the PIN page, without a logout.
        QTRY_VERIFY_WITH_TIMEOUT(headerShown(), kPatience);
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("blockpage")));
        QVERIFY(!headerShown());
        QVERIFY(tapPin(DemoPoint::administratorPin));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());

        // The user's name opens the page menu, which offers the shift, finance, warehouse and settings pages
        // until they are on the stack, and the support panel always.
        QObject *header = item(QStringLiteral("main.header"));
        QCOMPARE(header->property("modelPopup").toList().size(), 5);
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.user_profile"))));
        QObject *menu = item(QStringLiteral("headerwidget.page_menu"));
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool() && rowsPlaced(menu), kPatience);
        QVERIFY(tap(shown(content(menu), [](QQuickItem *candidate) {
            return candidate->property("modelData").toMap().value(QStringLiteral("type")).toString() == QLatin1String("shifts");
        })));
        QVERIFY(settledOn(QStringLiteral("shiftpage")));
        // After the sale the list holds the open shift, and its summary the receipt and the money taken.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("shiftpage"), QStringLiteral("lastshiftwidget.shift")),
                                 kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.receipts"))->property("value").toInt() > 0,
            kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.category")), kPatience);
        QVERIFY(grab(QStringLiteral("Main-shift-after-sale")));
        QCOMPARE(header->property("modelPopup").toList().size(), 4);
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));

        // The warehouse page from the same menu: the demo keg on its tap offers its spill.
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.user_profile"))));
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool() && rowsPlaced(menu), kPatience);
        QVERIFY(tap(shown(content(menu), [](QQuickItem *candidate) {
            return candidate->property("modelData").toMap().value(QStringLiteral("type")).toString() == QLatin1String("warehouse");
        })));
        QVERIFY(settledOn(QStringLiteral("warehousepage")));
        QVERIFY(tap(shown(QStringLiteral("warehousepage"), QStringLiteral("settingswidget.entry.open_keg"))));
        const QString demoKeg = QStringLiteral("kegslistview.keg.g0000001-0000-4000-8000-000000000001");
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("warehousepage"), demoKeg), kPatience);
        QVERIFY(tap(shown(shown(QStringLiteral("warehousepage"), demoKeg), QStringLiteral("keg.arrowArea"))));
        QTRY_VERIFY_WITH_TIMEOUT(shown(shown(QStringLiteral("warehousepage"), demoKeg), QStringLiteral("keg.spill")),
                                 kPatience);
        QVERIFY(shown(QStringLiteral("warehousepage"), QStringLiteral("kegswidget.add")));
        QVERIFY(grab(QStringLiteral("Main-warehouse-kegs")));

        // More than the keg holds: the flow refuses, the page shows its words and the keg keeps its volume.
        const QString kegUuid = demoKeg.section(QLatin1Char('.'), -1);
        const QString usedSql = QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = '%1'").arg(kegUuid);
        const QList<QVariantList> usedBefore = read(usedSql);
        QCOMPARE(usedBefore.size(), 1);
        // The row unfolds: its button is tapped once it has come to rest.
        QQuickItem *spillButton = shown(shown(QStringLiteral("warehousepage"), demoKeg), QStringLiteral("keg.spill"));
        QPointF resting(-1, -1);
        QVERIFY(QTest::qWaitFor([spillButton, &resting] {
            const QPointF now = spillButton->mapToScene(QPointF(0, 0));
            const bool still = now == resting;
            resting = now;
            return still;
        }, kPatience));
        QVERIFY(tap(spillButton));
        QObject *spill = item(QStringLiteral("kegswidget.spillNumpad"));
        QVERIFY(spill);
        QTRY_VERIFY_WITH_TIMEOUT(spill->property("opened").toBool(), kPatience);
        for (const char *key : {"numpad.key9", "numpad.key9", "numpad.key9"})
            QVERIFY(tap(shown(content(spill), QLatin1String(key))));
        QVERIFY(tap(shown(content(spill), QStringLiteral("statusdialog.accept_button"))));
        QObject *refusal = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((refusal = item(QStringLiteral("warehousepage.error_dialog")))
                                      && refusal->property("opened").toBool(),
                                  told().constData(), kPatience);
        QCOMPARE(refusal->property("text").toString(), QStringLiteral("Нельзя списать больше, чем осталось"));
        QCOMPARE(refusal->property("body").toString(), QString());
        QVERIFY(grab(QStringLiteral("Main-warehouse-spill-refused")));
        QCOMPARE(read(usedSql), usedBefore);
        QVERIFY(tap(shown(content(refusal), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("warehousepage.error_dialog")), kPatience);
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY(settledOn(QStringLiteral("orderpage")));

        // The lock button signs the user out on the way to the PIN page.
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_lock"))));
        QVERIFY(settledOn(QStringLiteral("blockpage")));
        QVERIFY(!headerShown());
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->env()->user.value().isValid(), kPatience);
    }

    // The cashier removes an order whose line the kitchen already has: the card's "Удалить" and the
    // page's question, the administrator's PIN for the right, the clearing question, and the removal
    // cause asked over the orders page while the menu page is hidden; the line keeps the cause.
    void cashierRemovesAnOrderInTheKitchen()
    {
        QVERIFY(tapPin(DemoPoint::cashierPin));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QVERIFY(tap(shown(QStringLiteral("orderpage"), QStringLiteral("orderpage.create_order_button"))));
        QVERIFY2(settledOn(QStringLiteral("menupage")), told().constData());
        const QString order = m_core->property("qmlEnv").value<QObject *>()->property("orderUuid").toString();
        QVERIFY(!order.isEmpty());

        const QList<QVariantList> soup = read(QStringLiteral("SELECT id, category_id FROM menu WHERE name = 'Борщ'"));
        QCOMPARE(soup.size(), 1);
        auto *page = qobject_cast<QQuickItem *>(item(QStringLiteral("menupage")));
        QVERIFY(addFromTheGrid(page, soup.at(0).at(0).toInt(), soup.at(0).at(1).toInt()));
        QTRY_COMPARE_WITH_TIMEOUT(item(QStringLiteral("menupage.contentview"))->property("count").toInt(), 1, kPatience);

        // The kitchen takes the line (the demo point has no kitchen printer to send it through).
        // The take is a newer version of the line than the one the point sent the back office,
        // which an exchange's answer brings back: the answer leaves the take as it is.
        read(QStringLiteral("UPDATE receipt_item SET in_work = 1, updated_at = updated_at + 1 WHERE receipt_uuid IN "
                            "(SELECT uuid FROM receipt WHERE order_uuid = '%1')").arg(order), true);
        HttpSyncDBService *exchange = m_core->syncDBService();
        QTRY_VERIFY_WITH_TIMEOUT(exchange->currentSync().isFinished(), kPatience);
        const VoidFuture answered = exchange->update();
        QTRY_VERIFY_WITH_TIMEOUT(answered.isFinished(), kPatience);
        QCOMPARE(read(QStringLiteral("SELECT COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "WHERE r.order_uuid = '%1' AND ri.in_work = 1").arg(order))
                     .value(0).value(0).toInt(),
                 1);
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());

        // The order list, then the order's card unfolded.
        auto *region = qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region")));
        QQuickItem *card = DemoPointHarness::unfoldedOrderCard(window(), region, order, kPatience);
        QVERIFY(card);
        QQuickItem *list = shown(region, QStringLiteral("orderwidget.list"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(card, QStringLiteral("delegate.remove_button")), kPatience);
        // The card unfolds: its button is tapped once it is placed and shows where the finger goes
        // (before its column is laid out it lies under the card's summary, which would take the tap).
        QVERIFY(tap(shown(card, QStringLiteral("delegate.remove_button"))));

        // The list asks first; the cashier's right needs the PIN of someone who has it.
        QObject *removal = item(QStringLiteral("orderlistview.removal"));
        QVERIFY(removal);
        QTRY_VERIFY_WITH_TIMEOUT(removal->property("opened").toBool(), kPatience);
        QVERIFY(removal->property("text").toString().contains(QStringLiteral("удалить заказ")));
        QVERIFY(tap(shown(content(removal), QStringLiteral("statusdialog.accept_button"))));
        QObject *question = item(QStringLiteral("orderpage.status_dialog"));
        QObject *granted = item(QStringLiteral("main.granted_dialog"));
        QTRY_VERIFY2_WITH_TIMEOUT(granted->property("opened").toBool(), told().constData(), kPatience);
        QVERIFY(tapGrantedPin(granted, DemoPoint::administratorPin));
        QTRY_VERIFY_WITH_TIMEOUT(!granted->property("visible").toBool(), kPatience);

        // The order has a line: cleared first, when the cashier agrees.
        QTRY_VERIFY2_WITH_TIMEOUT(question->property("opened").toBool()
                                      && question->property("text").toString() == QStringLiteral("Необходимо очистить заказ"),
                                  told().constData(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(shown(content(question), QStringLiteral("statusdialog.accept_button")), kPatience);
        QCOMPARE(shown(content(question), QStringLiteral("statusdialog.accept_button"))->property("text").toString(),
                 QStringLiteral("Очистить"));
        QVERIFY(grab(QStringLiteral("Main-orders-clear-question")));
        QVERIFY(tap(shown(content(question), QStringLiteral("statusdialog.accept_button"))));

        // The kitchen has the line: the menu page's cause dialog, over the orders page.
        QObject *causes = item(QStringLiteral("menupage.cause_dialog"));
        QTRY_VERIFY2_WITH_TIMEOUT(causes->property("opened").toBool(), told().constData(), kPatience);
        QCOMPARE(currentPage(), QStringLiteral("orderpage"));
        QVERIFY(!page->isVisible());
        QQuickItem *refused = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((refused = shown(content(causes), [](QQuickItem *candidate) {
                                      return candidate->property("text").toString() == QStringLiteral("Отказ клиента");
                                  })),
                                 kPatience);
        QVERIFY(grab(QStringLiteral("Main-orders-removal-cause")));
        QVERIFY(tap(refused));

        QTRY_VERIFY2_WITH_TIMEOUT(
            read(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE uuid = '%1' AND COALESCE(deleted_at, 0) > 0").arg(order))
                    .value(0).value(0).toInt() == 1,
            told().constData(), kPatience);
        QCOMPARE(read(QStringLiteral("SELECT ri.deleted_reason FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "WHERE r.order_uuid = '%1'").arg(order)),
                 (QList<QVariantList>{{QStringLiteral("client_cancel")}}));
        QTRY_VERIFY_WITH_TIMEOUT(!causes->property("visible").toBool(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("orderpage"))->property("enabled").toBool(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(list, [&order](QQuickItem *candidate) {
                                     return candidate->property("orderUuid").toString() == order
                                            && candidate->property("isCurrentItem").isValid();
                                 }),
                                 kPatience);

        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_lock"))));
        QVERIFY(settledOn(QStringLiteral("blockpage")));
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMainRoad>(argc, argv);
}

#include "tst_mainroad.moc"
