// A restaurant's day in the real window on the demo point: the demo back office, the simulated
// registers of both legal entities, the Sber card stand-in, the demo printer on the printer
// stand-in and the scale on a pty. The shift is opened with cash, orders are taken at tables,
// lines are changed and sent to the kitchen, bills are paid in cash, by card and both, a sale is
// returned, cash is taken out, and the shift is closed; on the way the figures a cashier reads
// (the pre-bill, the shift page, the X report) are held against the rows of point.db.
// The functions are the day in order: each one starts where the one before left the point.
#include "services/contact/ContactWatch.h"
#include "AcquiringLedger.h"
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "EscPosDecoder.h"
#include "LocalModuleStandin.h"
#include "MarkingOperatorStandin.h"
#include "support/KeptAsideWatch.h"
#include "support/PrintedLines.h"
#include "PrinterStandin.h"
#include "QmlAppCore.h"
#include "ScalePeer.h"
#include "SecondTerminal.h"
#include "core/Money.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "SberTerminalStandin.h"
#include "SerialScannerPeer.h"
#include "pages/settingspage/SettingsPage.h"
#include "services/printing/IPrinterDevice.h"
#include "services/printing/PrintFactory.h"
#include "services/printing/PrintService.h"
#include "services/printing/documents/PredCheckDocument.h"
#include "services/printing/documents/XReportDocument.h"
#include "services/markirovkaonline/DemoMarking.h"
#include "services/scale/ScaleService.h"
#include "services/kkt/base/IDevice.h"
#include "services/logic/HeardOrderNumbers.h"
#include "services/scanner/ScanService.h"
#include "services/restore/RestoredCopy.h"
#include "support/DataFolderCopy.h"
#include "support/MosquittoBroker.h"
#include "support/TwoTerminalPoint.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kPatience = 30000;
constexpr const char *kMarkingApiKey = "day-api-key";

using PrintedLines::digitsOf;
using PrintedLines::money;
using PrintedLines::tableSum;

} // namespace

class TestMainDay : public QObject
{
    Q_OBJECT

    // Whatever the terminal keeps aside of the back office's rows all day;
    // made once the test runs, over the test's own message handler.
    std::unique_ptr<KeptAsideWatch> m_keptAside;

    DemoPointHarness::DemoOffice m_office;
    PrinterStandin m_printer;
    SberTerminalStandin m_sber;
    AcquiringLedger m_ledger;
    CasMPeer m_scale;
    SerialScannerPeer m_scanner;
    // The marking operator with its CDN hosts and the local module, as the demo starts them.
    MarkingOperatorStandin m_markingOperator{QString::fromLatin1(kMarkingApiKey)};
    LocalModuleStandin m_markingModule{QStringLiteral("admin"), QStringLiteral("admin")};
    // The point's broker and the README's second terminal, from the afternoon on.
    std::unique_ptr<TestSupport::MosquittoBroker> m_broker;
    std::unique_ptr<SecondTerminal> m_second;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;
    bool m_broken = false;
    // What the day has made so far.
    QString m_shift;
    int m_tableId = 0;
    QString m_firstOrder;
    QString m_personalShift;
    QString m_cashAndCardOrder;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root()); }
    QObject *item(const QString &name) const { return root() ? root()->findChild<QObject *>(name) : nullptr; }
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
    QObject *env() const { return m_core->property("qmlEnv").value<QObject *>(); }
    [[nodiscard]] bool tap(QQuickItem *target) const { return DemoPointHarness::tap(window(), target, kPatience); }
    [[nodiscard]] bool tapFound(const std::function<QQuickItem *()> &find) const
    {
        return DemoPointHarness::tapFound(window(), find, kPatience);
    }
    static QList<QVariantList> read(const QString &sql, bool write = false) { return DemoPointHarness::readPoint(sql, write); }
    static qint64 number(const QString &sql) { return read(sql).value(0).value(0).toLongLong(); }

    [[nodiscard]] bool settledOn(const QString &page) const
    {
        return QTest::qWaitFor(
            [this, &page] {
                QObject *stack = item(QStringLiteral("stackView"));
                return currentPage() == page && stack && !stack->property("busy").toBool();
            },
            kPatience);
    }

    // What the window and the pages last told the user, for failure messages.
    QByteArray told() const
    {
        QStringList texts;
        for (const char *name : {"main.status_dialog", "paymentpage.status_dialog", "menupage.status_dialog",
                                 "orderpage.status_dialog", "shiftpage.status_dialog"}) {
            QObject *dialog = item(QLatin1String(name));
            if (dialog && dialog->property("visible").toBool())
                texts << dialog->property("text").toString() + QStringLiteral(" / ") + dialog->property("body").toString();
        }
        // And what the popups over the page show.
        shown(window()->contentItem(), [&texts](QQuickItem *candidate) {
            for (QQuickItem *up = candidate; up; up = up->parentItem()) {
                if (up->inherits("QQuickOverlay")) {
                    if (candidate->inherits("QQuickText") && !candidate->property("text").toString().isEmpty())
                        texts << candidate->property("text").toString();
                    break;
                }
            }
            return false;
        });
        return (QStringLiteral("on ") + currentPage() + QStringLiteral(": ") + texts.join(QStringLiteral("; "))).toUtf8();
    }

    void runAction(const QString &name, const QJsonObject &args) const
    {
        QMetaObject::invokeMethod(m_core, "runAction", Q_ARG(QString, name), Q_ARG(QJsonObject, args));
    }
    void dispatch(const QString &name, const QJsonObject &args) const
    {
        QMetaObject::invokeMethod(m_core, "dispatch", Q_ARG(QString, name), Q_ARG(QJsonObject, args),
                                  Q_ARG(QJSValue, QJSValue()));
    }

    // The stand-in's finished jobs as text lines, one string per job.
    QStringList printedJobs() const
    {
        QStringList jobs;
        for (const QByteArray &bytes : m_printer.connections())
            jobs << decodeEscPos(bytes).lines.join(QLatin1Char('\n'));
        return jobs;
    }
    bool printed(const QString &text) const
    {
        const QStringList jobs = printedJobs();
        return std::any_of(jobs.cbegin(), jobs.cend(), [&text](const QString &job) { return job.contains(text); });
    }
    // The kopecks the receipts of the shift were paid with, by payment type ("cash", "cashless"),
    // for sales or returns.
    qint64 paid(const QString &receiptType, const QString &paymentType) const
    {
        return number(QStringLiteral("SELECT COALESCE(SUM(p.amount), 0) FROM receipt_payment p "
                                     "JOIN receipt r ON r.uuid = p.receipt_uuid JOIN payment_type t ON t.id = p.payment_type_id "
                                     "WHERE r.shift_uuid = '%1' AND r.type = '%2' AND r.is_paid = 1 AND t.type = '%3' "
                                     "AND COALESCE(p.deleted_at, 0) = 0 AND COALESCE(r.deleted_at, 0) = 0")
                          .arg(m_shift, receiptType, paymentType));
    }
    qint64 transactions(const QString &type) const
    {
        return number(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM shift_transaction WHERE shift_uuid = '%1' "
                                     "AND type = '%2' AND COALESCE(deleted_at, 0) = 0")
                          .arg(m_shift, type));
    }
    qint64 openingCash() const
    {
        return number(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM shift_amount WHERE shift_uuid = '%1' AND type = 'created'")
                          .arg(m_shift));
    }

    QString currentOrder() const { return env()->property("orderUuid").toString(); }
    qint64 liveLines(const QString &order) const
    {
        return number(QStringLiteral("SELECT COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "WHERE r.order_uuid = '%1' AND COALESCE(ri.deleted_at, 0) = 0").arg(order));
    }
    qint64 units(const QString &order, const QString &dish) const
    {
        return number(QStringLiteral("SELECT COALESCE(SUM(ri.quantity), 0) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "JOIN menu m ON m.id = ri.menu_id WHERE r.order_uuid = '%1' AND m.name = '%2' "
                                     "AND COALESCE(ri.deleted_at, 0) = 0").arg(order, dish));
    }

    // A dish's category chip, then a part of its tile (".add", ".info"), the grid scrolled to the
    // whole tile as a finger would flick it.
    [[nodiscard]] bool tapTile(const QString &dish, const QString &part, const QString &child = QString()) const
    {
        const QList<QVariantList> row = read(QStringLiteral("SELECT id, category_id FROM menu WHERE name = '%1'").arg(dish));
        if (row.size() != 1)
            return false;
        auto *page = qobject_cast<QQuickItem *>(item(QStringLiteral("menupage")));
        const QString category = QStringLiteral("menupage.category.") + row.at(0).at(1).toString();
        const QString target = QStringLiteral("menupage.menu.") + row.at(0).at(0).toString() + part;
        // A tile remade under the finger is looked for again (a tap that fails sends no click).
        const auto tapShown = [&](const QString &name, const QString &inside = QString()) {
            const auto found = [&] { return inside.isEmpty() ? shown(page, name) : shown(shown(page, name), inside); };
            return QTest::qWaitFor([&] { return found() && tap(found()); }, kPatience);
        };
        if (!tapShown(category))
            return false;
        QQuickItem *grid = shown(page, QStringLiteral("menupage.menu_view"));
        auto *model = grid ? qvariant_cast<QAbstractItemModel *>(grid->property("model")) : nullptr;
        const int idRole = model ? model->roleNames().key("menuId", -1) : -1;
        const bool listed = QTest::qWaitFor(
            [&] {
                for (int i = 0; idRole >= 0 && i < model->rowCount(); ++i) {
                    if (model->index(i, 0).data(idRole).toInt() == row.at(0).at(0).toInt()) {
                        QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 2 /* GridView.Contain */));
                        return true;
                    }
                }
                return false;
            },
            kPatience);
        return listed && tapShown(target, child);
    }

    // A dish's category chip, then its tile's add button; the order holds one more line.
    [[nodiscard]] bool addDish(const QString &dish) const
    {
        const QString order = currentOrder();
        const qint64 before = liveLines(order);
        return tapTile(dish, QStringLiteral(".add")) && QTest::qWaitFor([&] { return liveLines(order) == before + 1; }, kPatience);
    }
    int menuId(const QString &dish) const
    {
        return int(number(QStringLiteral("SELECT id FROM menu WHERE name = '%1'").arg(dish)));
    }

    // The orders page's plan on its first hall; the table's tile by its id.
    QQuickItem *planTable(int tableId) const
    {
        auto *region = qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region")));
        QQuickItem *plan = shown(region, QStringLiteral("orderwidget.plan"));
        return shown(plan, QStringLiteral("ordertableview.table.") + QString::number(tableId));
    }
    // The plan's tool bar button, then the first hall's chip; either, remade before the finger came down, is
    // looked for again.
    [[nodiscard]] bool showPlan() const
    {
        auto *region = qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region")));
        if (!settledOn(QStringLiteral("orderpage"))
            || !tapFound([&] { return shown(shown(region, QStringLiteral("orderwidget.toolbar")), QStringLiteral("toolbar.button1")); }))
            return false;
        QQuickItem *plan = shown(region, QStringLiteral("orderwidget.plan"));
        QQuickItem *swipe = shown(region, QStringLiteral("orderwidget.swipe"));
        return plan && QTest::qWaitFor([&] { return plan->mapToItem(swipe, QPointF(0, 0)) == QPointF(0, 0); }, kPatience)
               && tapFound([&] { return shown(plan, QStringLiteral("ordertableview.hall0")); });
    }

    // A new order at the table, from its tile on the plan: the menu page shows the order.
    [[nodiscard]] bool newOrderAt(int tableId) const
    {
        if (!showPlan() || !tapFound([&] { return planTable(tableId); }))
            return false;
        QObject *dialog = item(QStringLiteral("ordertableview.dialog"));
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, kPatience))
            return false;
        return tap(shown(content(dialog), QStringLiteral("statusdialog.accept_button"))) && settledOn(QStringLiteral("menupage"))
               && !currentOrder().isEmpty();
    }

    // The payment page's card of a payment type ("cash", "cashless").
    // The payment page's card of a payment type ("cash", "cashless"), the list flicked to it as a finger would.
    QQuickItem *paymentCard(const QString &type) const
    {
        QQuickItem *view = shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.view"));
        const auto card = [&] {
            return shown(view, [&type](QQuickItem *candidate) { return candidate->property("type").toString() == type; });
        };
        if (!view || card())
            return card();
        auto *model = qvariant_cast<QAbstractItemModel *>(view->property("model"));
        const int typeRole = model ? model->roleNames().key("typeRole", -1) : -1;
        for (int row = 0; model && typeRole >= 0 && row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(typeRole).toString() == type)
                QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 2 /* ListView.Contain */));
        }
        return card();
    }

    // A numpad's key for a typed character: the digits, and the decimal comma.
    static QString numpadKey(QChar typed)
    {
        return typed == u',' ? QStringLiteral("numpad.keyComma") : QStringLiteral("numpad.key") + typed;
    }

    // The card chosen, then roubles typed on the numpad, kopecks after the comma (the first key
    // replaces the proposed sum).
    [[nodiscard]] bool payOnCard(const QString &type, const QString &roubles) const
    {
        QQuickItem *card = nullptr;
        if (!QTest::qWaitFor([&] { return (card = paymentCard(type)) != nullptr; }, kPatience) || !tap(card)
            || !QTest::qWaitFor([card] { return card->property("isCurrent").toBool(); }, kPatience))
            return false;
        QQuickItem *numpad = shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.numpad"));
        for (qsizetype typed = 1; typed <= roubles.size(); ++typed) {
            if (!tap(shown(numpad, numpadKey(roubles.at(typed - 1)))))
                return false;
            const qint64 expected = Money::fromText(roubles.left(typed));
            if (!QTest::qWaitFor([card, expected] { return card->property("value").toLongLong() == expected; }, kPatience))
                return false;
        }
        return true;
    }

    // "Оплатить" on the numpad; the orders page comes back once every receipt of the order is paid.
    [[nodiscard]] bool pay(const QString &order) const
    {
        QQuickItem *numpad = shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.numpad"));
        return tap(shown(numpad, QStringLiteral("numpadwidget.button_pay")))
               && QTest::qWaitFor(
                   [&] {
                       return number(QStringLiteral("SELECT is_paid FROM \"order\" WHERE uuid = '%1'").arg(order)) == 1
                              && currentPage() == QLatin1String("orderpage");
                   },
                   kPatience);
    }

    // "Оплатить" where the window may have dropped a message of another terminal (its key not here
    // yet): asked first whether to pay while out of touch, the cashier goes on.
    [[nodiscard]] bool payEvenIfAsked(const QString &order) const
    {
        QQuickItem *numpad = shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.numpad"));
        return tap(shown(numpad, QStringLiteral("numpadwidget.button_pay")))
               && QTest::qWaitFor(
                   [&] {
                       if (QQuickItem *question = shown(window()->contentItem(), [](QQuickItem *candidate) {
                               return candidate->inherits("QQuickText")
                                   && candidate->property("text").toString() == ContactWatch::noticeTitle();
                           })) {
                           QQuickItem *popup = question;
                           while (popup && !shown(popup, QStringLiteral("statusdialog.accept_button")))
                               popup = popup->parentItem();
                           if (popup)
                               (void)tap(shown(popup, QStringLiteral("statusdialog.accept_button")));
                       }
                       return number(QStringLiteral("SELECT is_paid FROM \"order\" WHERE uuid = '%1'").arg(order)) == 1
                              && currentPage() == QLatin1String("orderpage");
                   },
                   kPatience);
    }

    qint64 orderTotal(const QString &order) const
    {
        return number(QStringLiteral("SELECT COALESCE(SUM(ri.total), 0) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "WHERE r.order_uuid = '%1' AND COALESCE(ri.deleted_at, 0) = 0").arg(order));
    }

    // "Оплатить" once the page shows what the order holds, as a person reads the total first.
    [[nodiscard]] bool toPayment() const
    {
        QObject *menuPage = m_core->property("menuPage").value<QObject *>();
        const qint64 total = orderTotal(currentOrder());
        return QTest::qWaitFor([&] { return menuPage->property("totalAmount").toLongLong() == total; }, kPatience)
               && tap(shown(QStringLiteral("menupage"), QStringLiteral("menupage.payment_button"))) && settledOn(QStringLiteral("paymentpage"));
    }

    // An order card unfolded and come to rest, as a person looks at it once it has opened.
    [[nodiscard]] bool cardAtRest(QQuickItem *card) const
    {
        QQuickItem *arrow = card ? shown(card, QStringLiteral("order.arrow")) : nullptr;
        qreal height = -1;
        QElapsedTimer still;
        return arrow && QTest::qWaitFor(
                   [&] {
                       if (card->height() != height || arrow->rotation() != 180) {
                           height = card->height();
                           still.start();
                       }
                       return arrow->rotation() == 180 && still.elapsed() >= 300;
                   },
                   kPatience);
    }

    // The pictures for a person to look at. The offscreen platform's software renderer draws no
    // shader effect, so a layer drawn through one (the receipt list's rounded mask) would show
    // empty: there the effects are off while the window is grabbed, as the kit's pictures are.
    [[nodiscard]] bool grabInBothThemes(const QString &name) const
    {
        const bool software = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        const auto effects = [this](bool on) {
            QQmlExpression(qmlContext(root()), root(),
                           on ? QStringLiteral("UiSettings.isEnabledEffects = Qt.binding(() => !appCore.settingsPage.isEnabledEffects)")
                              : QStringLiteral("UiSettings.isEnabledEffects = false"))
                .evaluate();
        };
        if (software)
            effects(false);
        const bool saved = grabThemes(name);
        if (software)
            effects(true);
        return saved;
    }
    [[nodiscard]] bool grabThemes(const QString &name) const
    {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
        bool saved = true;
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            m_core->settingsPage()->setTheme(theme);
            QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
            window()->update();
            saved = QTest::qWaitFor([&frames] { return frames.count() >= 2; }, kPatience) && saved;
            if (folder.exists())
                saved = window()->grabWindow().save(folder.absoluteFilePath(name + QLatin1Char('-') + theme + QStringLiteral(".png"))) && saved;
        }
        return saved;
    }

    // The status dialog of the window accepted, when it shows.
    [[nodiscard]] bool acceptTold(const QString &name) const
    {
        QObject *dialog = item(name);
        return dialog && QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, kPatience)
               && tap(shown(content(dialog), QStringLiteral("statusdialog.accept_button")))
               && QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }, kPatience);
    }

    // The dialog made on the fly whose text starts so: its "Продолжить", and it is gone.
    [[nodiscard]] bool acceptShownDialog(const QString &text) const
    {
        QQuickItem *shownText = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    return (shownText = shown(window()->contentItem(), [&text](QQuickItem *candidate) {
                                return candidate->inherits("QQuickText") && candidate->property("text").toString().startsWith(text);
                            }));
                },
                kPatience))
            return false;
        QQuickItem *popup = shownText;
        while (popup && !shown(popup, QStringLiteral("statusdialog.accept_button")))
            popup = popup->parentItem();
        const QPointer<QQuickItem> guard(shownText);
        return popup && tap(shown(popup, QStringLiteral("statusdialog.accept_button")))
               && QTest::qWaitFor([&guard] { return !guard || !guard->isVisible(); }, kPatience);
    }

    // Taps the target again while a tap was lost (the popup still laying out): done answers at once
    // after a tap that took.
    [[nodiscard]] bool tapUntil(const std::function<QQuickItem *()> &target, const std::function<bool()> &done) const
    {
        return QTest::qWaitFor(
            [&] {
                if (done())
                    return true;
                QQuickItem *found = target();
                return found && tap(found) && done();
            },
            kPatience);
    }
    // A discount card of the ready dialog, chosen by its name.
    [[nodiscard]] bool chooseReadyDiscount(QObject *dialog, const QString &name) const
    {
        const int id = int(number(QStringLiteral("SELECT id FROM discount WHERE name = '%1' AND COALESCE(deleted_at, 0) = 0").arg(name)));
        return id != 0
               && tapUntil(
                   [&] {
                       return shown(content(dialog), [&name](QQuickItem *candidate) {
                           return candidate->objectName().startsWith(QLatin1String("discount_ready_dialog.card."))
                                  && candidate->property("name").toString() == name;
                       });
                   },
                   [&] { return dialog->property("discountId").toInt() == id; });
    }
    // Keys typed on the numpad of the discount dialog after what it shows, each seen in its field.
    [[nodiscard]] bool typeOnDiscountNumpad(QObject *dialog, const QString &keys, const QString &shownBefore = QString()) const
    {
        for (qsizetype typed = 1; typed <= keys.size(); ++typed) {
            const QString key = numpadKey(keys.at(typed - 1));
            const QString expected = shownBefore + keys.left(typed);
            if (!tapUntil([&] { return shown(content(dialog), key); },
                          [&] { return dialog->property("cash").toString() == expected; }))
                return false;
        }
        return true;
    }

    // The pre-bill printed from the window on the demo printer, which gets it as a picture; its
    // rows read from the same document (none if it was not printed).
    QStringList printedPreBill(const QString &order) const
    {
        const int jobs = m_printer.finishedCount();
        runAction(QStringLiteral("print_precheck_clicked"), {});
        if (!QTest::qWaitFor([&] { return m_printer.finishedCount() > jobs; }, kPatience))
            return {};
        Printing::PredCheckDocument bill(order, m_core->env());
        const QFuture<void> laidOut = bill.init();
        if (!QTest::qWaitFor([&laidOut] { return laidOut.isFinished(); }, kPatience))
            return {};
        return PrintedLines::of(bill);
    }

    // The header's page menu, then its page of that type.
    [[nodiscard]] bool toPage(const QString &type, const QString &page) const
    {
        if (!settledOn(QStringLiteral("orderpage")) || !tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.user_profile"))))
            return false;
        QObject *menu = item(QStringLiteral("headerwidget.page_menu"));
        QQuickItem *entry = nullptr;
        return menu && QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }, kPatience)
               && QTest::qWaitFor(
                   [&] {
                       return (entry = shown(content(menu), [&type](QQuickItem *candidate) {
                                   return candidate->property("modelData").toMap().value(QStringLiteral("type")).toString() == type;
                               }));
                   },
                   kPatience)
               && tap(entry) && settledOn(page);
    }
    [[nodiscard]] bool toShiftPage() const { return toPage(QStringLiteral("shifts"), QStringLiteral("shiftpage")); }

    // A deposit or a withdrawal typed into the finance page's form as a cashier types it, on the
    // hardware keyboard, then "Создать" and its notice accepted; the orders page again.
    [[nodiscard]] bool moveCashOnTheForm(const QString &operation, const QString &typed) const
    {
        if (!toPage(QStringLiteral("finance"), QStringLiteral("financepage"))
            || !tap(shown(QStringLiteral("financepage"), QStringLiteral("settingswidget.entry.new_shift_transaction"))))
            return false;
        QQuickItem *form = nullptr;
        if (!QTest::qWaitFor([&] { return (form = shown(QStringLiteral("financepage"), QStringLiteral("financepage.shifttransaction"))); },
                             kPatience))
            return false;
        if (operation == QLatin1String("expense")) {
            QQuickItem *box = shown(form, QStringLiteral("shifttransaction.operation"));
            if (!box)
                return false;
            box->setProperty("currentIndex", 1);
            QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1));
        }
        QQuickItem *amount = shown(form, QStringLiteral("shifttransaction.amount"));
        auto *field = amount ? amount->property("textField").value<QQuickItem *>() : nullptr;
        if (!field || !tap(field)
            || !QTest::qWaitFor([&] { return window()->activeFocusItem() && amount->isAncestorOf(window()->activeFocusItem()); }, kPatience))
            return false;
        for (const QChar character : typed)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(character), Qt::NoModifier);
        // The field shows what was typed, and the form what it will record.
        QQuickItem *preview = shown(form, QStringLiteral("shifttransaction.amountPreview"));
        const QString expected = QStringLiteral("Будет проведено: %1 %2")
                                     .arg(m_core->moneyFormatter()->formatMoney(Money::fromText(typed)), form->property("currency").toString());
        if (!QTest::qWaitFor([&] { return amount->property("text").toString() == typed; }, kPatience) || !preview
            || !QTest::qWaitFor([&] { return preview->property("text").toString() == expected; }, kPatience)
            || !tap(shown(form, QStringLiteral("statusdialog.accept_button"))))
            return false;
        const QString notice = operation == QLatin1String("expense") ? QStringLiteral("Изъятие проведено") : QStringLiteral("Внесение проведено");
        return acceptShownDialog(notice) && tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back")))
               && settledOn(QStringLiteral("orderpage"));
    }

    // The header's lock, then another user's PIN: the orders page shows for them.
    [[nodiscard]] bool signInAs(const QString &pin) const
    {
        return settledOn(QStringLiteral("orderpage")) && tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_lock")))
               && settledOn(QStringLiteral("blockpage")) && DemoPointHarness::tapPin(window(), pin, kPatience)
               && settledOn(QStringLiteral("orderpage"));
    }

    // The shown line of the receipt panel for the dish, tapped: its card opens.
    [[nodiscard]] bool openLineCard(const QString &dish) const
    {
        QObject *card = item(QStringLiteral("menupage.receipt_item_info_dialog"));
        QQuickItem *list = shown(QStringLiteral("menupage"), QStringLiteral("menupage.contentview"));
        const auto line = [&] {
            return shown(list, [&dish](QQuickItem *candidate) {
                return candidate->objectName() == QLatin1String("receiptline.title") && candidate->property("text").toString().startsWith(dish);
            });
        };
        // A tap that lands while a closing dialog still covers the list is lost: the line is tapped again.
        return card && tapUntil(line, [card] { return card->property("opened").toBool(); });
    }

    // What the flow answered as the window dispatches it ("" for done, else its failure), or
    // "no answer" after 30 s.
    QString answerOf(const QString &flow, const QJsonObject &args) const
    {
        QJSValue answers = m_engine->globalObject();
        answers.setProperty(QStringLiteral("dayAnswer"), QJSValue());
        const QJSValue callback = m_engine->evaluate(QStringLiteral(
            "(function (failure, description) { dayAnswer = failure ? String(failure) + ' ' + String(description) : ''; })"));
        QMetaObject::invokeMethod(m_core, "dispatch", Q_ARG(QString, flow), Q_ARG(QJsonObject, args), Q_ARG(QJSValue, callback));
        if (!QTest::qWaitFor([&answers] { return !answers.property(QStringLiteral("dayAnswer")).isUndefined(); }, kPatience))
            return QStringLiteral("no answer");
        return answers.property(QStringLiteral("dayAnswer")).toString();
    }

    // A cash deposit or withdrawal on the legal entity's register, as the finance page's form sends
    // it; answers what the flow answered.
    QString moveCash(const QString &type, int kopecks, int legalEntityId) const
    {
        const QJsonObject args{{QStringLiteral("type"), type},
                  {QStringLiteral("amount"), kopecks},
                  {QStringLiteral("paymentTypeId"), 1},
                  {QStringLiteral("isFiscal"), true},
                  {QStringLiteral("legalEntityId"), legalEntityId},
                  {QStringLiteral("categoryId"), int(number(QStringLiteral("SELECT MIN(id) FROM finance_category WHERE %1 = 1")
                                                               .arg(type == QLatin1String("expense") ? QStringLiteral("allow_expense")
                                                                                                    : QStringLiteral("allow_replenishment"))))},
                  {QStringLiteral("comment"), QString()}};
        return answerOf(QStringLiteral("create_shift_transaction"), args);
    }

    // The orders of the shift as a terminal holds them: uuid, paid, closed, number.
    static QString orderStatesQuery(const QString &shift)
    {
        return QStringLiteral("SELECT uuid, COALESCE(is_paid, 0), COALESCE(is_closed, 0), number FROM \"order\" "
                              "WHERE shift_uuid = '%1' AND COALESCE(deleted_at, 0) = 0 ORDER BY uuid").arg(shift);
    }
    // The paid receipts' versions: totals, live lines and live payments.
    static QStringList paidVersionsQueries()
    {
        return {QStringLiteral("SELECT uuid, total_amount, COALESCE(discount_amount, 0) FROM receipt WHERE is_paid = 1 "
                               "AND COALESCE(deleted_at, 0) = 0 ORDER BY uuid"),
                QStringLiteral("SELECT i.uuid, i.price, printf('%.3f', i.quantity), i.total FROM receipt_item i JOIN receipt r "
                               "ON r.uuid = i.receipt_uuid WHERE r.is_paid = 1 AND COALESCE(i.deleted_at, 0) = 0 ORDER BY i.uuid"),
                QStringLiteral("SELECT uuid, payment_type_id, amount FROM receipt_payment WHERE COALESCE(deleted_at, 0) = 0 "
                               "ORDER BY uuid")};
    }
    // The kopecks taken in the shift less those given back, as a terminal stored them.
    static QString takingsQuery(const QString &shift)
    {
        return QStringLiteral("SELECT COALESCE(SUM(CASE r.type WHEN 'return' THEN -p.amount ELSE p.amount END), 0) "
                              "FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid WHERE r.shift_uuid = '%1' "
                              "AND r.type IN ('full', 'return') AND r.is_paid = 1 AND COALESCE(p.deleted_at, 0) = 0 "
                              "AND COALESCE(r.deleted_at, 0) = 0").arg(shift);
    }
    static QString unsentQuery() { return QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0 AND name <> 'kkt'"); }

    // The README's second terminal, the bar's, signed in as the administrator in the window's shift.
    [[nodiscard]] bool secondTerminalIn(QByteArray *why)
    {
        m_broker = std::make_unique<TestSupport::MosquittoBroker>();
        if (!m_broker->start()) {
            *why = "the broker did not start";
            return false;
        }
        // The point's broker, under one login for every terminal: both terminals hear it with their next exchange.
        const quint16 brokerPort = m_broker->port();
        const BackofficeStandin::MqttLogin login{m_broker->user(), m_broker->password()};
        m_office.script([brokerPort, &login](BackofficeStandin *office) {
            office->setMqttSharedLogin(login);
            const QJsonObject config{{"enabled", true}, {"host", "127.0.0.1"}, {"port", brokerPort}, {"login", login.login},
                                     {"password", login.password}, {"offline_check_timeout", 5000}};
            office->store().put(QStringLiteral("config"),
                                {{"key", "mqtt-config"},
                                 {"value", QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))},
                                 {"updated_at", office->now()}},
                                office->now());
        });
        // The window asks at once rather than at its next turn.
        m_core->syncDBService()->update();
        m_second = std::make_unique<SecondTerminal>();
        const QString fingerprint = m_second->fingerprint();
        m_office.script([&fingerprint](BackofficeStandin *office) {
            office->registerTerminal(fingerprint, DemoPoint::secondTerminalUuid);
        });
        return secondStarted(true, why) && secondSignedIn(why);
    }
    [[nodiscard]] bool secondStarted(bool linked, QByteArray *why)
    {
        if (!m_second->start(DemoPointHarness::port(),
                             {QString::fromLatin1(ScaleService::demoScaleVariable), QString::fromLatin1(ScanService::demoScannerVariable)},
                             linked)) {
            *why = "the second terminal did not start";
            return false;
        }
        return true;
    }
    [[nodiscard]] bool secondSignedIn(QByteArray *why)
    {
        const auto until = [this](const std::function<bool(const QJsonObject &)> &holds) {
            return QTest::qWaitFor([&] { return holds(m_second->state()); }, kPatience);
        };
        // As its window would: the stored account's login once the core is ready, then the PIN once
        // the point's users and the open shift came with the exchange.
        if (!until([](const QJsonObject &state) { return state.value(QStringLiteral("ready")).toBool(); })) {
            *why = "the second terminal was never ready";
            return false;
        }
        const QString domain = m_second->state().value(QStringLiteral("domain")).toString();
        const QStringList signedIn = m_second->flow(QStringLiteral("auth_domain"),
                                                    {{QStringLiteral("domain"), domain.isEmpty() ? QStringLiteral("demo") : domain}});
        if (!until([this](const QJsonObject &state) {
                return state.value(QStringLiteral("users")).toInt() > 0 && state.value(QStringLiteral("shift")).toString() == m_shift;
            })) {
            *why = "the second terminal has no users or not the shift: " + signedIn.join(QLatin1Char('|')).toUtf8();
            return false;
        }
        const QStringList pin = m_second->flow(QStringLiteral("auth_pin_code"), {{QStringLiteral("code"), DemoPoint::administratorPin}});
        // Both on the point's broker.
        if (!until([](const QJsonObject &state) { return state.value(QStringLiteral("peers")).toBool(); })
            || !QTest::qWaitFor([this] { return m_core->mqttSyncDBService()->isConnected(); }, kPatience)) {
            *why = "not both on the broker; the PIN answered " + pin.join(QLatin1Char('|')).toUtf8();
            return false;
        }
        return true;
    }

    // An order the second terminal starts and sells a dish in while apart; its number once the pre-bill is out.
    int secondSells(const QString &order, const QString &dish, QString *started = nullptr)
    {
        if (started) {
            const QStringList created = m_second->flow(QStringLiteral("create_order"));
            *started = m_second->state().value(QStringLiteral("order")).toString();
            if (started->isEmpty()) {
                qWarning() << "no order started:" << created;
                return 0;
            }
        } else if (const QStringList selected = m_second->flow(QStringLiteral("select_order"), {{QStringLiteral("uuid"), order}});
                   m_second->state().value(QStringLiteral("order")).toString() != order) {
            qWarning() << "not selected:" << selected;
            return 0;
        }
        const QString held = started ? *started : order;
        const QString lines = QStringLiteral("SELECT COUNT(*) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                             "WHERE r.order_uuid = '%1' AND COALESCE(i.deleted_at, 0) = 0").arg(held);
        const qint64 before = m_second->read(lines).value(0).value(0).toLongLong();
        const QStringList added = m_second->flow(QStringLiteral("create_receipt_item"), {{QStringLiteral("id"), menuId(dish)}, {QStringLiteral("qty"), 1}});
        if (!QTest::qWaitFor([&] { return m_second->read(lines).value(0).value(0).toLongLong() == before + 1; }, kPatience)) {
            qWarning() << "no line added:" << added;
            return 0;
        }
        const int jobs = m_printer.finishedCount();
        const QStringList billed = m_second->flow(QStringLiteral("print_precheck"));
        const QString printedQuery = QStringLiteral("SELECT number FROM \"order\" WHERE uuid = '%1' AND is_printed_predcheck = 1").arg(held);
        if (!billed.isEmpty() || !QTest::qWaitFor([&] { return m_printer.finishedCount() > jobs; }, kPatience)
            || m_second->read(printedQuery).isEmpty()) {
            qWarning() << "no pre-bill:" << billed;
            return 0;
        }
        return m_second->read(printedQuery).value(0).value(0).toInt();
    }

    // The second terminal pays the order it holds in cash, its whole unpaid sum.
    QStringList secondPays(const QString &order)
    {
        const QStringList selected = m_second->flow(QStringLiteral("select_order"), {{QStringLiteral("uuid"), order}});
        if (m_second->state().value(QStringLiteral("order")).toString() != order)
            return QStringList{QStringLiteral("not selected")} + selected;
        const qint64 total = m_second->read(QStringLiteral("SELECT COALESCE(SUM(i.total), 0) FROM receipt_item i JOIN receipt r "
                                                           "ON r.uuid = i.receipt_uuid WHERE r.order_uuid = '%1' AND COALESCE(r.is_paid, 0) = 0 "
                                                           "AND COALESCE(r.deleted_at, 0) = 0 AND COALESCE(i.deleted_at, 0) = 0").arg(order))
                                .value(0).value(0).toLongLong();
        const QJsonObject cash{{QStringLiteral("typeId"), 1}, {QStringLiteral("type"), QStringLiteral("cash")},
                               {QStringLiteral("enableFiskal"), true}, {QStringLiteral("value"), total}};
        return m_second->flow(QStringLiteral("create_payment_flow"),
                              {{QStringLiteral("payment"), QJsonArray{cash}}, {QStringLiteral("receiptUuid"), QString()},
                               {QStringLiteral("bonusCount"), 0}, {QStringLiteral("change"), 0}, {QStringLiteral("type"), true},
                               {QStringLiteral("phone"), QString()}, {QStringLiteral("email"), QString()}});
    }

    // The second terminal pays the order in cash, and both meet once the exchange carried it.
    [[nodiscard]] bool secondPaidAndMet(const QString &order)
    {
        if (const QStringList paid = secondPays(order); !paid.isEmpty()) {
            qWarning() << "not paid there:" << paid << m_second->logTail();
            return false;
        }
        return meet(order);
    }

    // The window pre-bills the order it shows: the number the guest holds.
    int windowPreBills(const QString &order) const
    {
        const QStringList bill = printedPreBill(order);
        const QString printedQuery = QStringLiteral("SELECT number FROM \"order\" WHERE uuid = '%1' AND is_printed_predcheck = 1").arg(order);
        return bill.isEmpty() || read(printedQuery).isEmpty() ? 0 : read(printedQuery).value(0).value(0).toInt();
    }

    // The order opened from its table's dialog and paid in cash on the window.
    [[nodiscard]] bool payAtTheTable(const QString &order, const QString &roubles) const
    {
        QObject *dialog = item(QStringLiteral("ordertableview.dialog"));
        return settledOn(QStringLiteral("orderpage")) && showPlan() && tapFound([&] { return planTable(m_tableId); }) && dialog
               && QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, kPatience)
               && tapUntil([&] { return shown(content(dialog), [&](QQuickItem *c) { return c->property("orderUuid").toString() == order; }); },
                           [&] { return currentOrder() == order; })
               && settledOn(QStringLiteral("menupage")) && toPayment() && payOnCard(QStringLiteral("cash"), roubles) && pay(order);
    }

    // Both terminals meet until nothing waits on either and they hold the shift's orders alike.
    [[nodiscard]] bool meet(const QString &ownOrder)
    {
        const QString states = orderStatesQuery(m_shift);
        // The second terminal asks the back office at once rather than at its next turn.
        m_second->ask({{QStringLiteral("exchange"), true}});
        const bool met = QTest::qWaitFor(
            [&] {
                return number(unsentQuery()) == 0 && m_second->read(unsentQuery()).value(0).value(0).toInt() == 0
                       && number(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE uuid = '%1'").arg(ownOrder)) == 1
                       && read(states) == m_second->read(states);
            },
            60000);
        if (!met)
            qWarning() << "not met: window" << number(unsentQuery()) << "unsent, second"
                       << m_second->read(unsentQuery()).value(0).value(0).toInt() << "unsent";
        return met;
    }

    // Every order in one state on both terminals and at the back office, every paid receipt in one
    // version, the paid receipts and live payments alike everywhere, and each terminal's shift page
    // and X report its stored takings, the same on both.
    void pointIsWhole()
    {
        const QList<QVariantList> here = read(orderStatesQuery(m_shift));
        QCOMPARE(m_second->read(orderStatesQuery(m_shift)), here);
        for (const QString &query : paidVersionsQueries())
            QCOMPARE(m_second->read(query), read(query));
        QStringList office;
        QStringList terminal;
        m_office.script([&](BackofficeStandin *backOffice) {
            for (const QVariantList &state : here) {
                const QJsonObject row = backOffice->store().row(QStringLiteral("order"), QStringLiteral("uuid:") + state.at(0).toString()).value_or(QJsonObject());
                office << QStringLiteral("%1|%2|%3|%4").arg(state.at(0).toString()).arg(row.value(QStringLiteral("is_paid")).toVariant().toInt())
                              .arg(row.value(QStringLiteral("is_closed")).toVariant().toInt()).arg(row.value(QStringLiteral("number")).toVariant().toInt());
            }
        });
        for (const QVariantList &state : here)
            terminal << QStringLiteral("%1|%2|%3|%4").arg(state.at(0).toString()).arg(state.at(1).toInt()).arg(state.at(2).toInt()).arg(state.at(3).toInt());
        QVERIFY2(office == terminal, qPrintable(office.join(QLatin1Char('\n')) + QStringLiteral("\n--\n") + terminal.join(QLatin1Char('\n'))));
        // The back office holds the paid receipts and the live payments as both terminals do.
        const QList<QVariantList> receipts = read(QStringLiteral("SELECT uuid, total_amount FROM receipt WHERE is_paid = 1 "
                                                                 "AND COALESCE(deleted_at, 0) = 0 ORDER BY uuid"));
        const QList<QVariantList> payments = read(QStringLiteral("SELECT uuid, amount FROM receipt_payment "
                                                                 "WHERE COALESCE(deleted_at, 0) = 0 ORDER BY uuid"));
        QList<QVariantList> receiptsThere;
        QList<QVariantList> paymentsThere;
        m_office.script([&](BackofficeStandin *backOffice) {
            for (const QVariantList &receipt : receipts) {
                const QJsonObject row = backOffice->store().row(QStringLiteral("receipt"), QStringLiteral("uuid:") + receipt.at(0).toString())
                                            .value_or(QJsonObject());
                if (row.value(QStringLiteral("is_paid")).toVariant().toInt() == 1)
                    receiptsThere << QVariantList{receipt.at(0), row.value(QStringLiteral("total_amount")).toVariant().toLongLong()};
            }
            for (const QJsonValue &value : backOffice->store().rows(QStringLiteral("receipt_payment"))) {
                const QJsonObject row = value.toObject();
                if (row.value(QStringLiteral("deleted_at")).toInteger() == 0)
                    paymentsThere << QVariantList{row.value(QStringLiteral("uuid")).toString(), row.value(QStringLiteral("amount")).toInteger()};
            }
        });
        std::sort(paymentsThere.begin(), paymentsThere.end(),
                  [](const QVariantList &a, const QVariantList &b) { return a.at(0).toString() < b.at(0).toString(); });
        QCOMPARE(receiptsThere, receipts);
        QCOMPARE(paymentsThere, payments);
        // Each terminal's shift page and X report show its stored takings, the same on both.
        const qint64 takings = number(takingsQuery(m_shift));
        QCOMPARE(m_second->read(takingsQuery(m_shift)).value(0).value(0).toLongLong(), takings);
        QCOMPARE(money(TwoTerminalPoint::shiftPageRevenue(m_core->env(), m_shift)), money(takings));
        Printing::XReportDocument report(m_shift, m_core->env());
        const QFuture<void> gathered = report.init();
        QTRY_VERIFY_WITH_TIMEOUT(gathered.isFinished(), kPatience);
        QCOMPARE(tableSum(PrintedLines::of(report), QStringLiteral("ИТОГО ВЫРУЧКА")), money(takings));
        const QJsonObject there = m_second->ask({{QStringLiteral("figures"), m_shift}});
        QCOMPARE(money(there.value(QStringLiteral("page")).toInteger(-1)), money(takings));
        QCOMPARE(there.value(QStringLiteral("report")).toString(), money(takings));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        m_keptAside = std::make_unique<KeptAsideWatch>();
        // The demo printer prints on the printer stand-in, the demo scale is a CAS-M on a pty.
        QVERIFY(m_printer.listen());
        qputenv(Printing::PrintService::demoPrinterVariable, QByteArray("127.0.0.1:") + QByteArray::number(m_printer.port()));
        QVERIFY(m_scale.isValid());
        m_scale.setWeight(0.350);
        m_scale.startStreaming(200);
        qputenv(ScaleService::demoScaleVariable, m_scale.portPath().toUtf8());
        // Cards are charged on the Sber stand-in, which both legal entities reach.
        m_sber.setResponder(m_ledger.sber());
        QVERIFY(m_sber.listen());
        // Marked goods are checked at the marking stand-ins, their codes scanned on a serial scanner.
        QVERIFY(m_markingOperator.listen(2));
        QVERIFY(m_markingModule.listen());
        for (const char *address : {"ZT4_MARKING_PRODUCTION_URL", "ZT4_MARKING_SANDBOX_URL"})
            qputenv(address, m_markingOperator.baseUrl().toUtf8());
        qputenv(DemoMarking::apiKeyVariable, kMarkingApiKey);
        qputenv(DemoMarking::modulePortVariable, QByteArray::number(m_markingModule.port()));
        QVERIFY(m_scanner.isValid());
        qputenv(ScanService::demoScannerVariable, m_scanner.portPath().toUtf8());
        QVERIFY(m_office.start(DemoPointHarness::port(), false, true));
        const int sberPort = m_sber.port();
        m_office.script([sberPort](BackofficeStandin *office) {
            DemoPoint::seedCardTerminals(office->store(), office->now(), sberPort);
        });

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(window());
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window(), kPatience));
        QVERIFY(DemoPointHarness::atPinPage(root(), m_core));
    }

    void init()
    {
        if (m_broken)
            QSKIP("an earlier hour of the day failed");
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            m_broken = true;
    }

    void cleanupTestCase()
    {
        m_second.reset();
        DemoPointHarness::tearDown(m_engine, m_core, m_office);
        m_keptAside.reset();
        qunsetenv(Printing::PrintService::demoPrinterVariable);
        qunsetenv(ScaleService::demoScaleVariable);
        for (const char *variable : {"ZT4_MARKING_PRODUCTION_URL", "ZT4_MARKING_SANDBOX_URL", DemoMarking::apiKeyVariable,
                                     DemoMarking::modulePortVariable, ScanService::demoScannerVariable})
            qunsetenv(variable);
    }

    // Morning: the administrator opens the general shift with the cash offered for every legal
    // entity; the demo printer is there with the kitchen and the bar ticked.
    void morning()
    {
        QVERIFY(DemoPointHarness::openShiftAsAdministrator(root(), m_core));
        const QList<QVariantList> shift = read(QStringLiteral(
            "SELECT uuid, is_fiscal FROM shift WHERE type = 'general' AND COALESCE(closed_at, 0) = 0"));
        QCOMPARE(shift.size(), 1);
        m_shift = shift.at(0).at(0).toString();
        QCOMPARE(shift.at(0).at(1).toInt(), 1);
        // Each legal entity's register opened its shift with its drawer's count.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT legal_entity_id) FROM shift_amount WHERE shift_uuid = '%1' "
                                       "AND type = 'created' AND legal_entity_id IS NOT NULL").arg(m_shift)),
                 number(QStringLiteral("SELECT COUNT(*) FROM legal_entity WHERE COALESCE(deleted_at, 0) = 0")));

        // The kitchen tickets are read as text from the stand-in: the demo printer prints text.
        Printing::PrintFactory *printers = m_core->printService()->factory();
        QTRY_COMPARE_WITH_TIMEOUT(printers->rowCount(), 1, kPatience);
        const QJsonArray departments = printers->index(0, 0).data(Printing::PrintFactory::JsonDataRole).toJsonObject()
                                           .value(QStringLiteral("dapartment_ids")).toArray();
        QCOMPARE(departments.size(), 2);
        QJsonObject settings = Printing::PrintService::demoPrinterSettings(
            QStringLiteral("127.0.0.1:") + QString::number(m_printer.port()),
            {departments.at(0).toInt(), departments.at(1).toInt()});
        settings.insert(QStringLiteral("uuid"), printers->index(0, 0).data(Printing::PrintFactory::UuidRole).toString());
        settings.insert(QStringLiteral("type_print"), QStringLiteral("text"));
        QFuture<Printing::IPrinterDevice *> replaced = printers->upsert(settings);
        QTRY_VERIFY_WITH_TIMEOUT(replaced.isFinished(), kPatience);
        try {
            QVERIFY(replaced.result());
        } catch (const AppException &e) {
            QFAIL(qPrintable(e.message()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(printers->index(0, 0).data(Printing::PrintFactory::JsonDataRole).toJsonObject()
                                      .value(QStringLiteral("type_print")).toString(),
                                  QStringLiteral("text"), kPatience);
    }

    // The waiter comes in and opens her personal shift within the general one from the shift page;
    // then the administrator takes the terminal back.
    void personalShift()
    {
        QVERIFY2(signInAs(DemoPoint::waiterPin), told().constData());
        const int waiter = m_core->env()->user.value().id;
        QVERIFY2(toShiftPage(), told().constData());
        QQuickItem *button = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((button = shown(QStringLiteral("shiftpage"), QStringLiteral("personalshiftwidget.button")))
                                      && button->property("text").toString() == QStringLiteral("Открыть личную смену"),
                                  told().constData(), kPatience);
        QVERIFY(tap(button));
        QVERIFY2(acceptShownDialog(QStringLiteral("Личная смена открыта")), told().constData());
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        const QString opened = QStringLiteral("SELECT uuid, parent_uuid FROM shift WHERE type = 'personal' AND COALESCE(closed_at, 0) = 0 "
                                              "AND user_id = %1").arg(waiter);
        QTRY_COMPARE_WITH_TIMEOUT(read(opened).size(), 1, kPatience);
        const QList<QVariantList> personal = read(opened);
        QCOMPARE(personal.at(0).at(1).toString(), m_shift);
        m_personalShift = personal.at(0).at(0).toString();
        QVERIFY2(signInAs(DemoPoint::administratorPin), told().constData());
    }

    // Lunch at a table: soups, a drink, a dish whose quantity is lowered; the order goes to the
    // kitchen and the bar, and a line the kitchen has is removed with a cause.
    void lunchAtATable()
    {
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QVERIFY(showPlan());
        QQuickItem *free = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((free = shown(qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region"))),
                                               [](QQuickItem *candidate) {
                                                   return candidate->objectName().startsWith(QLatin1String("ordertableview.table."))
                                                          && candidate->property("status").toString() == QLatin1String("free");
                                               })),
                                 kPatience);
        m_tableId = free->property("tableId").toInt();
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-plan")));
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        m_firstOrder = currentOrder();
        QCOMPARE(number(QStringLiteral("SELECT table_id FROM \"order\" WHERE uuid = '%1'").arg(m_firstOrder)), m_tableId);

        QVERIFY2(addDish(QStringLiteral("Борщ")), told().constData());
        runAction(QStringLiteral("increase_menu_clicked"), {{QStringLiteral("menu_id"), menuId(QStringLiteral("Борщ"))}, {QStringLiteral("qty"), 2}});
        QTRY_COMPARE_WITH_TIMEOUT(units(m_firstOrder, QStringLiteral("Борщ")), 2, kPatience);
        QVERIFY2(addDish(QStringLiteral("Морс клюквенный")), told().constData());
        // Three cutlets, one too many: "−" takes one back.
        QVERIFY2(addDish(QStringLiteral("Котлета по-киевски")), told().constData());
        runAction(QStringLiteral("increase_menu_clicked"), {{QStringLiteral("menu_id"), menuId(QStringLiteral("Котлета по-киевски"))}, {QStringLiteral("qty"), 3}});
        QTRY_COMPARE_WITH_TIMEOUT(units(m_firstOrder, QStringLiteral("Котлета по-киевски")), 3, kPatience);
        QVERIFY2(tapTile(QStringLiteral("Котлета по-киевски"), QStringLiteral(".quantity"), QStringLiteral("ztspinbox.minus")), told().constData());
        QTRY_COMPARE_WITH_TIMEOUT(units(m_firstOrder, QStringLiteral("Котлета по-киевски")), 2, kPatience);
        // The panel lists the lines the order holds, the cutlets as one line of two.
        QQuickItem *lines = shown(QStringLiteral("menupage"), QStringLiteral("menupage.contentview"));
        QVERIFY(lines);
        QTRY_COMPARE_WITH_TIMEOUT(lines->property("count").toInt(), 3, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(shown(lines, [](QQuickItem *candidate) {
                                     return candidate->property("name").toString() == QStringLiteral("Котлета по-киевски")
                                            && candidate->property("quantity").toDouble() == 2;
                                 }),
                                 kPatience);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-menu")));

        // To the kitchen and the bar: one ticket each on the demo printer.
        dispatch(QStringLiteral("change_receipt_item_in_work"), {});
        QTRY_VERIFY2_WITH_TIMEOUT(printed(QStringLiteral("ЗАКАЗ  \"КУХНЯ\"")) && printed(QStringLiteral("ЗАКАЗ  \"БАР\"")),
                                  qPrintable(printedJobs().join(QStringLiteral("\n----\n"))), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                                        "WHERE r.order_uuid = '%1' AND ri.in_work = 1 AND COALESCE(ri.deleted_at, 0) = 0")
                                                     .arg(m_firstOrder)),
                                  liveLines(m_firstOrder), kPatience);

        // The guest does not want the cutlets after all: the kitchen has them, so a cause is asked.
        const QList<QVariantList> cutlets = read(QStringLiteral(
            "SELECT ri.uuid FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid JOIN menu m ON m.id = ri.menu_id "
            "WHERE r.order_uuid = '%1' AND m.name = 'Котлета по-киевски' AND COALESCE(ri.deleted_at, 0) = 0").arg(m_firstOrder));
        QVERIFY(!cutlets.isEmpty());
        runAction(QStringLiteral("down_receipt_item_clicked"), {{QStringLiteral("uuid"), cutlets.at(0).at(0).toString()},
                                                                 {QStringLiteral("qty"), 0},
                                                                 {QStringLiteral("is_bulk"), cutlets.size() > 1},
                                                                 {QStringLiteral("cause"), QString()}});
        QObject *causes = item(QStringLiteral("menupage.cause_dialog"));
        QVERIFY(causes);
        QTRY_VERIFY2_WITH_TIMEOUT(causes->property("opened").toBool(), told().constData(), kPatience);
        QQuickItem *refused = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((refused = shown(content(causes), [](QQuickItem *candidate) {
                                      return candidate->property("text").toString() == QStringLiteral("Отказ клиента");
                                  })),
                                 kPatience);
        QVERIFY(tap(refused));
        QTRY_COMPARE_WITH_TIMEOUT(units(m_firstOrder, QStringLiteral("Котлета по-киевски")), 0, kPatience);
        // Both units the kitchen had keep the cause; the one taken back before it none.
        QCOMPARE(read(QStringLiteral("SELECT ri.deleted_reason, COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "JOIN menu m ON m.id = ri.menu_id WHERE r.order_uuid = '%1' AND m.name = 'Котлета по-киевски' "
                                     "GROUP BY ri.deleted_reason ORDER BY ri.deleted_reason").arg(m_firstOrder)),
                 (QList<QVariantList>{{QString(), 1}, {QStringLiteral("client_cancel"), 2}}));
        QTRY_VERIFY_WITH_TIMEOUT(!causes->property("visible").toBool(), kPatience);
        // The kitchen is told on the next "Отправить в работу": a cancellation ticket of the two.
        QQuickItem *inWork = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((inWork = shown(shown(QStringLiteral("menupage"), QStringLiteral("menupage.order_item_widget.in_work")),
                                                  [](QQuickItem *candidate) {
                                                      return candidate->property("text").toString() == QStringLiteral("Отправить в работу");
                                                  })),
                                  told().constData(), kPatience);
        QVERIFY(tap(inWork));
        // (The ticket's dishes are a table, which the printer gets as a picture.)
        QTRY_VERIFY2_WITH_TIMEOUT(printed(QStringLiteral("Отмена блюда  \"КУХНЯ\"")), qPrintable(printedJobs().join(QStringLiteral("\n----\n"))),
                                  kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                                        "WHERE r.order_uuid = '%1' AND ri.in_work = 1 AND ri.deleted_reason = 'client_cancel'")
                                             .arg(m_firstOrder)),
                                  2, kPatience);

        // While the order is open its table is busy on the plan.
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QVERIFY(showPlan());
        QTRY_VERIFY_WITH_TIMEOUT(planTable(m_tableId) && planTable(m_tableId)->property("status").toString() != QLatin1String("free"),
                                 kPatience);
    }

    // The lunch is paid in cash with change: food on the restaurant's register, the drink on the bar's.
    void lunchPaidInCash()
    {
        QQuickItem *table = planTable(m_tableId);
        QVERIFY(tap(table));
        QObject *dialog = item(QStringLiteral("ordertableview.dialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kPatience);
        // The table's order is listed in its dialog and opens the menu page.
        QQuickItem *listed = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((listed = shown(content(dialog), [this](QQuickItem *candidate) {
                                      return candidate->property("orderUuid").toString() == m_firstOrder;
                                  })),
                                 kPatience);
        QVERIFY(tap(listed));
        QVERIFY2(settledOn(QStringLiteral("menupage")), told().constData());
        QTRY_COMPARE_WITH_TIMEOUT(currentOrder(), m_firstOrder, kPatience);

        const qint64 total = orderTotal(m_firstOrder);
        QCOMPARE(total, 2 * 32000 + 15000);
        QVERIFY2(toPayment(), told().constData());
        QObject *paymentPage = m_core->property("paymentPage").value<QObject *>();
        auto *types = qvariant_cast<QAbstractItemModel *>(paymentPage->property("paymentTypeViewModel"));
        QTRY_COMPARE_WITH_TIMEOUT(types->property("totalAmount").toLongLong(), total, kPatience);
        QVERIFY(payOnCard(QStringLiteral("cash"), QStringLiteral("1000")));
        QCOMPARE(types->property("extraAmount").toLongLong(), 100000 - total);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-payment")));
        QVERIFY2(pay(m_firstOrder), told().constData());

        // Two receipts, one per legal entity, each paid its own sum and registered once.
        const QList<QVariantList> receipts = read(QStringLiteral(
            "SELECT r.legal_entity_id, r.is_paid, (SELECT SUM(amount) FROM receipt_payment p WHERE p.receipt_uuid = r.uuid "
            "AND COALESCE(p.deleted_at, 0) = 0), (SELECT COUNT(*) FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid), "
            "(SELECT SUM(ri.total) FROM receipt_item ri WHERE ri.receipt_uuid = r.uuid AND COALESCE(ri.deleted_at, 0) = 0) "
            "FROM receipt r WHERE r.order_uuid = '%1' AND r.type = 'full' AND COALESCE(r.deleted_at, 0) = 0 ORDER BY r.legal_entity_id")
                                                      .arg(m_firstOrder));
        QCOMPARE(receipts.size(), 2);
        for (const QVariantList &receipt : receipts) {
            QCOMPARE(receipt.at(1).toInt(), 1);
            QCOMPARE(receipt.at(2).toLongLong(), receipt.at(4).toLongLong());
            QCOMPARE(receipt.at(3).toInt(), 1);
        }
        QCOMPARE(receipts.at(1).at(0).toInt(), DemoPoint::barLegalEntityId);
        // The paid order leaves its table free.
        QVERIFY(showPlan());
        QTRY_COMPARE_WITH_TIMEOUT(planTable(m_tableId)->property("status").toString(), QStringLiteral("free"), kPatience);
    }

    // A steak paid by card on the Sber stand-in.
    void dinnerPaidByCard()
    {
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString order = currentOrder();
        QVERIFY2(addDish(QStringLiteral("Стейк из говядины")), told().constData());
        QVERIFY2(toPayment(), told().constData());
        QVERIFY(payOnCard(QStringLiteral("cashless"), QStringLiteral("890")));
        QVERIFY2(pay(order), told().constData());
        QCOMPARE(m_ledger.lines(), QStringList{QStringLiteral("charge 89000")});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal f JOIN receipt r ON r.uuid = f.receipt_uuid "
                                       "WHERE r.order_uuid = '%1'").arg(order)),
                 1);
    }

    // Soup and a salad paid partly in cash and the rest by card (receipts of both legal entities
    // are paid together in cash only).
    void afternoonCashAndCard()
    {
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString order = currentOrder();
        QVERIFY2(addDish(QStringLiteral("Солянка")), told().constData());
        QVERIFY2(addDish(QStringLiteral("Оливье")), told().constData());
        const qint64 total = orderTotal(order);
        QCOMPARE(total, 35000 + 29000);
        QVERIFY2(toPayment(), told().constData());
        QVERIFY(payOnCard(QStringLiteral("cash"), QStringLiteral("100")));
        // The card proposes what is left.
        QVERIFY(payOnCard(QStringLiteral("cashless"), QString()));
        QTRY_COMPARE_WITH_TIMEOUT(paymentCard(QStringLiteral("cashless"))->property("value").toLongLong(), total - 10000, kPatience);
        QVERIFY2(pay(order), told().constData());
        m_cashAndCardOrder = order;
        QCOMPARE(m_ledger.charged(), 89000 + total - 10000);
        const QString paidBy = QStringLiteral("SELECT COALESCE(SUM(p.amount), 0) FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
                                              "WHERE r.order_uuid = '%1' AND p.payment_type_id = %2 AND COALESCE(p.deleted_at, 0) = 0");
        QCOMPARE(number(paidBy.arg(order).arg(1)), 10000);
        QCOMPARE(number(paidBy.arg(order).arg(2)), total - 10000);
    }

    // The guest of the afternoon brings the soup and the salad back: the whole receipt is returned
    // from the order's card, each payment gives back its own part, the card's on the Sber stand-in.
    void returnOfASale()
    {
        const QString order = m_cashAndCardOrder;
        QVERIFY(!order.isEmpty());
        const qint64 refunded = m_ledger.refunded();
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QQuickItem *card = DemoPointHarness::unfoldedOrderCard(
            window(), qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region"))), order, kPatience);
        QVERIFY2(card, told().constData());
        QTRY_VERIFY_WITH_TIMEOUT(shown(card, QStringLiteral("delegate.return_button")), kPatience);
        QVERIFY(tap(shown(card, QStringLiteral("delegate.return_button"))));
        QVERIFY2(settledOn(QStringLiteral("returnorderpage")), told().constData());

        // Every line ticked: the whole receipt to return.
        QObject *returns = m_core->property("returnOrderPage").value<QObject *>();
        QVERIFY(returns);
        QVERIFY(tapUntil([&] { return shown(QStringLiteral("returnorderpage"), QStringLiteral("returnorderinfowidget.all")); },
                         [returns] { return returns->property("isFullChecked").toBool(); }));
        QTRY_COMPARE_WITH_TIMEOUT(returns->property("receiptAmount").toLongLong(), orderTotal(order), kPatience);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-return")));
        const int jobs = m_printer.finishedCount();
        QVERIFY(tap(shown(shown(QStringLiteral("returnorderpage"), QStringLiteral("returnorderpage.numpad")),
                          QStringLiteral("numpadwidget.button_pay"))));
        const QString returnedBy = QStringLiteral(
            "SELECT COALESCE(SUM(p.amount), 0) FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
            "JOIN payment_type t ON t.id = p.payment_type_id WHERE r.order_uuid = '%1' AND r.type = 'return' AND r.is_paid = 1 "
            "AND t.type = '%2' AND COALESCE(p.deleted_at, 0) = 0");
        QTRY_VERIFY2_WITH_TIMEOUT(number(returnedBy.arg(order, QStringLiteral("cash"))) > 0, told().constData(), kPatience);
        QTRY_VERIFY2_WITH_TIMEOUT(settledOn(QStringLiteral("orderpage")), told().constData(), kPatience);

        // The return gives back what each payment paid: 100,00 in cash, the rest to the card.
        QCOMPARE(number(returnedBy.arg(order, QStringLiteral("cash"))), 10000);
        QCOMPARE(number(returnedBy.arg(order, QStringLiteral("cashless"))), 35000 + 29000 - 10000);
        QCOMPARE(m_ledger.refunded(), refunded + 35000 + 29000 - 10000);
        QCOMPARE(m_ledger.lines().constLast(), QStringLiteral("refund %1").arg(35000 + 29000 - 10000));
        QCOMPARE(number(QStringLiteral("SELECT COALESCE(SUM(f.kkt_total), 0) FROM receipt_fiscal f JOIN receipt r ON r.uuid = f.receipt_uuid "
                                       "WHERE r.order_uuid = '%1' AND r.type = 'return'").arg(order)),
                 35000 + 29000);
        // The terminal's slip of the refund is printed.
        QTRY_VERIFY2_WITH_TIMEOUT(m_printer.finishedCount() > jobs && printed(QStringLiteral("ВОЗВРАТ")),
                                  qPrintable(printedJobs().join(QStringLiteral("\n----\n"))), kPatience);
    }

    // A borscht and a steak for a guest of the house: the ready 10 % discount on the order, then the
    // pre-bill, whose totals are the stored lines' own; paid in cash.
    void guestOfTheHouse()
    {
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString order = currentOrder();
        QVERIFY2(addDish(QStringLiteral("Борщ")), told().constData());
        QVERIFY2(addDish(QStringLiteral("Стейк из говядины")), told().constData());
        QCOMPARE(orderTotal(order), 32000 + 89000);

        const QList<QVariantList> guest = read(QStringLiteral("SELECT id, percent FROM discount WHERE name = 'Гость заведения' AND COALESCE(deleted_at, 0) = 0"));
        QCOMPARE(guest.size(), 1);
        QCOMPARE(guest.at(0).at(1).toInt(), 1000);
        QObject *dialog = item(QStringLiteral("menupage.discount_ready_dialog"));
        QVERIFY(dialog);
        // The dialog starts from the total the page shows, as a person reads it first.
        QTRY_COMPARE_WITH_TIMEOUT(m_core->property("menuPage").value<QObject *>()->property("totalAmount").toLongLong(), 32000 + 89000,
                                  kPatience);
        runAction(QStringLiteral("ready_discount_receipt_clicked"), {});
        QTRY_VERIFY2_WITH_TIMEOUT(dialog->property("opened").toBool(), told().constData(), kPatience);
        QVERIFY(chooseReadyDiscount(dialog, QStringLiteral("Гость заведения")));
        QQuickItem *result = shown(content(dialog), QStringLiteral("discount_ready_dialog.result"));
        QVERIFY(result);
        QTRY_COMPARE_WITH_TIMEOUT(digitsOf(result->property("text").toString()), money(121000 - 12100), kPatience);
        QVERIFY(tap(shown(window()->contentItem(), QStringLiteral("discount_ready_dialog.apply"))));
        QTRY_VERIFY2_WITH_TIMEOUT(!dialog->property("visible").toBool(), told().constData(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(orderTotal(order), 121000 - 12100, kPatience);

        // What the pre-bill must read, from the stored lines: a raised price counts as price.
        const QList<QVariantList> sums = read(QStringLiteral(
            "SELECT SUM(ri.total + MAX(COALESCE(ri.discount_amount, 0), 0) + COALESCE(ri.discount_receipt, 0)), "
            "SUM(MAX(COALESCE(ri.discount_amount, 0), 0) + COALESCE(ri.discount_receipt, 0)), SUM(ri.total) "
            "FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
            "WHERE r.order_uuid = '%1' AND COALESCE(ri.deleted_at, 0) = 0").arg(order));
        QCOMPARE(sums.size(), 1);
        const qint64 withoutDiscount = sums.at(0).at(0).toLongLong();
        const qint64 discount = sums.at(0).at(1).toLongLong();
        const qint64 toPay = sums.at(0).at(2).toLongLong();
        QCOMPARE(withoutDiscount - discount, toPay);
        QCOMPARE(discount, 12100);

        const QStringList rows = printedPreBill(order);
        QVERIFY2(!rows.isEmpty(), told().constData());
        QCOMPARE(tableSum(rows, QStringLiteral("Итого без скидки:")), money(withoutDiscount));
        QCOMPARE(tableSum(rows, QStringLiteral("Скидка:")), money(discount));
        QCOMPARE(tableSum(rows, QStringLiteral("К оплате:")), money(toPay));
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT is_printed_predcheck FROM \"order\" WHERE uuid = '%1'").arg(order)), 1,
                                  kPatience);

        QVERIFY2(toPayment(), told().constData());
        // Tendered with kopecks after the comma.
        QVERIFY(payOnCard(QStringLiteral("cash"), QStringLiteral("1100,50")));
        QVERIFY2(pay(order), told().constData());
        QCOMPARE(number(QStringLiteral("SELECT COALESCE(SUM(p.amount), 0) FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
                                       "WHERE r.order_uuid = '%1' AND COALESCE(p.deleted_at, 0) = 0").arg(order)),
                 toPay);
    }

    // The chef's compliment off a salad, and a free 15 % off two steaks folded into one line.
    void discountsOnLines()
    {
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString order = currentOrder();
        QVERIFY2(addDish(QStringLiteral("Оливье")), told().constData());
        QVERIFY2(addDish(QStringLiteral("Стейк из говядины")), told().constData());
        runAction(QStringLiteral("increase_menu_clicked"), {{QStringLiteral("menu_id"), menuId(QStringLiteral("Стейк из говядины"))}, {QStringLiteral("qty"), 2}});
        QTRY_COMPARE_WITH_TIMEOUT(units(order, QStringLiteral("Стейк из говядины")), 2, kPatience);
        const auto lineUuids = [&](const QString &dish) {
            QStringList uuids;
            for (const QVariantList &row : read(QStringLiteral(
                     "SELECT ri.uuid FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid JOIN menu m ON m.id = ri.menu_id "
                     "WHERE r.order_uuid = '%1' AND m.name = '%2' AND COALESCE(ri.deleted_at, 0) = 0 ORDER BY ri.uuid").arg(order, dish)))
                uuids << row.at(0).toString();
            return uuids;
        };
        const auto stored = [&](const QString &dish) {
            return read(QStringLiteral("SELECT COALESCE(ri.discount_amount, 0), ri.total FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                       "JOIN menu m ON m.id = ri.menu_id WHERE r.order_uuid = '%1' AND m.name = '%2' "
                                       "AND COALESCE(ri.deleted_at, 0) = 0").arg(order, dish));
        };

        // "Комплимент от шефа": 100,00 off the salad's line.
        QObject *ready = item(QStringLiteral("menupage.discount_ready_dialog"));
        runAction(QStringLiteral("ready_discount_item_clicked"), {{QStringLiteral("receipt_item_uuid"), lineUuids(QStringLiteral("Оливье")).value(0)}});
        QTRY_VERIFY2_WITH_TIMEOUT(ready->property("opened").toBool(), told().constData(), kPatience);
        QVERIFY(chooseReadyDiscount(ready, QStringLiteral("Комплимент от шефа")));
        QTRY_COMPARE_WITH_TIMEOUT(digitsOf(shown(content(ready), QStringLiteral("discount_ready_dialog.result"))->property("text").toString()),
                                  money(29000 - 10000), kPatience);
        QVERIFY(tap(shown(window()->contentItem(), QStringLiteral("discount_ready_dialog.apply"))));
        QTRY_VERIFY2_WITH_TIMEOUT(!ready->property("visible").toBool(), told().constData(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("Оливье")), (QList<QVariantList>{{10000, 19000}}), kPatience);

        // A free 15 % on "Стейк 2 шт", typed on the dialog's numpad: each unit takes its share.
        QObject *free = item(QStringLiteral("menupage.discount_numpad_dialog"));
        runAction(QStringLiteral("free_discount_item_clicked"), {{QStringLiteral("itemUuid"), lineUuids(QStringLiteral("Стейк из говядины")).value(0)},
                                                                 {QStringLiteral("menuPrice"), 89000}});
        QTRY_VERIFY2_WITH_TIMEOUT(free->property("opened").toBool(), told().constData(), kPatience);
        QVERIFY(tapUntil([&] { return shown(content(free), QStringLiteral("discount_numpad_dialog.unit_percent")); },
                         [free] { return free->property("isPercent").toBool(); }));
        QVERIFY(typeOnDiscountNumpad(free, QStringLiteral("15")));
        QVERIFY(tap(shown(window()->contentItem(), QStringLiteral("menupage.discount_numpad_dialog.apply"))));
        QTRY_VERIFY2_WITH_TIMEOUT(!free->property("visible").toBool(), told().constData(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("Стейк из говядины")), (QList<QVariantList>{{13350, 75650}, {13350, 75650}}), kPatience);

        // "Комплимент от шефа" from the card of "Борщ 2 шт": the sum comes off each unit, and the
        // dialog, the card and the stored lines say the same 200,00.
        QVERIFY2(addDish(QStringLiteral("Борщ")), told().constData());
        runAction(QStringLiteral("increase_menu_clicked"), {{QStringLiteral("menu_id"), menuId(QStringLiteral("Борщ"))}, {QStringLiteral("qty"), 2}});
        QTRY_COMPARE_WITH_TIMEOUT(units(order, QStringLiteral("Борщ")), 2, kPatience);
        QVERIFY2(openLineCard(QStringLiteral("Борщ")), told().constData());
        QObject *card = item(QStringLiteral("menupage.receipt_item_info_dialog"));
        QVERIFY(tap(shown(content(card), QStringLiteral("infodialog.discount.ready_discount"))));
        QTRY_VERIFY2_WITH_TIMEOUT(ready->property("opened").toBool(), told().constData(), kPatience);
        QVERIFY(chooseReadyDiscount(ready, QStringLiteral("Комплимент от шефа")));
        const auto shownIn = [&](const QString &name) { return digitsOf(shown(content(ready), name)->property("text").toString()); };
        QTRY_COMPARE_WITH_TIMEOUT(shownIn(QStringLiteral("discount_ready_dialog.current")), money(2 * 32000), kPatience);
        QCOMPARE(shownIn(QStringLiteral("discount_ready_dialog.discount")), money(2 * 10000));
        QCOMPARE(shownIn(QStringLiteral("discount_ready_dialog.result")), money(2 * 32000 - 2 * 10000));
        QVERIFY(tap(shown(window()->contentItem(), QStringLiteral("discount_ready_dialog.apply"))));
        QTRY_VERIFY2_WITH_TIMEOUT(!ready->property("visible").toBool(), told().constData(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("Борщ")), (QList<QVariantList>{{10000, 22000}, {10000, 22000}}), kPatience);
        if (!card->property("visible").toBool())
            QVERIFY2(openLineCard(QStringLiteral("Борщ")), told().constData());
        QTRY_COMPARE_WITH_TIMEOUT(digitsOf(card->property("discountText").toString()), money(2 * 10000), kPatience);
        QVERIFY(tap(shown(content(card), QStringLiteral("infodialog.button_exit"))));

        const qint64 total = orderTotal(order);
        QCOMPARE(total, 19000 + 2 * 75650 + 2 * 22000);
        QVERIFY2(toPayment(), told().constData());
        QVERIFY(payOnCard(QStringLiteral("cash"), QStringLiteral("2200")));
        QVERIFY2(pay(order), told().constData());
    }

    // From the kitchen: a double burger with cheese and bacon, a salad weighed on the scale and the
    // banquet dish at the price agreed with the guest; paid in cash.
    void kitchenSpecials()
    {
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString order = currentOrder();
        const auto stored = [&](const QString &dish) {
            return read(QStringLiteral("SELECT ri.quantity, ri.price, COALESCE(ri.discount_amount, 0), ri.total, COALESCE(ri.recipe_id, 0) "
                                       "FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid JOIN menu m ON m.id = ri.menu_id "
                                       "WHERE r.order_uuid = '%1' AND m.name = '%2' AND COALESCE(ri.deleted_at, 0) = 0").arg(order, dish));
        };

        // The burger's size, then its toppings.
        const qint64 before = liveLines(order);
        QVERIFY2(tapTile(QStringLiteral("Бургер"), QStringLiteral(".add")), told().constData());
        QObject *sizes = item(QStringLiteral("menupage.recipe_dialog"));
        QVERIFY(sizes);
        QTRY_VERIFY2_WITH_TIMEOUT(sizes->property("opened").toBool(), told().constData(), kPatience);
        QVERIFY(tapUntil([&] { return shown(content(sizes), [](QQuickItem *candidate) {
                                   return candidate->objectName().startsWith(QLatin1String("recipe_dialog.row."))
                                          && candidate->property("name").toString() == QStringLiteral("Двойной");
                               }); },
                         [sizes] { return !sizes->property("visible").toBool(); }));
        QObject *toppings = item(QStringLiteral("menupage.modif_dialog"));
        QVERIFY(toppings);
        QTRY_VERIFY2_WITH_TIMEOUT(toppings->property("opened").toBool(), told().constData(), kPatience);
        for (const QString &topping : {QStringLiteral("Сыр чеддер"), QStringLiteral("Бекон")}) {
            const auto row = [&] {
                return shown(content(toppings), [&topping](QQuickItem *candidate) {
                    return candidate->objectName().startsWith(QLatin1String("modif_dialog.row.")) && candidate->property("name").toString() == topping;
                });
            };
            QVERIFY(tapUntil([&] { return row() ? shown(row(), QStringLiteral("recipedelegate.check")) : nullptr; },
                             [&] { return row() && row()->property("isCheckedState").toBool(); }));
        }
        QVERIFY(tap(shown(shown(content(toppings), QStringLiteral("modif_dialog.footer")), QStringLiteral("statusdialog.accept_button"))));
        QTRY_COMPARE_WITH_TIMEOUT(liveLines(order), before + 1, kPatience);
        // The line's price holds its size and its toppings.
        QCOMPARE(stored(QStringLiteral("Бургер")), (QList<QVariantList>{{1, 45000 + 15000 + 5000 + 7000, 0, 45000 + 15000 + 5000 + 7000, 2}}));
        QCOMPARE(read(QStringLiteral("SELECT n.name, c.price, c.quantity FROM receipt_item_recipe_change c JOIN recipe_change_to t ON t.id = c.recipe_change_to_id "
                                     "JOIN nomenclature n ON n.id = t.nomenclature_id JOIN receipt_item ri ON ri.uuid = c.receipt_item_uuid "
                                     "JOIN receipt r ON r.uuid = ri.receipt_uuid WHERE r.order_uuid = '%1' ORDER BY n.name").arg(order)),
                 (QList<QVariantList>{{QStringLiteral("Бекон"), 7000, 1}, {QStringLiteral("Сыр чеддер"), 5000, 1}}));

        // The salad on the scale: the weighing dialog reads it in grams.
        QVERIFY2(tapTile(QStringLiteral("Салат весовой"), QStringLiteral(".add")), told().constData());
        QObject *weighing = item(QStringLiteral("menupage.bulk_dialog"));
        QVERIFY(weighing);
        QTRY_VERIFY2_WITH_TIMEOUT(weighing->property("opened").toBool() && weighing->property("weight").toString() == QStringLiteral("350"),
                                  told().constData(), kPatience);
        QVERIFY(tap(shown(shown(content(weighing), QStringLiteral("bulk_dialog.footer")), QStringLiteral("statusdialog.accept_button"))));
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("Салат весовой")), (QList<QVariantList>{{350, 60, 0, 350 * 60, 0}}), kPatience);

        // The banquet dish at its list price, at the foot of the grid: the grid stays where the
        // finger put it once the tile counts the line. Then at the price agreed, typed on the line's card.
        QVERIFY2(addDish(QStringLiteral("Банкетное блюдо")), told().constData());
        QCOMPARE(stored(QStringLiteral("Банкетное блюдо")), (QList<QVariantList>{{1, 150000, 0, 150000, 0}}));
        QQuickItem *grid = shown(QStringLiteral("menupage"), QStringLiteral("menupage.menu_view"));
        const qreal scrolled = grid->property("contentY").toReal();
        QVERIFY(scrolled > 0);
        QTRY_VERIFY_WITH_TIMEOUT(shown(grid, QStringLiteral("menupage.menu.%1.quantity").arg(menuId(QStringLiteral("Банкетное блюдо")))),
                                 kPatience);
        QCOMPARE(grid->property("contentY").toReal(), scrolled);
        QVERIFY2(openLineCard(QStringLiteral("Банкетное блюдо")), told().constData());
        QObject *card = item(QStringLiteral("menupage.receipt_item_info_dialog"));
        QObject *price = item(QStringLiteral("menupage.discount_numpad_dialog"));
        QVERIFY(tap(shown(content(card), QStringLiteral("infodialog.discount.free_price"))));
        QTRY_VERIFY2_WITH_TIMEOUT(price->property("opened").toBool(), told().constData(), kPatience);
        // Under the dish's minimum of 1 000,00 the price cannot be applied.
        QCOMPARE(price->property("footerPrice").toInt(), 100000);
        QQuickItem *apply = shown(window()->contentItem(), QStringLiteral("menupage.discount_numpad_dialog.apply"));
        QVERIFY(apply);
        QVERIFY(typeOnDiscountNumpad(price, QStringLiteral("250")));
        QTRY_VERIFY_WITH_TIMEOUT(!apply->isEnabled(), kPatience);
        QVERIFY(typeOnDiscountNumpad(price, QStringLiteral("0,5"), QStringLiteral("250")));
        QTRY_VERIFY_WITH_TIMEOUT(apply->isEnabled(), kPatience);
        QVERIFY(tap(apply));
        QTRY_VERIFY2_WITH_TIMEOUT(!price->property("visible").toBool(), told().constData(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("Банкетное блюдо")), (QList<QVariantList>{{1, 250050, -100050, 250050, 0}}), kPatience);
        if (card->property("visible").toBool())
            QVERIFY(tap(shown(content(card), QStringLiteral("infodialog.button_exit"))));

        const qint64 total = orderTotal(order);
        QCOMPARE(total, 45000 + 15000 + 5000 + 7000 + 350 * 60 + 250050);
        QVERIFY2(toPayment(), told().constData());
        QVERIFY(payOnCard(QStringLiteral("cash"), QString::number(total / 100 + 1)));
        QVERIFY2(pay(order), told().constData());
    }

    // The noodle soup has run out: put on the stop list from its card, its tile says "Стоп" at once
    // and a stale tile's add is refused; cooked again, it comes off the list and is sold.
    void stopList()
    {
        const QString soup = QStringLiteral("Суп-лапша");
        const int soupId = menuId(soup);
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString order = currentOrder();
        QObject *info = item(QStringLiteral("menupage.menu_info_dialog"));
        QVERIFY(info);
        const auto stopButton = [&] { return shown(content(info), QStringLiteral("menuinfodialog.stop_list_button")); };
        QVERIFY2(tapTile(soup, QStringLiteral(".info")), told().constData());
        QTRY_VERIFY2_WITH_TIMEOUT(info->property("opened").toBool() && stopButton(), told().constData(), kPatience);
        QCOMPARE(stopButton()->property("text").toString(), QStringLiteral("В стоп-лист"));
        QVERIFY(tap(stopButton()));
        QObject *comment = item(QStringLiteral("menupage.text_area_dialog"));
        QVERIFY(comment);
        QTRY_VERIFY2_WITH_TIMEOUT(comment->property("opened").toBool(), told().constData(), kPatience);
        // The reason typed on the keyboard into the dialog's field.
        QQuickItem *field = shown(content(comment), [](QQuickItem *candidate) { return candidate->inherits("QQuickTextEdit"); });
        QVERIFY(tap(field));
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kPatience);
        const QString reason = QStringLiteral("Закончилась лапша");
        for (const QChar character : reason)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTRY_COMPARE_WITH_TIMEOUT(comment->property("text").toString(), reason, kPatience);
        QVERIFY(tap(shown(content(comment), QStringLiteral("statusdialog.accept_button"))));
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT COALESCE(is_stopped, 0), stopped_comment FROM menu WHERE id = %1").arg(soupId)),
                                  (QList<QVariantList>{{1, reason}}), kPatience);

        // The tile follows at once, nothing reloaded by hand.
        const QString add = QStringLiteral("menupage.menu.") + QString::number(soupId) + QStringLiteral(".add");
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage"), add)
                                     && shown(QStringLiteral("menupage"), add)->property("text").toString() == QStringLiteral("Стоп")
                                     && !shown(QStringLiteral("menupage"), add)->isEnabled(),
                                 kPatience);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-stop-list")));
        // A tile another terminal still shows as free: the add is refused.
        runAction(QStringLiteral("create_receipt_item_clicked"), {{QStringLiteral("menu_id"), soupId},
                                                                  {QStringLiteral("measurement"), QStringLiteral("шт")},
                                                                  {QStringLiteral("sale_specification"), QStringLiteral("simple")},
                                                                  {QStringLiteral("payment_object"), 1}});
        QVERIFY2(acceptShownDialog(QStringLiteral("Блюдо в стоп-листе")), told().constData());
        QCOMPARE(liveLines(order), 0);

        // Off the list again: no reason asked, and the soup is sold.
        QVERIFY2(tapTile(soup, QStringLiteral(".info")), told().constData());
        QTRY_VERIFY2_WITH_TIMEOUT(info->property("opened").toBool() && stopButton()
                                      && stopButton()->property("text").toString() == QStringLiteral("Удалить из стоп-листа"),
                                  told().constData(), kPatience);
        QVERIFY(tap(stopButton()));
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COALESCE(is_stopped, 0) FROM menu WHERE id = %1").arg(soupId)), 0, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage"), add) && shown(QStringLiteral("menupage"), add)->isEnabled(), kPatience);
        QVERIFY2(addDish(soup), told().constData());
        QVERIFY2(toPayment(), told().constData());
        QVERIFY(payOnCard(QStringLiteral("cash"), QStringLiteral("300")));
        QVERIFY2(pay(order), told().constData());
    }

    // At the bar: a bottle of marked beer, its code scanned and checked at the marking stand-ins, and
    // half a litre poured from the keg on "Кран 1"; the drinks are paid by card, sold by the bar on
    // its own register.
    void drinksAtTheBar()
    {
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString order = currentOrder();
        // The demo's scanner is on its line before the bottle asks for its code.
        QTRY_VERIFY_WITH_TIMEOUT(m_core->scanService()->factory()->getList().size() == 1
                                     && m_core->scanService()->factory()->getList().constFirst()->isConnected(),
                                 kPatience);
        const int checks = m_markingOperator.checkCount();
        const qint64 logged = number(QStringLiteral("SELECT COUNT(*) FROM chz_logs"));
        QObject *scan = item(QStringLiteral("menupage.required_scan_dialog"));
        QVERIFY(scan);
        QVERIFY2(tapTile(QStringLiteral("Пиво бутылочное"), QStringLiteral(".add")), told().constData());
        QTRY_VERIFY2_WITH_TIMEOUT(scan->property("opened").toBool(), told().constData(), kPatience);
        const QByteArray code = SerialScannerPeer::groupCode({"0104600439931256215abcdefg", "93abcd"});
        m_scanner.scan(code);
        QTRY_VERIFY2_WITH_TIMEOUT(liveLines(order) == 1 && !scan->property("visible").toBool(), told().constData(), kPatience);
        QCOMPARE(read(QStringLiteral("SELECT ri.markcode FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "WHERE r.order_uuid = '%1'").arg(order)),
                 (QList<QVariantList>{{QString::fromLatin1(code.toBase64())}}));
        // The operator's verdict is stored on the line and in the check log.
        QTRY_VERIFY_WITH_TIMEOUT(m_markingOperator.checkCount() > checks, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT ri.rr_status FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                                      "WHERE r.order_uuid = '%1'").arg(order)),
                                  (QList<QVariantList>{{QStringLiteral("success")}}), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COUNT(*) FROM chz_logs")), logged + 1, kPatience);
        // The module and the register have had their say too: nothing is left pending.
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                                        "WHERE r.order_uuid = '%1' AND 'pending' IN (COALESCE(ri.rr_status, ''), "
                                                        "COALESCE(ri.lmchz_status, ''), COALESCE(ri.oism_status, ''))").arg(order)),
                                  0, kPatience);

        // Half a litre from the keg on the tap: the keg's used volume grows by it.
        const QString usedQuery = QStringLiteral("SELECT used_quantity FROM keg WHERE tap_id = 1 AND COALESCE(deleted_at, 0) = 0");
        const double used = read(usedQuery).value(0).value(0).toDouble();
        QObject *kegs = item(QStringLiteral("menupage.select_keg_dialog"));
        QVERIFY(kegs);
        QVERIFY2(tapTile(QStringLiteral("Пиво светлое разливное"), QStringLiteral(".add")), told().constData());
        QTRY_VERIFY2_WITH_TIMEOUT(kegs->property("opened").toBool(), told().constData(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!kegs->property("kegView").value<QObject *>()->property("selectKegUuid").toString().isEmpty(), kPatience);
        QVERIFY(tapUntil([&] { return shown(content(kegs), QStringLiteral("presett.cell1")); },
                         [kegs] { return kegs->property("volumeText").toString() == QStringLiteral("0,50"); }));
        QVERIFY(tap(shown(content(kegs), QStringLiteral("selectkegdialog.add"))));
        QTRY_VERIFY2_WITH_TIMEOUT(liveLines(order) == 2, told().constData(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!kegs->property("visible").toBool(), kPatience);
        QCOMPARE(read(usedQuery).value(0).value(0).toDouble(), used + 0.5);

        const qint64 total = orderTotal(order);
        QCOMPARE(total, 25000 + 15000);
        const qint64 charged = m_ledger.charged();
        QVERIFY2(toPayment(), told().constData());
        QVERIFY(payOnCard(QStringLiteral("cashless"), QStringLiteral("400")));
        QVERIFY2(pay(order), told().constData());
        QCOMPARE(m_ledger.charged(), charged + total);
        // The card's slip comes out of the printer for the guest.
        QTRY_VERIFY2_WITH_TIMEOUT(printed(QStringLiteral("ОПЛАТА")) && printed(QStringLiteral("СУММА: 400.00")),
                                  qPrintable(printedJobs().join(QStringLiteral("\n----\n"))), kPatience);
        QCOMPARE(read(QStringLiteral("SELECT r.legal_entity_id, r.is_paid, (SELECT COUNT(*) FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid) "
                                     "FROM receipt r WHERE r.order_uuid = '%1' AND COALESCE(r.deleted_at, 0) = 0").arg(order)),
                 (QList<QVariantList>{{DemoPoint::barLegalEntityId, 1, 1}}));
    }

    // The site's order came with the exchange after the shift opened, to be paid on delivery:
    // nothing paid and nothing fiscalised until the cashier opens it from "Доставка" and takes
    // its money in cash, which the restaurant's register then registers.
    void siteOrderPaidOnDelivery()
    {
        const QList<QVariantList> site = read(QStringLiteral(
            "SELECT uuid, is_paid, number FROM \"order\" WHERE source = 'site' AND COALESCE(deleted_at, 0) = 0"));
        QCOMPARE(site.size(), 1);
        const QString order = site.at(0).at(0).toString();
        QCOMPARE(site.at(0).at(1).toInt(), 0);
        QCOMPARE(site.at(0).at(2).toInt(), 1001);
        const QString receipts = QStringLiteral("FROM receipt r WHERE r.order_uuid = '%1' AND COALESCE(r.deleted_at, 0) = 0").arg(order);
        const auto settled = [&] {
            return read(QStringLiteral("SELECT r.is_paid, r.is_fiscal, (SELECT COUNT(*) FROM receipt_payment p WHERE p.receipt_uuid = r.uuid), "
                                       "(SELECT COUNT(*) FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid) ")
                        + receipts);
        };
        QCOMPARE(settled(), (QList<QVariantList>{{0, 0, 0, 0}}));

        auto *region = qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region")));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QVERIFY(tap(shown(QStringLiteral("orderpage"), QStringLiteral("ordertypewidget.type2"))));
        QQuickItem *deliveries = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((deliveries = shown(region, QStringLiteral("deliveryorderwidget.list"))), kPatience);
        // The list may remake its card under the finger: it is tapped again until the order opens.
        QVERIFY2(tapUntil([&] { return shown(deliveries, QStringLiteral("delivery.tapArea")); },
                          [&] { return currentOrder() == order; }),
                 told().constData());
        QVERIFY2(settledOn(QStringLiteral("menupage")), told().constData());
        QCOMPARE(orderTotal(order), 46000 + 2 * 42000);
        QVERIFY2(toPayment(), told().constData());
        QVERIFY(payOnCard(QStringLiteral("cash"), QStringLiteral("1300")));
        QVERIFY2(pay(order), told().constData());
        QCOMPARE(settled(), (QList<QVariantList>{{1, 1, 1, 1}}));
        QCOMPARE(number(QStringLiteral("SELECT SUM(p.amount) FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
                                       "WHERE r.order_uuid = '%1' AND p.payment_type_id = 1").arg(order)),
                 46000 + 2 * 42000);
        // Back on the orders page once it has slid in: the hall's orders again.
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QVERIFY(tapUntil([&] { return shown(QStringLiteral("orderpage"), QStringLiteral("ordertypewidget.type1")); },
                         [&] { return shown(region, QStringLiteral("orderwidget.list")) != nullptr; }));
    }

    // A second guest orders on the site and calls it off: the cashier declines the order from its
    // card under "Доставка". It closes unpaid, its receipt leaves, nothing of it is revenue, and the
    // evening's close does not wait for it.
    void siteOrderDeclined()
    {
        const QString order = QStringLiteral("df") + m_shift.mid(2);
        const QString receipt = QStringLiteral("d3") + m_shift.mid(2);
        const QString shift = m_shift;
        m_office.script([&](BackofficeStandin *office) {
            const qint64 now = office->now();
            const QJsonValue null = QJsonValue::Null;
            office->store().put(QStringLiteral("receipt_item"),
                                {{"uuid", QStringLiteral("d4") + shift.mid(2)}, {"receipt_uuid", receipt}, {"menu_id", 3},
                                 {"recipe_id", null}, {"menu_price", 46000}, {"price", 46000}, {"recipe_price", 0},
                                 {"quantity", 1}, {"discount_amount", 0}, {"discount_receipt", 0}, {"total", 46000},
                                 {"in_work", 0}, {"created_by", null}, {"created_at", now}, {"updated_at", now},
                                 {"deleted_at", null}},
                                now);
            office->store().put(QStringLiteral("receipt"),
                                {{"uuid", receipt}, {"shift_uuid", shift}, {"order_uuid", order}, {"legal_entity_id", 1},
                                 {"taxation", "osn"}, {"type", "full"}, {"is_fiscal", 0}, {"is_printed", 0},
                                 {"is_paid", 0}, {"waiting_correction", 0}, {"total_amount", 46000},
                                 {"reset_amount", 0}, {"discount_amount", 0}, {"created_by", null},
                                 {"created_at", now}, {"closed_at", null}, {"updated_at", now}, {"deleted_at", null}},
                                now);
            office->store().put(QStringLiteral("order"),
                                {{"uuid", order}, {"shift_uuid", shift}, {"number", 1002}, {"status", "created"},
                                 {"is_delivery", 1}, {"source", DemoPoint::deliverySource}, {"is_paid", 0},
                                 {"is_closed", 0}, {"number_guests", 1}, {"comment", ""}, {"table_id", null},
                                 {"created_by", null}, {"created_at", now}, {"updated_at", now}, {"deleted_at", null}},
                                now);
        });
        const QString stored = QStringLiteral("SELECT o.status, o.is_paid, o.is_closed, r.deleted_at IS NOT NULL FROM \"order\" o "
                                              "JOIN receipt r ON r.order_uuid = o.uuid WHERE o.uuid = '%1'").arg(order);
        // It comes with the next exchange.
        QTRY_COMPARE_WITH_TIMEOUT(read(stored), (QList<QVariantList>{{QStringLiteral("created"), 0, 0, 0}}), kPatience);

        auto *region = qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region")));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QVERIFY(tap(shown(QStringLiteral("orderpage"), QStringLiteral("ordertypewidget.type2"))));
        QQuickItem *deliveries = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((deliveries = shown(region, QStringLiteral("deliveryorderwidget.list"))), kPatience);
        const auto card = [&] {
            return shown(deliveries, [&](QQuickItem *candidate) {
                return candidate->property("orderUuid").toString() == order;
            });
        };
        // Its card unfolds from the arrow, which opens nothing, and offers "Отменить" once grown past it.
        const auto cancelShown = [&]() -> QQuickItem * {
            QQuickItem *shownCard = card();
            if (!shownCard || !shownCard->property("isCurrentItem").toBool())
                return nullptr;
            QQuickItem *cancel = shown(shownCard, QStringLiteral("delivery.cancel"));
            if (!cancel)
                return nullptr;
            const QPointF bottom = cancel->mapToItem(shownCard, QPointF(cancel->width() / 2, cancel->height()));
            return bottom.y() < shownCard->height() ? cancel : nullptr;
        };
        QVERIFY2(QTest::qWaitFor([&] {
                     if (cancelShown())
                         return true;
                     QQuickItem *shownCard = card();
                     QQuickItem *arrow = shownCard ? shown(shownCard, QStringLiteral("delivery.arrowArea")) : nullptr;
                     // One tap unfolds it; the next would fold it again, so the card is given time to grow.
                     return arrow && !shownCard->property("isCurrentItem").toBool() && tap(arrow)
                            && QTest::qWaitFor([&] { return cancelShown() != nullptr; }, 3000);
                 }, kPatience),
                 told().constData());
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-site-declined-before")));
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *cancel = cancelShown();
            return cancel && tap(cancel);
        }, kPatience));
        QTRY_COMPARE_WITH_TIMEOUT(read(stored), (QList<QVariantList>{{QStringLiteral("closed"), 0, 1, 1}}), kPatience);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-site-declined")));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
                                       "WHERE r.order_uuid = '%1'").arg(order)),
                 0);
        QVERIFY(tap(shown(QStringLiteral("orderpage"), QStringLiteral("ordertypewidget.type1"))));
        QTRY_VERIFY_WITH_TIMEOUT(shown(region, QStringLiteral("orderwidget.list")), kPatience);
    }

    // A deposit, a withdrawal, and a withdrawal of more than the drawer holds, which is refused.
    void cashMovements()
    {
        // Typed on the finance page's form with a decimal comma, as a cashier types money.
        QVERIFY2(moveCashOnTheForm(QStringLiteral("replenishment"), QStringLiteral("1000,50")), told().constData());
        QTRY_COMPARE_WITH_TIMEOUT(transactions(QStringLiteral("replenishment")), 100050, kPatience);
        QVERIFY2(moveCashOnTheForm(QStringLiteral("expense"), QStringLiteral("500,5")), told().constData());
        QTRY_COMPARE_WITH_TIMEOUT(transactions(QStringLiteral("expense")), 50050, kPatience);
        // Both on the restaurant's register, the form's first legal entity.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM shift_transaction WHERE shift_uuid = '%1' AND legal_entity_id = 1").arg(m_shift)), 2);
        // The restaurant's drawer: its opening count, its cash sales less its cash returns, the deposit
        // less the withdrawal.
        const qint64 drawer = number(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM shift_amount WHERE shift_uuid = '%1' "
                                                    "AND type = 'created' AND legal_entity_id = 1").arg(m_shift))
                              + number(QStringLiteral("SELECT COALESCE(SUM(CASE r.type WHEN 'return' THEN -p.amount ELSE p.amount END), 0) "
                                                      "FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
                                                      "WHERE r.shift_uuid = '%1' AND r.legal_entity_id = 1 AND r.type IN ('full', 'return') "
                                                      "AND r.is_paid = 1 AND p.payment_type_id = 1 AND COALESCE(p.deleted_at, 0) = 0").arg(m_shift))
                              + 100050 - 50050;
        const QString refused = moveCash(QStringLiteral("expense"), 100000000, 1);
        QVERIFY2(refused.contains(QStringLiteral("Недостаточно наличных в кассе")), qPrintable(refused));
        QVERIFY2(digitsOf(refused.section(QStringLiteral("ожидается"), 1).section(QLatin1Char(','), 0, 0) + QStringLiteral(",00"))
                     .startsWith(QString::number(drawer / 100)),
                 qPrintable(refused));
        QCOMPARE(transactions(QStringLiteral("expense")), 50050);
    }

    // Still to join the day here, once the window does them: a card refused for a legal entity
    // without a terminal, the orders list keeping its place, a marking check that cannot run, the
    // rights checks, and a fiscal gap in the journal.

    // No two orders of the shift carry one number.
    void orderNumbersOfTheShift()
    {
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT number) FROM \"order\" WHERE shift_uuid = '%1'").arg(m_shift)), 0);
        QVERIFY(number(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE shift_uuid = '%1'").arg(m_shift)) >= 2);
        // The site's orders, numbered by the site, leave the point's own numbers running 1, 2, 3…
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE shift_uuid = '%1' AND source = 'site'").arg(m_shift)), 2);
        QCOMPARE(number(QStringLiteral("SELECT MAX(number) - COUNT(*) FROM \"order\" WHERE shift_uuid = '%1' "
                                       "AND COALESCE(source, 'local') = 'local'").arg(m_shift)),
                 0);
    }

    // The shift page and the X report agree with the payments stored.
    void figuresOfTheShift()
    {
        QVERIFY2(toShiftPage(), told().constData());

        const qint64 cash = paid(QStringLiteral("full"), QStringLiteral("cash"));
        const qint64 cashless = paid(QStringLiteral("full"), QStringLiteral("cashless"));
        const qint64 returnedCash = paid(QStringLiteral("return"), QStringLiteral("cash"));
        const qint64 returnedCashless = paid(QStringLiteral("return"), QStringLiteral("cashless"));
        const qint64 revenue = cash + cashless - returnedCash - returnedCashless;
        // The afternoon's soup and salad were returned; the drinks came from the bar; the site's
        // order (a pasta and two Caesar salads) was paid in cash on delivery.
        QCOMPARE(revenue, 2 * 32000 + 15000 + 89000 + 108900 + 19000 + 2 * 75650 + 2 * 22000 + 25000 + 15000
                              + 45000 + 15000 + 5000 + 7000 + 350 * 60 + 250050 + 27000 + 46000 + 2 * 42000);
        QVERIFY(returnedCash > 0 && returnedCashless > 0);
        QCOMPARE(number(QStringLiteral("SELECT COALESCE(SUM(CASE r.type WHEN 'return' THEN -f.kkt_total ELSE f.kkt_total END), 0) "
                                       "FROM receipt_fiscal f JOIN receipt r ON r.uuid = f.receipt_uuid "
                                       "WHERE r.shift_uuid = '%1' AND r.type IN ('full', 'return')").arg(m_shift)),
                 revenue);
        QQuickItem *shown_ = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown_ = shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.revenue"))), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(digitsOf(shown_->property("value").toString()), money(revenue), kPatience);
        // The receipts counted are the paid ones; the orders open are those neither paid nor closed:
        // the declined site order is not one.
        const qint64 receiptsPaid = number(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE shift_uuid = '%1' AND is_paid = 1 "
                                                          "AND deleted_at IS NULL").arg(m_shift));
        const qint64 ordersOpen = number(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE shift_uuid = '%1' AND deleted_at IS NULL "
                                                        "AND COALESCE(is_paid, 0) = 0 AND COALESCE(is_closed, 0) = 0").arg(m_shift));
        QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.receipts"))->property("value").toString(),
                                  QString::number(receiptsPaid), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.orders"))->property("value").toString(),
                                  QString::number(ordersOpen), kPatience);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-shift-figures")));

        // The X report: printed from the page on the demo printer, and its rows, which the printer
        // gets as a picture, read from the same document.
        const int jobs = m_printer.finishedCount();
        QVERIFY(tap(shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.print"))));
        QTRY_VERIFY2_WITH_TIMEOUT(m_printer.finishedCount() > jobs && printed(QStringLiteral("X-ОТЧЕТ")), told().constData(), kPatience);
        QVERIFY(acceptShownDialog(QStringLiteral("X отчёт напечатан")));
        Printing::XReportDocument report(m_shift, m_core->env());
        const QFuture<void> gathered = report.init();
        QTRY_VERIFY_WITH_TIMEOUT(gathered.isFinished(), kPatience);
        const QStringList rows = PrintedLines::of(report);
        const auto reported = [&rows](const QString &title) { return tableSum(rows, title); };
        QCOMPARE(reported(QStringLiteral("ИТОГО ВЫРУЧКА")), money(revenue));
        QCOMPARE(reported(QStringLiteral("Наличные на начало смены")), money(openingCash()));
        QCOMPARE(reported(QStringLiteral("Приход наличными")), money(cash));
        QCOMPARE(reported(QStringLiteral("Приход безналичными")), money(cashless));
        QCOMPARE(reported(QStringLiteral("Наличные в кассе")),
                 money(openingCash() + cash - returnedCash + transactions(QStringLiteral("replenishment"))
                       - transactions(QStringLiteral("expense"))));
    }

    // The README's second terminal, the bar's, joins the day: it hears the window's orders, is cut
    // off its network (the back office and the broker) and both go on selling: it adds a line to an
    // order the window holds and pre-bills it, pays another the window pays too, and starts one of
    // its own, while the window pre-bills and sells one of its own. Plugged back, they meet: every
    // order in one state on both and at the back office, one version of every paid receipt, the
    // printed numbers the guests hold, each terminal's shift page and X report its stored takings,
    // and the bill paid twice told on both, the window's payment of it given back from the header,
    // which settles it on the second terminal too. The evening closes the day.
    void secondTerminalCutOffAndBack()
    {
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        QByteArray why;
        QVERIFY2(secondTerminalIn(&why), why.constData());

        // Two orders at the window, heard on the second terminal.
        QVERIFY2(settledOn(QStringLiteral("shiftpage")), told().constData());
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString held = currentOrder();
        QVERIFY2(addDish(QStringLiteral("Оливье")), told().constData());
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString both = currentOrder();
        QVERIFY2(addDish(QStringLiteral("Борщ")), told().constData());
        const QString heard = QStringLiteral("SELECT COUNT(*) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                             "WHERE r.order_uuid IN ('%1', '%2') AND COALESCE(i.deleted_at, 0) = 0").arg(held, both);
        QTRY_COMPARE_WITH_TIMEOUT(m_second->read(heard).value(0).value(0).toInt(), 2, kPatience);

        // Apart.
        QVERIFY(m_second->cutOff());
        QTRY_VERIFY_WITH_TIMEOUT(!m_second->state().value(QStringLiteral("peers")).toBool(), kPatience);
        QHash<QString, int> printedNumbers;
        printedNumbers.insert(held, secondSells(held, QStringLiteral("Солянка")));
        QString ownOrder;
        const int ownNumber = secondSells(QString(), QStringLiteral("Борщ"), &ownOrder);
        printedNumbers.insert(ownOrder, ownNumber);
        const QStringList paidThere = secondPays(both);
        QVERIFY2(paidThere.isEmpty(), qPrintable(paidThere.join(QLatin1Char('|')) + QLatin1Char('\n') + QString::fromUtf8(m_second->logTail())));
        // The window, not knowing: it pre-bills and takes the same bill in cash, then sells a salad of its own.
        printedNumbers.insert(both, windowPreBills(both));
        QVERIFY2(toPayment(), told().constData());
        // The bar's messages may be lost meanwhile: the open payment page says so at once, in words,
        // and no longer once contact is back.
        ContactWatch *watch = m_core->contactWatch();
        watch->missed();
        QQuickItem *warning = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((warning = shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.contact_warning"))),
                                 kPatience);
        QCOMPARE(shown(warning, QStringLiteral("paymentpage.contact_warning_text"))->property("text").toString(), watch->warning());
        QVERIFY(watch->warning().startsWith(ContactWatch::noticeTitle()));
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-payment-out-of-touch")));
        watch->caughtUp();
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("paymentpage"), QStringLiteral("paymentpage.contact_warning")), kPatience);
        QVERIFY(payOnCard(QStringLiteral("cash"), QStringLiteral("320")));
        QVERIFY2(payEvenIfAsked(both), told().constData());
        QVERIFY2(newOrderAt(m_tableId), told().constData());
        const QString windowOwn = currentOrder();
        QVERIFY2(addDish(QStringLiteral("Оливье")), told().constData());
        printedNumbers.insert(windowOwn, windowPreBills(windowOwn));
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        for (auto it = printedNumbers.cbegin(); it != printedNumbers.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(QStringLiteral("no pre-bill of ") + it.key() + QLatin1Char('\n') + QString::fromUtf8(m_second->logTail())));

        // Plugged back: they meet, over the broker and the back office, until nothing waits on either.
        QSignalSpy toldHere(m_core, &AppCore::push);
        // The window's notices stay on screen while the test looks at them.
        QQuickItem *toasts = qobject_cast<QQuickItem *>(item(QStringLiteral("main.notify_view")));
        QVERIFY(toasts);
        const QVariant expiry = toasts->property("expiryInterval");
        QVERIFY(toasts->setProperty("expiryInterval", 600000));
        QVERIFY(m_second->plugBack());
        QVERIFY2(meet(ownOrder), m_second->logTail().constData());

        // The bill paid on both is told on both, and stays until read.
        // (The window makes its dialog while a notice waits, and lets it go once read.)
        QPointer<QObject> paidTwice;
        QTRY_VERIFY2_WITH_TIMEOUT((paidTwice = item(QStringLiteral("paidtwice.dialog"))) && paidTwice->property("opened").toBool(),
                                  told().constData(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!m_second->state().value(QStringLiteral("notice")).toString().isEmpty(), kPatience);
        const QString toldThere = m_second->state().value(QStringLiteral("notice")).toString();
        QVERIFY2(toldThere.contains(QString::number(printedNumbers.value(both))), qPrintable(toldThere));
        QVERIFY(m_second->ask({{QStringLiteral("exchange"), true}}).contains(QStringLiteral("answer")));
        QCOMPARE(m_second->state().value(QStringLiteral("notice")).toString(), toldThere);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-paid-twice")));
        QVERIFY(tap(shown(content(paidTwice), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!paidTwice || !paidTwice->property("visible").toBool(), kPatience);
        // Orders opened apart under one number: the window's notice says whose order moved, or that both
        // keep it.
        QString numbersTold;
        for (const QList<QVariant> &push : std::as_const(toldHere)) {
            if (push.at(1).toString().startsWith(QStringLiteral("Заказ №")))
                numbersTold = push.at(1).toString();
        }
        if (!numbersTold.isEmpty()) {
            QQuickItem *toast = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((toast = shown(toasts, [&numbersTold](QQuickItem *candidate) {
                                          return candidate->objectName() == QLatin1String("notifyview.text")
                                              && candidate->property("text").toString() == numbersTold;
                                      })),
                                     kPatience);
            while (toast && toast->objectName() != QLatin1String("notifyview.card"))
                toast = toast->parentItem();
            QVERIFY(toast && toast->parentItem());
            QTRY_COMPARE_WITH_TIMEOUT(toast->parentItem()->opacity(), 1.0, kPatience);
            QVERIFY(grabInBothThemes(QStringLiteral("Main-day-numbers-told")));
        }
        QVERIFY(toasts->setProperty("expiryInterval", expiry));
        // The second terminal paid first: the window's cash goes back, from the header, in one tap,
        // with a return document of the window's sale, and the bill then counts one payment.
        const QString paidOfTheBill = QStringLiteral("SELECT COALESCE(SUM(CASE r.type WHEN 'return' THEN -p.amount ELSE p.amount END), 0) "
                                                     "FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
                                                     "WHERE r.order_uuid = '%1' AND r.is_paid = 1 AND COALESCE(p.deleted_at, 0) = 0 "
                                                     "AND COALESCE(r.deleted_at, 0) = 0").arg(both);
        const qint64 bill = orderTotal(both);
        QCOMPARE(number(paidOfTheBill), 2 * bill);
        QQuickItem *owed = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((owed = shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.return_owed"))),
                                  told().constData(), kPatience);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-return-owed")));
        QVERIFY(tap(owed));
        QTRY_VERIFY_WITH_TIMEOUT(paidTwice && paidTwice->property("opened").toBool(), kPatience);
        QVERIFY(tap(shown(content(paidTwice), QStringLiteral("statusdialog.reject_button"))));
        QTRY_VERIFY2_WITH_TIMEOUT(!shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.return_owed")), told().constData(),
                                  kPatience);
        QCOMPARE(number(paidOfTheBill), bill);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM receipt r JOIN receipt_fiscal f ON f.receipt_uuid = r.uuid "
                                       "WHERE r.order_uuid = '%1' AND r.type = 'return' AND r.is_paid = 1 AND f.kkt_total = %2")
                            .arg(both)
                            .arg(bill)),
                 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_second->read(paidOfTheBill).value(0).value(0).toLongLong(), bill, kPatience);
        // On the window the bill reads paid, with its one payment, and still offers "Возврат" for what it sold.
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QQuickItem *billCard = DemoPointHarness::unfoldedOrderCard(
            window(), qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region"))), both, kPatience);
        QVERIFY2(billCard, told().constData());
        QTRY_VERIFY_WITH_TIMEOUT(shown(billCard, QStringLiteral("delegate.return_button")), kPatience);
        QQuickItem *paidBadge = shown(billCard, QStringLiteral("order.paymentBadge"));
        QVERIFY(paidBadge);
        QTRY_COMPARE_WITH_TIMEOUT(paidBadge->property("text").toString(), QStringLiteral("Оплачен"), kPatience);
        QVERIFY(cardAtRest(billCard));
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-double-payment-returned")));
        // Given back, the bill is settled there too, though nobody acknowledged it there.
        QTRY_VERIFY2_WITH_TIMEOUT(m_second->state().value(QStringLiteral("notice")).toString().isEmpty(),
                                  qPrintable(m_second->state().value(QStringLiteral("notice")).toString()), kPatience);
        QVERIFY(m_second->ask({{QStringLiteral("acknowledge"), true}}).contains(QStringLiteral("answer")));
        QTRY_VERIFY_WITH_TIMEOUT(m_second->state().value(QStringLiteral("notice")).toString().isEmpty(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COUNT(*) FROM paid_twice_notice WHERE acknowledged_at IS NULL")), 0, kPatience);

        // The rest is paid: on the window the order it holds, with the line added apart, and its own;
        // the second terminal's own there.
        QCOMPARE(orderTotal(held), 29000 + 35000);
        QVERIFY2(payAtTheTable(held, QStringLiteral("640")), told().constData());
        QVERIFY2(payAtTheTable(windowOwn, QStringLiteral("290")), told().constData());
        QVERIFY2(secondPaidAndMet(ownOrder), m_second->logTail().constData());

        pointIsWhole();
        if (QTest::currentTestFailed())
            return;
        // The numbers the guests hold are the orders' numbers.
        for (auto it = printedNumbers.cbegin(); it != printedNumbers.cend(); ++it) {
            const QString numberOf = QStringLiteral("SELECT number FROM \"order\" WHERE uuid = '%1'").arg(it.key());
            QCOMPARE(number(numberOf), qint64(it.value()));
            QCOMPARE(m_second->read(numberOf).value(0).value(0).toInt(), it.value());
        }
        // The orders both opened apart drew one number, printed on both: both keep it, and each cashier is told.
        if (printedNumbers.value(ownOrder) == printedNumbers.value(windowOwn)) {
            const QString shared = HeardOrderNumbers::bothPrintedText(printedNumbers.value(ownOrder));
            QVERIFY2(std::any_of(toldHere.cbegin(), toldHere.cend(), [&](const QList<QVariant> &push) { return push.at(1).toString() == shared; }),
                     qPrintable(shared));
            QVERIFY2(m_second->state().value(QStringLiteral("told")).toArray().contains(shared), qPrintable(shared));
        }
        // The evening starts on the shift page.
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        // The orders of both terminals on the window, each under the number its guest holds.
        QVERIFY2(cardAtRest(DemoPointHarness::unfoldedOrderCard(
                     window(), qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region"))), ownOrder, kPatience)),
                 told().constData());
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-numbers")));
        QVERIFY2(toShiftPage(), told().constData());
    }

    // The bar's terminal is put back on a copy of its data folder taken while it ran, after which it
    // sold and was paid in cash, and the back office carried the sale. Started again on the copy,
    // with the back office out of reach, it says it was restored and takes no money until its rows
    // are back: the window, on the broker, gives it its sale back, which it pays none of again; the
    // back office then agrees; its next change is heard at once over the broker, though counted
    // from the copy. The point stays whole.
    void barRestoredFromACopy()
    {
        if (!m_second)
            QSKIP("the bar's terminal did not join the day");
        const QTemporaryDir copy;
        QVERIFY(copy.isValid());
        QVERIFY(DataFolderCopy::take(m_second->dataFolder(), copy.path(), true));

        // After the copy: a sale of the bar's own, paid in cash and carried to the back office.
        QString sold;
        QVERIFY2(secondSells(QString(), QStringLiteral("Борщ"), &sold) > 0, m_second->logTail().constData());
        QVERIFY2(secondPaidAndMet(sold), m_second->logTail().constData());
        const QString paymentsOfTheSale = QStringLiteral("SELECT p.uuid, p.amount FROM receipt_payment p JOIN receipt r "
                                                         "ON r.uuid = p.receipt_uuid WHERE r.order_uuid = '%1' AND r.is_paid = 1 "
                                                         "AND COALESCE(p.deleted_at, 0) = 0 ORDER BY p.uuid").arg(sold);
        const QList<QVariantList> payment = m_second->read(paymentsOfTheSale);
        QCOMPARE(payment.size(), 1);
        QCOMPARE(read(paymentsOfTheSale), payment);

        // Stopped, put back on the copy, and started again while the back office is out of reach.
        m_second->stop();
        QVERIFY(DataFolderCopy::restore(copy.path(), m_second->dataFolder(), true));
        QCOMPARE(m_second->read(QStringLiteral("SELECT COUNT(*) FROM \"order\" WHERE uuid = '%1'").arg(sold)).value(0).value(0).toInt(), 0);
        QByteArray why;
        QVERIFY2(secondStarted(false, &why) && secondSignedIn(&why), why.constData());
        const QString waiting = RestoredCopy::waitingTitle();
        QTRY_VERIFY_WITH_TIMEOUT(m_second->state().value(QStringLiteral("told")).toArray().contains(waiting), kPatience);
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-bar-restored")));
        // No money taken nor given back before its rows are back, on any order. The window, on the
        // broker, may give them back at once, the back office still away.
        const QStringList refused{waiting, RestoredCopy::waitingText()};
        const QStringList payFirst = secondPays(m_firstOrder);
        QVERIFY2(!payFirst.isEmpty(), "the bar took a payment of a paid order");
        if (payFirst == refused) {
            const QString paidReceipt = m_second->read(QStringLiteral("SELECT uuid FROM receipt WHERE type = 'full' AND is_paid = 1 "
                                                                      "AND order_uuid = '%1'").arg(m_firstOrder)).value(0).value(0).toString();
            QVERIFY(!paidReceipt.isEmpty());
            const QStringList returned = m_second->flow(QStringLiteral("return_payment"), {{QStringLiteral("receipt_uuid"), paidReceipt}});
            QVERIFY2(returned == refused || !m_second->state().value(QStringLiteral("restored")).toBool(),
                     qPrintable(returned.join(QLatin1Char('|'))));
        }
        // Its sale comes back from the window over the broker, with its one payment, before the back
        // office answers, and cannot be paid again.
        QTRY_VERIFY2_WITH_TIMEOUT(!m_second->state().value(QStringLiteral("restored")).toBool(), m_second->logTail().constData(),
                                  kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(m_second->read(paymentsOfTheSale), payment, kPatience);
        const QStringList paidAgain = secondPays(sold);
        QVERIFY2(!paidAgain.isEmpty() && paidAgain.constFirst() != waiting, qPrintable(paidAgain.join(QLatin1Char('|'))));
        QCOMPARE(m_second->read(paymentsOfTheSale), payment);

        // The back office answers, the cashier logs in to it again: the sale is back with its one
        // payment, and cannot be paid again.
        QVERIFY(m_second->plugBack(false));
        const QStringList online = m_second->flow(QStringLiteral("auth_domain"),
                                                  {{QStringLiteral("domain"), m_second->state().value(QStringLiteral("domain")).toString()}});
        QVERIFY2(online == QStringList{QStringLiteral("false")}, qPrintable(online.join(QLatin1Char('|'))));
        QVERIFY(m_second->ask({{QStringLiteral("exchange"), true}}).contains(QStringLiteral("answer")));
        QTRY_VERIFY2_WITH_TIMEOUT(!m_second->state().value(QStringLiteral("restored")).toBool(), m_second->logTail().constData(),
                                  kPatience);
        QCOMPARE(m_second->read(paymentsOfTheSale), payment);
        const QStringList again = secondPays(sold);
        QVERIFY2(!again.isEmpty() && again.constFirst() != waiting, qPrintable(again.join(QLatin1Char('|'))));
        QCOMPARE(m_second->read(paymentsOfTheSale), payment);

        // Its next change, with the back office cut again, reaches the window over the broker alone.
        QTRY_VERIFY_WITH_TIMEOUT(m_second->state().value(QStringLiteral("peers")).toBool(), kPatience);
        QVERIFY(m_second->cutOff(false));
        QString next;
        QVERIFY2(secondSells(QString(), QStringLiteral("Оливье"), &next) > 0, m_second->logTail().constData());
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COUNT(*) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                                        "WHERE r.order_uuid = '%1' AND COALESCE(i.deleted_at, 0) = 0").arg(next)),
                                  1, kPatience);
        QVERIFY(m_second->plugBack(false));
        QVERIFY2(secondPaidAndMet(next), m_second->logTail().constData());

        pointIsWhole();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(read(paymentsOfTheSale), payment);
        // The restored bar numbers its next order past the one it sold after the copy: the window lists
        // both, each under its own number.
        const QString numberOf = QStringLiteral("SELECT number FROM \"order\" WHERE uuid = '%1'");
        QVERIFY2(number(numberOf.arg(next)) > number(numberOf.arg(sold)),
                 qPrintable(QStringLiteral("%1 after %2").arg(number(numberOf.arg(next))).arg(number(numberOf.arg(sold)))));
        QVERIFY2(settledOn(QStringLiteral("shiftpage")), told().constData());
        QVERIFY(tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_back"))));
        QVERIFY2(settledOn(QStringLiteral("orderpage")), told().constData());
        QQuickItem *nextCard = DemoPointHarness::unfoldedOrderCard(
            window(), qobject_cast<QQuickItem *>(item(QStringLiteral("orderpage.region"))), next, kPatience);
        QVERIFY2(cardAtRest(nextCard), told().constData());
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-restored-numbers")));
        QVERIFY2(toShiftPage(), told().constData());
        QVERIFY2(settledOn(QStringLiteral("shiftpage")), told().constData());
        QVERIFY(grabInBothThemes(QStringLiteral("Main-day-after-restore")));
    }

    // Evening: the personal shift, when one is open, is closed from its button, then the general shift
    // from its page with the cash counted; neither can be closed again.
    void evening()
    {
        // The waiter closes her own personal shift; the administrator then closes the day.
        const auto handOver = [this](const QString &pin) {
            return tap(shown(QStringLiteral("main.header"), QStringLiteral("headerwidget.button_lock"))) && settledOn(QStringLiteral("blockpage"))
                   && DemoPointHarness::tapPin(window(), pin, kPatience) && settledOn(QStringLiteral("orderpage")) && toShiftPage();
        };
        if (!m_personalShift.isEmpty()) {
            QVERIFY2(settledOn(QStringLiteral("shiftpage")), told().constData());
            QVERIFY2(handOver(DemoPoint::waiterPin), told().constData());
        }
        QVERIFY2(settledOn(QStringLiteral("shiftpage")), told().constData());
        QObject *shifts = m_core->property("shiftPage").value<QObject *>();
        QVERIFY(shifts);
        const QString personal = env()->property("personalShiftUuid").toString();
        QTRY_COMPARE_WITH_TIMEOUT(shifts->property("isOpenPersonalShift").toBool(), !m_personalShift.isEmpty(), kPatience);
        if (shifts->property("isOpenPersonalShift").toBool()) {
            QCOMPARE(personal, m_personalShift);
            QQuickItem *button = shown(QStringLiteral("shiftpage"), QStringLiteral("personalshiftwidget.button"));
            QVERIFY(button);
            QCOMPARE(button->property("text").toString(), QStringLiteral("Закрыть личную смену"));
            QVERIFY(tap(button));
            QVERIFY2(acceptShownDialog(QStringLiteral("Личная смена закрыта")), told().constData());
            QTRY_VERIFY_WITH_TIMEOUT(number(QStringLiteral("SELECT COALESCE(closed_at, 0) FROM shift WHERE uuid = '%1'").arg(personal)) > 0,
                                     kPatience);
            QTRY_COMPARE_WITH_TIMEOUT(button->property("text").toString(), QStringLiteral("Открыть личную смену"), kPatience);
        }
        const QString again = answerOf(QStringLiteral("close_personal_shift"), {});
        QVERIFY2(again.contains(QStringLiteral("Личная смена еще не открыта")), qPrintable(again));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM shift WHERE type = 'personal' AND parent_uuid = '%1' "
                                       "AND COALESCE(closed_at, 0) = 0").arg(m_shift)),
                 0);
        if (!m_personalShift.isEmpty())
            QVERIFY2(handOver(DemoPoint::administratorPin), told().constData());

        QVERIFY(tap(shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.close"))));
        QObject *cash = item(QStringLiteral("shiftpage.cashBalanceDialog"));
        QVERIFY(cash);
        QTRY_VERIFY2_WITH_TIMEOUT(cash->property("opened").toBool(), told().constData(), kPatience);
        // The registers the second terminal drives as its own close only when it follows: the close names them,
        // each by its legal entity and the terminal its heartbeat named (the demo's register names are alike).
        if (m_second) {
            const QString terminal = DemoPoint::terminalRecord(DemoPoint::secondTerminalUuid).value("name").toString();
            QStringList theirs;
            for (const QVariantList &row : m_second->read(QStringLiteral("SELECT e.name FROM kkt k JOIN legal_entity e ON "
                                                                         "e.id = k.legal_entity_id WHERE k.deleted_at IS NULL "
                                                                         "AND COALESCE(k.terminal_user_id, 0) <> 0")))
                theirs << QStringLiteral("%1 (терминал «%2»)").arg(row.at(0).toString(), terminal);
            QVERIFY(!theirs.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(!cash->property("warning").toString().isEmpty(), kPatience);
            for (const QString &name : std::as_const(theirs))
                QVERIFY2(cash->property("warning").toString().contains(name), qPrintable(cash->property("warning").toString()));
            QVERIFY(grabInBothThemes(QStringLiteral("Main-day-close-registers")));
        } else {
            QCOMPARE(cash->property("warning").toString(), QString());
        }
        QVERIFY(tap(shown(content(cash), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY2_WITH_TIMEOUT(number(QStringLiteral("SELECT COALESCE(closed_at, 0) FROM shift WHERE uuid = '%1'").arg(m_shift)) > 0,
                                  told().constData(), kPatience);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM shift WHERE COALESCE(closed_at, 0) = 0")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!env()->property("generalShiftIsOpened").toBool(), kPatience);
        // The window tells when the close has ended; "Продолжить" leaves the page as it is.
        QObject *closed = item(QStringLiteral("main.status_dialog"));
        QTRY_VERIFY2_WITH_TIMEOUT(closed->property("opened").toBool()
                                      && closed->property("text").toString().startsWith(QStringLiteral("Смена закрыта")),
                                  told().constData(), kPatience);
        QVERIFY(acceptTold(QStringLiteral("main.status_dialog")));
        // The page offers no second close; one sent all the same is refused and changes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("shiftpage"), QStringLiteral("shiftview.close")), kPatience);
        const QString closedAt = QStringLiteral("SELECT closed_at, closed_amount, (SELECT COUNT(*) FROM shift_amount a "
                                                "WHERE a.shift_uuid = s.uuid) FROM shift s WHERE s.uuid = '%1'").arg(m_shift);
        const QList<QVariantList> asClosed = read(closedAt);
        const QString refused = answerOf(QStringLiteral("close_shift"), {{QStringLiteral("is_fiscal"), true}});
        QVERIFY2(refused.startsWith(QStringLiteral("Невозможно закрыть смену")), qPrintable(refused));
        QCOMPARE(read(closedAt), asClosed);
        // The day's changes reach the back office.
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")), 0, kPatience);
        // None of them reads there as hostile: the back office keeps nothing of this terminal's aside.
        QStringList keptAside;
        m_office.script([&keptAside](BackofficeStandin *office) {
            for (const StandinRefusal &refusal : office->refusals())
                keptAside << refusal.table + QLatin1Char(' ') + refusal.key + QStringLiteral(": ") + refusal.reason;
        });
        QVERIFY2(keptAside.isEmpty(), qPrintable(keptAside.join(QLatin1Char('\n'))));
        // Nor does the back office's answer read here as hostile.
        QVERIFY2(m_keptAside->lines().isEmpty(), qPrintable(m_keptAside->lines().join(QLatin1Char('\n'))));

        // The second terminal follows the close; every register closed once: each terminal's own
        // (simulated) one by that terminal, the point's one, the bar's, by the window alone.
        if (!m_second)
            return;
        const QString closedThere = QStringLiteral("SELECT COALESCE(closed_at, 0) > 0 FROM shift WHERE uuid = '%1'").arg(m_shift);
        QTRY_COMPARE_WITH_TIMEOUT(m_second->read(closedThere).value(0).value(0).toInt(), 1, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!m_second->state().value(QStringLiteral("closing")).toBool(), kPatience);
        const QString closes = QStringLiteral("SELECT kkt_name, COUNT(*) FROM kkt_task WHERE name = 'CloseShift' "
                                              "AND COALESCE(error_code, 0) = 0 GROUP BY kkt_name ORDER BY kkt_name");
        QList<QVariantList> everyRegister;
        QList<QVariantList> ownRegisters;
        for (const QVariantList &entity : read(QStringLiteral("SELECT id FROM legal_entity WHERE COALESCE(deleted_at, 0) = 0"))) {
            const Kkt::IDevice *device = m_core->kktService()->kktByLegalEntity(entity.at(0).toInt());
            QVERIFY(device);
            everyRegister << QVariantList{device->name, 1};
            if (!device->servesOtherTerminals())
                ownRegisters << QVariantList{device->name, 1};
        }
        const auto byName = [](const QVariantList &a, const QVariantList &b) { return a.at(0).toString() < b.at(0).toString(); };
        std::sort(everyRegister.begin(), everyRegister.end(), byName);
        std::sort(ownRegisters.begin(), ownRegisters.end(), byName);
        QCOMPARE(read(closes), everyRegister);
        QCOMPARE(m_second->read(closes), ownRegisters);
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMainDay>(argc, argv);
}

#include "tst_mainday.moc"
