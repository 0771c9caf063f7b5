#include "KassatkaStandin.h"
#include "flows/FlowFactory.h"
#include "flows/PrintPrecheckFlow.h"
#include "pages/shiftpage/ReceiptAmountViewModel.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/printing/documents/XReportDocument.h"
#include "services/restore/RestoredCopy.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/DataFolderCopy.h"
#include "support/DbTestSupport.h"
#include "support/KeptAsideWatch.h"
#include "support/LedgerAcquiringService.h"
#include "support/MosquittoBroker.h"
#include "support/PaymentCrashScenario.h"
#include "support/PeerChild.h"
#include "support/PointFiles.h"
#include "support/PrintedLines.h"
#include "support/RecordingPrintService.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"
#include "support/TestSupport.h"
#include "support/TwoTerminalPoint.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJSEngine>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace PaymentCrashScenario;

namespace {

// Dishes of each legal entity, so that an order's receipts go to both registers.
constexpr int kTea = 10;
constexpr int kPie = 11;
// A dish of 1 410,00 on the hall's legal entity: the sale a terminal gone for good made.
constexpr int kSteak = 12;
const QString kPointTopic = QStringLiteral("demo/point/5");

// The seeds to play: ZT4_DAY_SEEDS as "1-40" or "3,7,9"; by default three days that a run of the
// whole suite can afford, each of which held in every run by hand.
const char *const kDefaultSeeds = "1,3,5";

QList<quint32> seeds()
{
    const QString given = qEnvironmentVariable("ZT4_DAY_SEEDS", QString::fromLatin1(kDefaultSeeds));
    QList<quint32> list;
    for (const QString &part : given.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.split(QLatin1Char('-'));
        const quint32 first = range.value(0).toUInt();
        const quint32 last = range.size() > 1 ? range.value(1).toUInt() : first;
        for (quint32 seed = first; seed <= last; ++seed)
            list << seed;
    }
    return list;
}

using TwoTerminalPoint::figure;

} // namespace

// Seeded days of a point with two terminals, each on its own point database, both
// exchanging with one back office and hearing each other over a real broker. The
// terminals take turns in this process; in each turn the seed decides whether the
// terminal reaches the broker and the back office, and what its cashier does: new
// orders, lines added to any open order it holds (the other terminal's too), a
// discount, a pre-bill printed or cancelled, a payment in cash or half by card. Once in the
// day a terminal is put back on a copy of its data folder taken turns before.
// Then both settle, the main terminal closes the day while the other is off, and
// the other starts once more; or the other is gone for good after its last turn,
// and the main terminal pays what reached it and closes the day alone. After that the two terminals and the back office
// hold every order in one state, each terminal's shift page, X report and stored
// payments agree, every paid receipt has one version and one fiscal record, and
// every printed order number is the one the guest holds.
class TestSeededDays : public QObject
{
    Q_OBJECT

    struct Terminal
    {
        QString name;
        QString uuid;
        bool master = false;
        std::unique_ptr<QTemporaryDir> home;
    };
    // The hall, the bar, and a terrace terminal that days of two leave out.
    Terminal m_terminals[3];
    int m_on = -1;
    QString m_tokens[3];

    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    HttpSyncDBService *m_exchange = nullptr;
    TestSupport::MosquittoBroker m_broker;
    // The hall's register, and the bar's, which both terminals sell on.
    KassatkaStandin m_hallRegister;
    KassatkaStandin m_barRegister;
    std::unique_ptr<SyncDbBackOffice> m_office;
    std::unique_ptr<RecordingPrintService> m_printer;

    // The number each order's pre-bill carried when it was printed.
    QHash<QString, int> m_printedNumbers;
    QStringList m_log;
    // What the terminal of the turn told its cashier.
    QStringList m_told;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values);
    }
    QStringList rows(const QString &sql) const { return DbTestSupport::rows(db(), sql); }
    // The lines only one terminal holds: whole lists overrun what a failure message shows.
    static QString differing(const QStringList (&held)[2])
    {
        QStringList only[2];
        for (int which = 0; which < 2; ++which) {
            for (const QString &line : held[which]) {
                if (!held[1 - which].contains(line))
                    only[which] << line;
            }
        }
        return QStringLiteral("only the hall:\n%1\nonly the bar:\n%2").arg(only[0].join('\n'), only[1].join('\n'));
    }
    QStringList registers() const { return {m_hallRegister.baseUrl(), m_barRegister.baseUrl()}; }
    QString ledger() const { return m_terminals[m_on].home->path() + QStringLiteral("/ledger.txt"); }

    void note(const QString &what) { m_log << QStringLiteral("%1: %2").arg(m_terminals[m_on].name, what); }

    void open(int which, bool broker, bool office)
    {
        m_on = which;
        const Terminal &terminal = m_terminals[which];
        DbTestSupport::useTemporaryHome(*terminal.home);
        m_core = std::make_unique<AppCore>();
        enter(*m_core, registers(), true, true);
        m_core->env()->order.set(Order());
        m_core->services().userAccessService->setServiceMenuOpen(true);
        // The cashier goes on whatever the terminal asks (paying while out of touch, a register's document).
        connect(m_core.get(), &AppCore::request, this,
                [this](const QString &title, const QString &, std::function<void(bool)> answer) {
                    note(QStringLiteral("asked: %1").arg(title));
                    answer(true);
                });
        m_told.clear();
        connect(m_core.get(), &AppCore::push, this, [this](int, const QString &text) {
            m_told << text;
            note(QStringLiteral("told: %1").arg(text));
        });
        m_js = std::make_unique<QJSEngine>();
        m_js->globalObject().setProperty(QStringLiteral("answers"), m_js->newArray());
        m_callback = m_js->evaluate(QStringLiteral("(function() { answers.push(Array.prototype.slice.call(arguments)); })"));
        AppEnv &env = *m_core->env();
        env.terminalUuid.set(terminal.uuid);
        env.domain.set(QStringLiteral("demo"));
        // The back office names the hall the point's main terminal.
        env.pointConfig.set(PointConfig(QJsonObject{{"id", 5}, {"main_terminal_uuid", m_terminals[0].uuid}}));
        env.terminalConfig.set(TermianlConfig(QJsonObject{{"name", terminal.name}, {"is_master", terminal.master}}));
        m_exchange = PointFiles::exchangeWith(*m_core, office ? m_office->port() : quint16(1));
        // Its own token: the back office binds the terminal's key to it and hands the point's keys on.
        m_core->api()->setAccessToken(m_tokens[which]);
        if (!office)
            env.isOnline.set(false);
        if (broker)
            QVERIFY(TerminalTurns::joinBroker(*m_core, m_broker.port(), m_broker.user(), m_broker.password()));
    }

    // The turn's end: what was said leaves first, then the terminal stops as if switched off.
    void close()
    {
        if (!m_core)
            return;
        // What waits for the batch's pause leaves now, as the terminal is switched off.
        TestSupport::settlePoolWork();
        MqttSyncDBService *peers = m_core->mqttSyncDBService();
        if (peers->isConnected())
            QMetaObject::invokeMethod(peers, "debouncePublish");
        TerminalTurns::stop(m_core, m_js, m_callback);
        m_on = -1;
    }

    QStringList dispatch(const QString &name, const QJsonObject &args = {})
    {
        return TerminalTurns::dispatch(*m_core, *m_js, m_callback, name, args);
    }

    bool exchange() { return TerminalTurns::exchange(m_exchange); }

    // The money writes the point.db under the folder holds.
    static qint64 moneyWritesIn(const QString &folder)
    {
        QDirIterator found(folder, {QStringLiteral("point.db")}, QDir::Files, QDirIterator::Subdirectories);
        if (!found.hasNext())
            return 0;
        const QString name = QStringLiteral("seeded-days-marks");
        qint64 writes = 0;
        {
            const QSqlDatabase db = DbTestSupport::openFile(name, found.next());
            writes = DbTestSupport::scalar(db, QStringLiteral("SELECT value FROM config WHERE key = 'money_writes'")).toLongLong();
        }
        DbTestSupport::closeConnection(name);
        return writes;
    }

    // The terminal on its home as a program of its own, on the broker, beside this process's.
    bool startPeer(PeerChild &peer, int which)
    {
        const Terminal &terminal = m_terminals[which];
        return peer.start(terminal.home->path(),
                          QJsonObject{{"uuid", terminal.uuid},
                                      {"name", terminal.name},
                                      {"master", terminal.master},
                                      {"main", m_terminals[0].uuid},
                                      {"token", m_tokens[which]},
                                      {"office", m_office->port()},
                                      {"broker", QJsonObject{{"port", m_broker.port()},
                                                             {"login", m_broker.user()},
                                                             {"password", m_broker.password()}}},
                                      {"registers", QJsonArray::fromStringList(registers())}});
    }

    bool seedPoint(const QSqlDatabase &db) const
    {
        return TwoTerminalPoint::seedRegistersAndCashier(db, registers())
            && SellFixtures::exec(db, QStringLiteral("DELETE FROM receipt_item"))
            && SellFixtures::exec(db, QStringLiteral("DELETE FROM receipt"))
            && SellFixtures::exec(db, QStringLiteral("DELETE FROM `order`"))
            && SellFixtures::exec(db, QStringLiteral("INSERT INTO nomenclature (id, uuid, name, created_at, updated_at) VALUES "
                                                     "(?, 'nom-tea', 'Чай', 1, 1), (?, 'nom-pie', 'Пирог', 1, 1), "
                                                     "(?, 'nom-steak', 'Стейк', 1, 1)"),
                                  {kTea, kPie, kSteak})
            && SellFixtures::exec(db,
                                  QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                                 "sort_position, created_at, updated_at, measurement_code, vat, "
                                                 "kkt_payment_object_id, legal_entity_id, taxation, nomenclature_id) VALUES "
                                                 "(?, 'menu-tea', 'Чай', 12000, 0, 1, 0, 10, 1, 1, '796', 'vat20', 1, ?, 'usn', ?), "
                                                 "(?, 'menu-pie', 'Пирог', 33333, 0, 1, 0, 11, 1, 1, '796', 'vat20', 1, ?, 'osn', ?), "
                                                 "(?, 'menu-steak', 'Стейк', 141000, 0, 1, 0, 12, 1, 1, '796', 'vat20', 1, ?, 'osn', ?)"),
                                  {kTea, kLegalEntityB, kTea, kPie, kLegalEntity, kPie, kSteak, kLegalEntity, kSteak});
    }

    bool seedHome(int which)
    {
        open(which, false, false);
        const bool seeded = seedPoint(db())
            && SellFixtures::exec(db(), QStringLiteral("UPDATE shift SET created_at = ?"),
                                  {QDateTime::currentSecsSinceEpoch() - 3600});
        close();
        return seeded;
    }

    // The orders this terminal holds open, oldest first.
    QStringList openOrders() const
    {
        return rows(QStringLiteral("SELECT uuid FROM `order` WHERE ifnull(is_closed, 0) = 0 AND ifnull(is_paid, 0) = 0 "
                                   "AND ifnull(deleted_at, 0) = 0 ORDER BY created_at, uuid"));
    }

    bool select(const QString &order)
    {
        const QStringList answer = dispatch(QStringLiteral("select_order"), {{"uuid", order}});
        return m_core->env()->order.value().uuid == order || (note(QStringLiteral("select %1: %2").arg(order, answer.join('|'))), false);
    }

    qint64 unpaidTotal(const QString &order) const
    {
        return scalar(QStringLiteral("SELECT COALESCE(SUM(i.total), 0) FROM receipt_item i JOIN receipt r "
                                     "ON r.uuid = i.receipt_uuid WHERE r.order_uuid = ? AND ifnull(r.is_paid, 0) = 0 "
                                     "AND ifnull(r.deleted_at, 0) = 0 AND ifnull(i.deleted_at, 0) = 0"),
                      {order})
            .toLongLong();
    }

    // In cash, or half by card; wholly by card when asked.
    QStringList pay(const QString &order, bool card, bool wholeByCard = false)
    {
        const qint64 total = unpaidTotal(order);
        if (total <= 0)
            return {QStringLiteral("nothing to pay")};
        const int half = wholeByCard ? int(total) : card ? int(total / 2) : 0;
        LedgerAcquiringService acquiring({SellFixtures::Card});
        acquiring.setLedgerFile(ledger());
        QObject::connect(&acquiring, &IAcquiringService::request, &acquiring,
                         [this](const QString &, const QString &, std::function<void(bool)> answer) {
                             answer(answerFromLedger(db(), ledger()));
                         });
        return PaymentCrashScenario::pay(*m_core, &acquiring, paymentOf(int(total) - half, half));
    }

    // One thing the cashier does, as the seed says.
    void act(QRandomGenerator &random)
    {
        const QStringList open = openOrders();
        const int what = int(random.bounded(open.isEmpty() ? 1 : 8));
        if (what == 0) {
            const QStringList answer = dispatch(QStringLiteral("create_order"));
            const QString order = m_core->env()->order.value().uuid;
            note(QStringLiteral("new order %1 %2").arg(order, answer.join('|')));
            if (order.isEmpty())
                return;
            for (int lines = 1 + int(random.bounded(2)); lines > 0; --lines)
                dispatch(QStringLiteral("create_receipt_item"), {{"id", random.bounded(2) ? kTea : kPie}, {"qty", 1}});
            return;
        }
        const QString order = open.at(int(random.bounded(qsizetype(open.size()))));
        if (!select(order))
            return;
        QStringList answer;
        switch (what) {
        case 1:
        case 2:
            answer = dispatch(QStringLiteral("create_receipt_item"), {{"id", random.bounded(2) ? kTea : kPie}, {"qty", 1}});
            note(QStringLiteral("line to %1: %2").arg(order, answer.join('|')));
            break;
        case 3:
            answer = dispatch(QStringLiteral("change_free_discount_receipt"), {{"type", "percent"}, {"value", 5}});
            note(QStringLiteral("5 % to %1: %2").arg(order, answer.join('|')));
            break;
        case 4: {
            answer = dispatch(QStringLiteral("print_precheck"));
            const bool printed = scalar(QStringLiteral("SELECT is_printed_predcheck FROM `order` WHERE uuid = ?"), {order}).toInt() == 1;
            if (answer.isEmpty() && printed) {
                const int number = scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {order}).toInt();
                // A pre-bill printed again carries the number the guest holds already; where two terminals
                // printed one number while apart, both keep it and this cashier was told so (the mark sits on
                // this terminal's own order of the two, whichever of them is printed again).
                const bool again = m_printedNumbers.value(order, -1) == number;
                m_printedNumbers.insert(order, number);
                // A pre-bill never carries a number this terminal knows another order of the shift to hold:
                // printed, paid or closed. An open one nothing printed yields to the printed one and moves
                // on its own terminal, so it may still share the number for a while.
                const QStringList others = rows(QStringLiteral(
                                                    "SELECT o.uuid FROM `order` o WHERE o.shift_uuid = '%1' AND o.number = %2 "
                                                    "AND o.uuid <> '%3' AND o.deleted_at IS NULL %4"
                                                    "AND COALESCE(o.source, 'local') = 'local' AND (ifnull(o.is_paid, 0) <> 0 "
                                                    "OR ifnull(o.is_closed, 0) <> 0 OR ifnull(o.is_printed_predcheck, 0) <> 0 "
                                                    "OR EXISTS (SELECT 1 FROM order_number_fact f WHERE f.order_uuid = o.uuid "
                                                    "AND f.printed_number IS NOT NULL) OR EXISTS (SELECT 1 FROM receipt r "
                                                    "WHERE r.order_uuid = o.uuid AND r.deleted_at IS NULL AND (ifnull(r.is_printed, 0) <> 0 "
                                                    "OR ifnull(r.is_fiscal, 0) <> 0 OR EXISTS (SELECT 1 FROM receipt_item i "
                                                    "WHERE i.receipt_uuid = r.uuid AND i.deleted_at IS NULL AND ifnull(i.in_work, 0) <> 0))))")
                                                    .arg(kShift)
                                                    .arg(number)
                                                    .arg(order)
                                                    .arg(again ? QStringLiteral("AND NOT EXISTS (SELECT 1 FROM order_number_fact t "
                                                                                "WHERE t.order_uuid IN (o.uuid, '%1') AND t.told_at IS NOT NULL) ")
                                                                     .arg(order)
                                                               : QString()));
                // What this terminal holds of the shift's numbers, for the failed day's record.
                if (!others.isEmpty()) {
                    for (const QString &row : rows(QStringLiteral(
                             "SELECT o.uuid, o.number, ifnull(o.is_paid, 0), ifnull(o.is_closed, 0), "
                             "ifnull(o.is_printed_predcheck, 0), o.created_at, ifnull(f.made_here, 0), f.printed_number "
                             "FROM `order` o LEFT JOIN order_number_fact f ON f.order_uuid = o.uuid "
                             "WHERE o.deleted_at IS NULL ORDER BY o.number, o.created_at")))
                        note(QStringLiteral("holds %1").arg(row));
                }
                QVERIFY2(others.isEmpty(), qPrintable(QStringLiteral("the pre-bill of %1 printed №%2, also held by %3")
                                                          .arg(order)
                                                          .arg(number)
                                                          .arg(others.join(QLatin1Char(' ')))));
            }
            note(QStringLiteral("pre-bill of %1: %2").arg(order, answer.join('|')));
            break;
        }
        case 5:
            answer = dispatch(QStringLiteral("cancel_precheck"), {{"order_uuid", order}});
            note(QStringLiteral("pre-bill of %1 cancelled: %2").arg(order, answer.join('|')));
            break;
        default:
            answer = pay(order, random.bounded(2) == 1);
            note(QStringLiteral("paid %1: %2").arg(order, answer.join('|')));
            break;
        }
    }

    // What both terminals and the back office must agree on, as text rows of this terminal.
    QStringList orderStates() const
    {
        return rows(QStringLiteral("SELECT uuid, ifnull(is_paid, 0), ifnull(is_closed, 0), number FROM `order` "
                                   "WHERE ifnull(deleted_at, 0) = 0 ORDER BY uuid"));
    }
    QStringList paidVersions() const
    {
        return rows(QStringLiteral("SELECT r.uuid, r.total_amount, ifnull(r.discount_amount, 0) FROM receipt r "
                                   "WHERE r.is_paid = 1 AND ifnull(r.deleted_at, 0) = 0 ORDER BY r.uuid"))
            + rows(QStringLiteral("SELECT i.uuid, i.price, printf('%.3f', i.quantity), i.total, ifnull(i.discount_receipt, 0) "
                                  "FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid WHERE r.is_paid = 1 "
                                  "AND ifnull(i.deleted_at, 0) = 0 ORDER BY i.uuid"))
            + rows(QStringLiteral("SELECT p.uuid, p.payment_type_id, p.amount FROM receipt_payment p "
                                  "WHERE ifnull(p.deleted_at, 0) = 0 ORDER BY p.uuid"));
    }

    // The shift page, the X report and the stored payments of this terminal agree.
    void checkFigures()
    {
        const qint64 payments = scalar(QStringLiteral("SELECT COALESCE(SUM(p.amount), 0) FROM receipt_payment p JOIN receipt r "
                                                      "ON r.uuid = p.receipt_uuid WHERE ifnull(p.deleted_at, 0) = 0 "
                                                      "AND r.type = 'full' AND r.shift_uuid = ?"),
                                       {kShift})
                                    .toLongLong();
        const qint64 page = TwoTerminalPoint::shiftPageRevenue(m_core->env(), kShift);
        Printing::XReportDocument report(kShift, m_core->env());
        const QFuture<void> gathered = report.init();
        QVERIFY(TestSupport::waitFor(gathered, 30000));
        const QString revenue = PrintedLines::tableSum(PrintedLines::of(report), QStringLiteral("ИТОГО ВЫРУЧКА"));
        figure(QStringLiteral("%1: payments %2, shift page %3, X report %4")
                   .arg(m_terminals[m_on].name, PrintedLines::money(payments), PrintedLines::money(page), revenue));
        QCOMPARE(PrintedLines::money(page), PrintedLines::money(payments));
        QCOMPARE(revenue, PrintedLines::money(payments));
    }

    QString dayLog() const { return m_log.join(QLatin1Char('\n')); }

    // A back office holding the day's general shift, and the terminals' homes seeded, each with its token.
    void startDay(quint32 seed, int terminals = 2)
    {
        m_office = std::make_unique<SyncDbBackOffice>();
        QVERIFY(m_office->port() != 0);
        m_terminals[0] = {QStringLiteral("hall"), QStringLiteral("a0a0%1").arg(seed), true,
                          std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate())};
        m_terminals[1] = {QStringLiteral("bar"), QStringLiteral("b0b0%1").arg(seed), false,
                          std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate())};
        const qint64 openedAt = QDateTime::currentSecsSinceEpoch() - 3600;
        m_office->put(QStringLiteral("shift"), QJsonObject{{"uuid", kShift}, {"type", "general"}, {"number", 1},
                                                           {"is_fiscal", true}, {"created_at", openedAt},
                                                           {"updated_at", openedAt}});
        m_terminals[2] = {QStringLiteral("terrace"), QStringLiteral("c0c0%1").arg(seed), false,
                          std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate())};
        for (int which = 0; which < terminals; ++which) {
            m_tokens[which] = m_office->tokenFor(m_terminals[which].uuid);
            QVERIFY(seedHome(which));
        }
    }

    // What the back office holds of an order's sale: its receipts, lines, payments and fiscal records.
    QStringList officeSaleOf(const QString &order) const
    {
        QStringList held;
        QStringList receipts;
        for (const QJsonObject &receipt : m_office->rows(QStringLiteral("receipt"))) {
            if (receipt.value(QStringLiteral("order_uuid")).toString() != order)
                continue;
            receipts << receipt.value(QStringLiteral("uuid")).toString();
            held << QStringLiteral("receipt %1 paid %2 total %3")
                        .arg(receipts.last())
                        .arg(receipt.value(QStringLiteral("is_paid")).toVariant().toInt())
                        .arg(receipt.value(QStringLiteral("total_amount")).toInteger());
        }
        for (const char *table : {"receipt_item", "receipt_payment", "receipt_fiscal"}) {
            for (const QJsonObject &row : m_office->rows(QString::fromLatin1(table))) {
                if (!receipts.contains(row.value(QStringLiteral("receipt_uuid")).toString()))
                    continue;
                const char *const sum = QByteArray(table) == "receipt_fiscal" ? "kkt_total"
                    : QByteArray(table) == "receipt_item"                     ? "total"
                                                                              : "amount";
                held << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(table), row.value(QStringLiteral("uuid")).toString())
                            .arg(row.value(QString::fromLatin1(sum)).toInteger());
            }
        }
        return held;
    }
    // The same as this terminal holds it.
    QStringList saleOf(const QString &order) const
    {
        return rows(QStringLiteral("SELECT 'receipt ' || uuid || ' paid ' || ifnull(is_paid, 0) || ' total ' || total_amount "
                                   "FROM receipt WHERE order_uuid = '%1' ORDER BY uuid")
                        .arg(order))
            + rows(QStringLiteral("SELECT 'receipt_item ' || i.uuid || ' ' || i.total FROM receipt_item i JOIN receipt r "
                                  "ON r.uuid = i.receipt_uuid WHERE r.order_uuid = '%1' ORDER BY i.uuid")
                       .arg(order))
            + rows(QStringLiteral("SELECT 'receipt_payment ' || p.uuid || ' ' || p.amount FROM receipt_payment p JOIN receipt r "
                                  "ON r.uuid = p.receipt_uuid WHERE r.order_uuid = '%1' ORDER BY p.uuid")
                       .arg(order))
            + rows(QStringLiteral("SELECT 'receipt_fiscal ' || f.uuid || ' ' || f.kkt_total FROM receipt_fiscal f JOIN receipt r "
                                  "ON r.uuid = f.receipt_uuid WHERE r.order_uuid = '%1' ORDER BY f.uuid")
                       .arg(order));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        QVERIFY(TwoTerminalPoint::startPoint(m_broker, m_hallRegister, m_barRegister));
        m_printer = std::make_unique<RecordingPrintService>();
        m_printer->setOutcome(0, RecordingPrintService::Outcome::Printed);
        RecordingPrintService *printer = m_printer.get();
        FlowFactory::add(QStringLiteral("print_precheck"),
                         [printer](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
                             AppServices routed = services;
                             routed.printService = printer;
                             return new PrintPrecheckFlow(env, routed, args);
                         });
    }

    void cleanup()
    {
        // What the cashiers did, for the failed day's seed.
        if (QTest::currentTestFailed()) {
            std::printf("DAY:\n%s\n", qPrintable(dayLog()));
            // ZT4_DAY_KEEP=1 leaves a failed day's data folders for a look at their rows and logs.
            if (qEnvironmentVariableIsSet("ZT4_DAY_KEEP")) {
                for (Terminal &terminal : m_terminals) {
                    if (terminal.home) {
                        terminal.home->setAutoRemove(false);
                        std::printf("KEPT %s: %s\n", qPrintable(terminal.name), qPrintable(terminal.home->path()));
                    }
                }
            }
        }
        close();
        m_office.reset();
        m_printedNumbers.clear();

        m_log.clear();
    }

    // The bar makes an order while it reaches neither the broker nor the back office; back on the
    // broker alone it prints the pre-bill, which changes a few of the order's columns, and is gone.
    // The hall, which the back office never told of the order, holds it whole: its shift, the
    // printed number, its line.
    void anOrderMadeOffTheBrokerReachesThePeerWhole()
    {
        startDay(9);
        if (QTest::currentTestFailed())
            return;
        // Each terminal's key reaches the back office and is handed on to the other; the hall's
        // session on the broker keeps what is said while it is off.
        open(1, false, true);
        QVERIFY(exchange());
        close();
        open(0, true, true);
        QVERIFY(exchange());
        close();

        open(1, false, false);
        dispatch(QStringLiteral("create_order"));
        const QString order = m_core->env()->order.value().uuid;
        QVERIFY(!order.isEmpty());
        QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), {{"id", kTea}, {"qty", 1}}).value(0), QStringLiteral("false"));
        close();

        open(1, true, false);
        QVERIFY(select(order));
        QCOMPARE(dispatch(QStringLiteral("print_precheck")), QStringList{});
        const int number = scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {order}).toInt();
        QVERIFY(number > 0);
        close();

        open(0, true, false);
        const auto held = [&] {
            return rows(QStringLiteral("SELECT o.shift_uuid, o.number, ifnull(o.is_printed_predcheck, 0), "
                                       "(SELECT COUNT(*) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                       "WHERE r.order_uuid = o.uuid AND i.menu_id = %1 AND i.deleted_at IS NULL) "
                                       "FROM `order` o WHERE o.uuid = '%2'")
                            .arg(kTea)
                            .arg(order));
        };
        QTRY_COMPARE_WITH_TIMEOUT(held(), QStringList{QStringLiteral("%1|%2|1|1").arg(kShift).arg(number)}, 30000);
        close();
    }

    // Three terminals. The terrace's link to the back office fails; on the broker it sells L, a steak
    // of 1 410,00 in cash, which the hall and the bar hear while away from the back office, each then
    // holding L paid with its fiscal record. The terrace is never started again, its key retired by
    // the owner after the sale or not. Once the hall and the bar have exchanged, the back office holds
    // L's order, line, receipt, payment and fiscal record as the terrace made them, taken once. A peer
    // that alters the payment it passes on is refused, and nothing of the terrace's sale is stored
    // from it; what the other peer passes on whole is taken.
    void aSaleOutlivesTheTerminalThatMadeIt_data()
    {
        QTest::addColumn<bool>("retired");
        QTest::addColumn<bool>("altered");
        QTest::newRow("killed for good") << false << false;
        QTest::newRow("its key retired by the owner") << true << false;
        QTest::newRow("a peer alters the payment") << false << true;
    }
    void aSaleOutlivesTheTerminalThatMadeIt()
    {
        QFETCH(bool, retired);
        QFETCH(bool, altered);
        startDay(11, 3);
        if (QTest::currentTestFailed())
            return;
        // Each key reaches the back office and the others' come back; the peers' sessions on the
        // broker keep what is said while they are off.
        for (const int which : {0, 1, 2}) {
            open(which, false, true);
            QVERIFY(exchange());
            close();
        }
        for (const int which : {0, 1}) {
            open(which, true, true);
            QVERIFY(exchange());
            close();
        }

        open(2, true, false);
        dispatch(QStringLiteral("create_order"));
        const QString order = m_core->env()->order.value().uuid;
        QVERIFY(!order.isEmpty());
        QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), {{"id", kSteak}, {"qty", 1}}).value(0), QStringLiteral("false"));
        QCOMPARE(unpaidTotal(order), 141000);
        QCOMPARE(pay(order, false), QStringList{});
        const QStringList sold = saleOf(order);
        QCOMPARE(sold.filter(QStringLiteral("receipt_payment ")).size(), 1);
        QCOMPARE(sold.filter(QStringLiteral("receipt_fiscal ")).size(), 1);
        close();

        // The peers hear it on the broker alone: the paid receipt comes with its document.
        for (const int which : {0, 1}) {
            open(which, true, false);
            QTRY_COMPARE_WITH_TIMEOUT(saleOf(order), sold, 30000);
            // Kept to be passed on, each message of the terrace's whole.
            QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM relayed_message WHERE sender = ?"),
                           {QStringLiteral("tr-") + m_terminals[2].uuid})
                        .toInt()
                    > 0);
            close();
        }
        if (retired)
            QVERIFY(m_office->retireKey(m_terminals[2].uuid));
        QVERIFY(officeSaleOf(order).filter(QStringLiteral("receipt_payment ")).isEmpty());

        if (altered) {
            open(0, false, true);
            QVERIFY(SellFixtures::exec(db(), QStringLiteral("UPDATE relayed_message SET message = replace(message, "
                                                            "'\"amount\":141000', '\"amount\":1000')")));
            QVERIFY(exchange());
            close();
            const QStringList refused = m_office->refusals().filter(QStringLiteral("relayed tr-") + m_terminals[2].uuid);
            QVERIFY2(refused.size() == 1, qPrintable(m_office->refusals().join('\n')));
            const QStringList there = officeSaleOf(order);
            // The terrace's other messages are its word as sent; the payment and its fiscal record came in the altered one.
            for (const char *table : {"receipt_payment ", "receipt_fiscal "})
                QVERIFY2(there.filter(QString::fromLatin1(table)).isEmpty(), qPrintable(there.join('\n')));
        }
        for (const int which : {0, 1}) {
            open(which, false, true);
            QVERIFY(exchange());
            // Taken: never carried again, yet kept a while for the terrace's own catch-up.
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM relayed_message WHERE taken_at IS NULL")).toInt(), 0);
            QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM relayed_message WHERE sender = ?"),
                           {QStringLiteral("tr-") + m_terminals[2].uuid})
                        .toInt()
                    > 0);
            close();
        }
        QCOMPARE(officeSaleOf(order), sold);
        QCOMPARE(m_office->row(QStringLiteral("order"), order).value(QStringLiteral("is_paid")).toVariant().toInt(), 1);
        // Two peers carried it: taken once.
        const QString payment = sold.filter(QStringLiteral("receipt_payment ")).first().section(QLatin1Char(' '), 1, 1);
        QCOMPARE(m_office->applied(QStringLiteral("receipt_payment"), payment), 1);
        QVERIFY2(m_office->refusals().size() == (altered ? 1 : 0), qPrintable(m_office->refusals().join('\n')));
    }

    void aDay_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("barGone");
        QTest::addColumn<bool>("cardLast");
        if (seeds().isEmpty())
            QSKIP("no seeds: ZT4_DAY_SEEDS names the days to play");
        QTest::addColumn<int>("awayRestores");
        for (const quint32 seed : seeds())
            QTest::addRow("seed %u", seed) << seed << false << false << 0;
        // The same days with the bar gone for good after its last turn: whatever it sold reached
        // the hall or not at all, and the hall closes the day alone.
        for (const quint32 seed : seeds())
            QTest::addRow("seed %u, the bar gone for good", seed) << seed << true << false << 0;
        // And gone right after a sale paid wholly by card while on the broker and away from the back
        // office: the hall hears it, and the back office's books come to the point's all the same.
        // Two of the default days, so that the whole run keeps within its time.
        for (const quint32 seed : qEnvironmentVariableIsSet("ZT4_DAY_SEEDS") ? seeds() : seeds().mid(0, 2))
            QTest::addRow("seed %u, a card payment, then gone for good", seed) << seed << true << true << 0;
        // The same days with one terminal, or each in turn, put back on a copy of its whole home
        // (the settings and marks too) and started again with the back office away, its peer
        // beside it on the broker: its rows come back from the peer before it sells.
        // ZT4_DAY_AWAY=0 leaves them out; a run of the whole suite plays them on the first seed alone.
        if (qEnvironmentVariable("ZT4_DAY_AWAY", QStringLiteral("1")) != QLatin1String("0")) {
            const QList<quint32> played = seeds();
            for (const quint32 seed : qEnvironmentVariableIsSet("ZT4_DAY_SEEDS") ? played : played.mid(0, 1)) {
                QTest::addRow("seed %u, restored with the office away", seed) << seed << false << false << 1;
                QTest::addRow("seed %u, both restored with the office away", seed) << seed << false << false << 2;
            }
        }
    }

    void aDay()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, barGone);
        QFETCH(bool, cardLast);
        QFETCH(int, awayRestores);
        const KeptAsideWatch keptAside;
        QRandomGenerator random(seed);
        int turns[2];
        for (KassatkaStandin *kkt : {&m_hallRegister, &m_barRegister}) {
            kkt->clearRequests();
            kkt->shiftOpen = true;
            turns[kkt == &m_barRegister] = kkt->turnNumber;
        }
        startDay(seed);
        if (QTest::currentTestFailed())
            return;
        // A terminal put back with the office away takes its peer's word only with the peer's key,
        // which the back office hands on: each one's key is in the other's copy.
        if (awayRestores > 0) {
            for (const int which : {1, 0, 1}) {
                open(which, false, true);
                QVERIFY(exchange());
                close();
            }
        }

        // The day: turns of either terminal, each cut off the broker or the back office now and then.
        // Once in it, the terminal of one turn has its data folder (or its point.db alone) copied,
        // while it runs or once stopped, and is put back on that copy at a later turn of its own
        // that follows one which reached the back office: what it did since the copy is there,
        // and only there can it come back from (what never left it is lost with its folder).
        const int dayTurns = 10 + int(random.bounded(6));
        QRandomGenerator restoring(seed ^ 0x5eedu);
        // ZT4_DAY_RESTORE=0 plays the same days with no terminal put back on a copy; so does the day
        // that ends on a card payment, whose terminal then never comes back.
        const bool restores = !cardLast && qEnvironmentVariable("ZT4_DAY_RESTORE", QStringLiteral("1")) != QLatin1String("0");
        const int copiedAt = restores ? int(restoring.bounded(dayTurns / 2)) : -1;
        const int restoredFrom = copiedAt + 1 + int(restoring.bounded(dayTurns - copiedAt - 1));
        const bool copiedRunning = restoring.bounded(2) == 1;
        const bool copiedWhole = restoring.bounded(2) == 1;
        const QTemporaryDir copy(DbTestSupport::temporaryDirTemplate());
        QVERIFY(copy.isValid());
        int copied = -1;
        QString copiedFolder;
        const auto restoreCopy = [&] {
            m_log << QStringLiteral("%1 put back on its copy").arg(m_terminals[copied].name);
            copied = -1;
            return DataFolderCopy::restore(copy.path(), copiedFolder, copiedWhole);
        };
        // With the office away: each terminal to be put back, the turn from which its copy is taken
        // and the turn from which it is put back; its copy, and whether it is taken.
        struct Away
        {
            int copyFrom = -1;
            int restoreFrom = -1;
            std::unique_ptr<QTemporaryDir> copy;
            bool taken = false;
        };
        Away away[2];
        if (awayRestores > 0) {
            const int first = int(restoring.bounded(2));
            for (int which = 0; which < 2; ++which) {
                if (awayRestores == 1 && which != first)
                    continue;
                away[which].copyFrom = int(restoring.bounded(dayTurns / 2));
                away[which].restoreFrom = away[which].copyFrom + 1 + int(restoring.bounded(dayTurns - away[which].copyFrom - 1));
                away[which].copy = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
                QVERIFY(away[which].copy->isValid());
            }
        }
        const auto homeTree = [this](int which) { return m_terminals[which].home->path() + QStringLiteral("/.qttest"); };
        // The terminal put back on its whole home with the office away, its peer beside it on the
        // broker as a program of its own: it says it was restored and has its rows back from the peer.
        const auto restoredAway = [&](int which) {
            Away &plan = away[which];
            m_log << QStringLiteral("%1 put back on its whole home, the office away").arg(m_terminals[which].name);
            plan.taken = false;
            plan.copyFrom = -1;
            // A copy that missed none of its money writes is no copy to tell of: nothing of money is lost.
            const bool behind = moneyWritesIn(homeTree(which)) > moneyWritesIn(plan.copy->path());
            QVERIFY(DataFolderCopy::restore(plan.copy->path(), homeTree(which), true));
            PeerChild peer;
            QVERIFY(startPeer(peer, 1 - which));
            QVERIFY2(peer.connected(), peer.logTail().constData());
            open(which, true, false);
            note(QStringLiteral("restored turn, the office away, %1").arg(behind ? "money writes lost" : "no money write lost"));
            if (behind)
                QTRY_VERIFY2_WITH_TIMEOUT(m_told.contains(RestoredCopy::waitingTitle()), qPrintable(dayLog()), 30000);
            QTRY_VERIFY2_WITH_TIMEOUT(!m_core->restoredCopy()->catchingUp(), qPrintable(dayLog() + QLatin1Char('\n') + QString::fromUtf8(peer.logTail())), 30000);
            close();
            peer.stop();
        };
        bool sentLast[2] = {true, true};
        for (int turn = 0; turn < dayTurns; ++turn) {
            const int which = int(random.bounded(2));
            bool broker = random.bounded(4) != 0;
            bool office = random.bounded(3) != 0;
            if (copied == which && turn >= restoredFrom && sentLast[which])
                QVERIFY(restoreCopy());
            Away &plan = away[which];
            if (plan.taken && turn >= plan.restoreFrom) {
                restoredAway(which);
                if (QTest::currentTestFailed())
                    return;
            }
            // Between its copy and its restore it is heard and carried: what it does then comes back.
            if (plan.taken) {
                broker = true;
                office = true;
            }
            sentLast[which] = office;
            open(which, broker, office);
            note(QStringLiteral("turn %1 broker %2 office %3").arg(turn).arg(broker).arg(office));
            if (office)
                QVERIFY(exchange());
            for (int step = 1 + int(random.bounded(4)); step > 0; --step) {
                act(random);
                if (QTest::currentTestFailed())
                    return;
            }
            if (office)
                QVERIFY(exchange());
            if (turn == copiedAt && awayRestores == 0) {
                copied = which;
                copiedFolder = QFileInfo(db().databaseName()).absolutePath();
                note(QStringLiteral("its %1 copied %2").arg(copiedWhole ? "data folder" : "point.db", copiedRunning ? "running" : "stopped"));
                TestSupport::settlePoolWork();
                if (copiedRunning)
                    QVERIFY(DataFolderCopy::take(copiedFolder, copy.path(), copiedWhole));
            }
            const bool copiesHome = plan.copy && !plan.taken && plan.copyFrom >= 0 && turn >= plan.copyFrom;
            if (copiesHome && copiedRunning) {
                TestSupport::settlePoolWork();
                QVERIFY(DataFolderCopy::take(homeTree(which), plan.copy->path(), true));
            }
            close();
            if (turn == copiedAt && !copiedRunning && awayRestores == 0)
                QVERIFY(DataFolderCopy::take(copiedFolder, copy.path(), copiedWhole));
            if (copiesHome) {
                if (!copiedRunning)
                    QVERIFY(DataFolderCopy::take(homeTree(which), plan.copy->path(), true));
                plan.taken = true;
                m_log << QStringLiteral("%1: its whole home copied %2").arg(m_terminals[which].name, copiedRunning ? "running" : "stopped");
            }
        }
        // Not played since: it is put back before they meet.
        if (copied >= 0 && sentLast[copied])
            QVERIFY(restoreCopy());
        // The bar's last turn: a new order of both legal entities paid by card on the broker alone.
        if (cardLast) {
            open(1, true, false);
            note(QStringLiteral("last turn: broker 1 office 0"));
            dispatch(QStringLiteral("create_order"));
            const QString order = m_core->env()->order.value().uuid;
            QVERIFY(!order.isEmpty());
            for (const int dish : {kTea, kPie})
                dispatch(QStringLiteral("create_receipt_item"), {{"id", dish}, {"qty", 1}});
            const QStringList answer = pay(order, true, true);
            note(QStringLiteral("paid %1 by card: %2").arg(order, answer.join('|')));
            QCOMPARE(answer, QStringList{});
            close();
        }
        for (int which = 0; which < 2; ++which) {
            if (away[which].taken) {
                restoredAway(which);
                if (QTest::currentTestFailed())
                    return;
            }
        }

        // They meet: each in turn on the broker and the back office until nothing waits; a bar gone
        // for good never comes again.
        for (int round = 0; round < 3; ++round) {
            for (int which = 0; which < (barGone ? 1 : 2); ++which) {
                open(which, true, true);
                QVERIFY(exchange());
                QVERIFY(exchange());
                close();
            }
        }

        // Every open order is paid on the hall, the bar being off; the hall closes the day.
        open(0, true, true);
        QVERIFY(exchange());
        for (const QString &order : openOrders()) {
            if (select(order) && unpaidTotal(order) > 0)
                note(QStringLiteral("paid at the close %1: %2").arg(order, pay(order, false).join('|')));
        }
        QVERIFY(exchange());
        // The close reads its cashier from the users' list, which the terminal reads on the pool as it
        // starts: on a loaded machine that read may still be on its way.
        QVERIFY(QTest::qWaitFor([this] { return m_core->env()->userModel.byId(m_core->env()->user.value().id).isValid(); },
                                30000));
        QStringList closed = dispatch(QStringLiteral("close_shift"), {{"is_fiscal", true}, {"close_date", QDateTime::currentSecsSinceEpoch()}});
        note(QStringLiteral("close: %1").arg(closed.join('|')));
        // A sale added after a payment the close found made an order of its own: the cashier pays it.
        if (closed.value(1).startsWith(QStringLiteral("Не оплачены чеки в заказах"))) {
            for (const QString &order : openOrders()) {
                if (select(order) && unpaidTotal(order) > 0)
                    note(QStringLiteral("paid after the close's word %1: %2").arg(order, pay(order, false).join('|')));
            }
            QVERIFY(exchange());
            closed = dispatch(QStringLiteral("close_shift"), {{"is_fiscal", true}, {"close_date", QDateTime::currentSecsSinceEpoch()}});
            note(QStringLiteral("close: %1").arg(closed.join('|')));
        }
        // What the close waits for, if anything: each unpaid receipt with its live lines and its order's state.
        for (const QString &row : rows(QStringLiteral(
                 "SELECT o.number, r.uuid, (SELECT COUNT(*) FROM receipt_item i WHERE i.receipt_uuid = r.uuid "
                 "AND i.deleted_at IS NULL), ifnull(o.is_paid, 0), ifnull(o.is_closed, 0) FROM receipt r JOIN `order` o "
                 "ON o.uuid = r.order_uuid WHERE ifnull(r.is_paid, 0) = 0 AND r.deleted_at IS NULL")))
            note(QStringLiteral("unpaid at the close: %1").arg(row));
        // And each order left open, with its receipts.
        for (const QString &row : rows(QStringLiteral(
                 "SELECT o.uuid, o.number, (SELECT group_concat(r.uuid || ':' || ifnull(r.is_paid, 0) || ':' || "
                 "ifnull(r.deleted_at, 0)) FROM receipt r WHERE r.order_uuid = o.uuid) FROM `order` o "
                 "WHERE ifnull(o.is_paid, 0) = 0 AND ifnull(o.deleted_at, 0) = 0")))
            note(QStringLiteral("open at the close: %1").arg(row));
        QVERIFY(exchange());
        close();

        QVERIFY2(closed.value(0) == QStringLiteral("false"), qPrintable(m_log.mid(m_log.size() - 12).join('\n')));

        // The bar starts again after the close, and the hall once more; one gone for good does not.
        for (const int which : barGone ? QList<int>{0} : QList<int>{1, 0, 1}) {
            open(which, true, true);
            QVERIFY(exchange());
            QVERIFY(exchange());
            close();
        }

        // What each holds.
        QStringList states[2];
        QStringList versions[2];
        QStringList shifts[2];
        int fiscal[2] = {0, 0};
        QHash<QString, int> held[2];
        QHash<QString, QString> gaveWayTold;
        for (int which = 0; which < (barGone ? 1 : 2); ++which) {
            open(which, false, false);
            states[which] = orderStates();
            versions[which] = paidVersions();
            fiscal[which] = scalar(QStringLiteral("SELECT COUNT(DISTINCT uuid) FROM receipt_fiscal")).toInt();
            shifts[which] = rows(QStringLiteral("SELECT uuid, type, number, ifnull(closed_at, 0) > 0 FROM shift "
                                                "WHERE type = 'general' ORDER BY uuid"));
            checkFigures();
            if (QTest::currentTestFailed())
                return;
            // One fiscal record per terminal that took a payment of the receipt: a bill paid on
            // both terminals has both. A record travels with its payment; a bar gone for good may
            // still have fiscalised a payment again after the message that carried it left.
            const QStringList twice = rows(QStringLiteral(
                "SELECT r.uuid, (SELECT COUNT(*) FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid) AS documents, "
                "(SELECT COUNT(DISTINCT ifnull(p.terminal_uuid, '')) FROM receipt_payment p WHERE p.receipt_uuid = r.uuid "
                "AND p.deleted_at IS NULL AND NOT (p.terminal_uuid = '%1' AND NOT EXISTS (SELECT 1 FROM receipt_fiscal f "
                "WHERE f.receipt_uuid = r.uuid AND f.terminal_uuid = p.terminal_uuid))) AS payers "
                "FROM receipt r WHERE r.is_paid = 1 AND documents <> payers")
                                                .arg(barGone ? m_terminals[1].uuid : QStringLiteral("none")));
            // Each such receipt's payments and fiscal records, kept or not, for the day's record.
            for (const QString &row : twice) {
                const QString receipt = row.section(QLatin1Char('|'), 0, 0);
                for (const QString &line : rows(QStringLiteral("SELECT 'payment', uuid, amount, ifnull(deleted_at, 0), "
                                                               "ifnull(terminal_uuid, '') FROM receipt_payment WHERE receipt_uuid = '%1' "
                                                               "UNION ALL SELECT 'fiscal', uuid, kkt_total, 0, ifnull(terminal_uuid, '') "
                                                               "FROM receipt_fiscal WHERE receipt_uuid = '%1' "
                                                               "UNION ALL SELECT 'receipt', uuid, ifnull(is_fiscal, 0), ifnull(is_printed, 0), "
                                                               "updated_at FROM receipt WHERE uuid = '%1'")
                                                    .arg(receipt)))
                    note(QStringLiteral("%1 holds %2").arg(receipt, line));
            }
            QVERIFY2(twice.isEmpty(), qPrintable(twice.join('\n')));
            for (auto it = m_printedNumbers.cbegin(); it != m_printedNumbers.cend(); ++it) {
                held[which].insert(it.key(), scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {it.key()}).toInt());
                // One order printed apart under two numbers keeps the lower: the terminal whose
                // number gave way told its cashier, "from>to".
                const QString gave = scalar(QStringLiteral("SELECT gave_way_from || '>' || o.number FROM order_number_fact f "
                                                           "JOIN `order` o ON o.uuid = f.order_uuid WHERE f.order_uuid = ? "
                                                           "AND f.gave_way_told_at IS NOT NULL"),
                                            {it.key()})
                                         .toString();
                if (!gave.isEmpty())
                    gaveWayTold.insert(it.key(), gave);
            }
            close();
        }
        for (int which = 0; which < (barGone ? 1 : 2); ++which) {
            for (auto it = m_printedNumbers.cbegin(); it != m_printedNumbers.cend(); ++it) {
                const int number = held[which].value(it.key());
                QVERIFY2(number == it.value()
                             || gaveWayTold.value(it.key()) == QStringLiteral("%1>%2").arg(it.value()).arg(number),
                         qPrintable(QStringLiteral("%1 printed as %2, the %3 holds %4, the back office %5")
                                        .arg(it.key())
                                        .arg(it.value())
                                        .arg(m_terminals[which].name)
                                        .arg(number)
                                        .arg(m_office->row(QStringLiteral("order"), it.key())
                                                 .value(QStringLiteral("number")).toVariant().toInt())));
            }
        }
        // The day is closed everywhere, once; the terminals agree, where the bar came back.
        if (!barGone) {
            QVERIFY2(shifts[0] == shifts[1], qPrintable(shifts[0].join('\n') + QStringLiteral("\n--\n") + shifts[1].join('\n')));
            QVERIFY2(states[0] == states[1], qPrintable(differing(states)));
            QVERIFY2(versions[0] == versions[1], qPrintable(differing(versions)));
            QCOMPARE(fiscal[1], fiscal[0]);
        }
        QVERIFY2(m_office->row(QStringLiteral("shift"), kShift).value(QStringLiteral("closed_at")).toInteger() > 0,
                 "the back office holds the day open");
        // Each register sold once per fiscal record and closed once; a bar gone for good may have sold
        // what never left it.
        const int fiscalRecords = fiscal[0];
        const qsizetype sold = m_hallRegister.requests(QStringLiteral("Complex")).size()
            + m_barRegister.requests(QStringLiteral("Complex")).size();
        if (barGone)
            QVERIFY(sold >= fiscalRecords);
        else
            QCOMPARE(sold, qsizetype(fiscalRecords));
        // Closed, and no turn opened after: a register refuses to close a closed turn, so it closed once.
        for (const KassatkaStandin *kkt : {&m_hallRegister, &m_barRegister}) {
            QVERIFY(!kkt->shiftOpen);
            QCOMPARE(kkt->turnNumber, turns[kkt == &m_barRegister]);
        }
        // The back office holds the same state of every order.
        for (const QString &state : states[0]) {
            const QStringList fields = state.split(QLatin1Char('|'));
            const QJsonObject row = m_office->row(QStringLiteral("order"), fields.value(0));
            const QString there = QStringLiteral("%1|%2|%3|%4")
                                      .arg(fields.value(0))
                                      .arg(row.value(QStringLiteral("is_paid")).toVariant().toInt())
                                      .arg(row.value(QStringLiteral("is_closed")).toVariant().toInt())
                                      .arg(row.value(QStringLiteral("number")).toVariant().toInt());
            QVERIFY2(there == state, qPrintable(QStringLiteral("back office %1, terminals %2").arg(there, state)));
        }
        // The back office's books are the point's: every payment the hall holds and every fiscal
        // record, to the kopeck, also of the sales a bar gone for good made.
        if (cardLast) {
            open(0, false, false);
            const qint64 payments = scalar(QStringLiteral("SELECT COALESCE(SUM(p.amount), 0) FROM receipt_payment p JOIN receipt r "
                                                          "ON r.uuid = p.receipt_uuid WHERE p.deleted_at IS NULL AND r.type = 'full'"))
                                        .toLongLong();
            const qint64 documents = scalar(QStringLiteral("SELECT COALESCE(SUM(f.kkt_total), 0) FROM receipt_fiscal f JOIN receipt r "
                                                           "ON r.uuid = f.receipt_uuid WHERE r.type = 'full'"))
                                         .toLongLong();
            close();
            qint64 officePayments = 0;
            for (const QJsonObject &row : m_office->rows(QStringLiteral("receipt_payment"))) {
                if (row.value(QStringLiteral("deleted_at")).toInteger() == 0)
                    officePayments += row.value(QStringLiteral("amount")).toInteger();
            }
            qint64 officeDocuments = 0;
            for (const QJsonObject &row : m_office->rows(QStringLiteral("receipt_fiscal")))
                officeDocuments += row.value(QStringLiteral("kkt_total")).toInteger();
            figure(QStringLiteral("seed %1 books: hall payments %2, fiscal documents %3; back office payments %4, fiscal documents %5")
                       .arg(seed)
                       .arg(PrintedLines::money(payments), PrintedLines::money(documents), PrintedLines::money(officePayments),
                            PrintedLines::money(officeDocuments)));
            QCOMPARE(PrintedLines::money(documents), PrintedLines::money(payments));
            QCOMPARE(PrintedLines::money(officePayments), PrintedLines::money(payments));
            QCOMPARE(PrintedLines::money(officeDocuments), PrintedLines::money(documents));
        }
        // Why rows were kept aside, once each.
        QSet<QString> why;
        for (const QString &line : keptAside.lines()) {
            const qsizetype at = line.indexOf(QLatin1String("kept aside"));
            why.insert(line.mid(at, 160).remove(QRegularExpression(QStringLiteral("[0-9a-f-]{36}"))));
        }
        for (const QString &reason : std::as_const(why))
            figure(QStringLiteral("seed %1 kept aside: %2").arg(seed).arg(reason));
        figure(QStringLiteral("seed %1: %2 orders, %3 printed, %4 kept aside").arg(seed).arg(states[0].size())
                   .arg(m_printedNumbers.size()).arg(keptAside.lines().size()));
    }
};

QTEST_GUILESS_MAIN(TestSeededDays)
#include "tst_seededdays.moc"
