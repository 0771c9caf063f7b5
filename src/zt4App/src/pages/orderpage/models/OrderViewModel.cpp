#include "OrderViewModel.h"

#include "env/AppEnv.h"
#include "queries/InterruptedSales.h"

#include <QSqlQuery>

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <utility>

namespace {

// What OrderRow::fromRow reads of an order (o) and its joins. Each order's totals
// are summed from its own receipts as the row is read, so the statement streams:
// nothing of the whole shift is materialised, grouped or sorted at once, and a
// reload's memory stays the same however long the shift. The five totals come
// packed in one column, from one look-up of the receipts. A second payment given back
// returns no goods: its lines name the sale receipt instead of a sold line, and the order
// stays paid with what is left to return.
const QString kOrderColumns = QStringLiteral(R"sql(
    o.id, o.uuid AS order_uuid, o.number, o.shift_uuid, o.created_at, o.closed_at, o.created_by,
    o.client_uuid, o.status, o.comment, o.table_id, o.number_guests, o.is_paid, o.is_closed, o.is_shipped,
    o.is_delivery, o.deleted_at, o.source,
    t.name AS table_name, t.hall_id AS hall_id, h.name AS hall_name,
    c.firstname AS client_firstname, c.lastname AS client_lastname, c.patronymic AS client_patronymic,
    c.phone_number AS client_phone,
    s.title AS status_title, s.color AS status_color,
    u.firstname AS user_firstname, u.lastname AS user_lastname, u.patronymic AS user_patronymic,
    (SELECT printf('%s %s %s %s %s',
            IFNULL(SUM(CASE WHEN r.is_paid = 1 AND r.type <> 'return'
                            THEN ri.total + IFNULL(ri.expense_bonus, 0) ELSE 0 END), 0),
            IFNULL(SUM(CASE WHEN r.type <> 'return' THEN ri.total + IFNULL(ri.expense_bonus, 0) ELSE 0 END), 0),
            IFNULL(SUM(CASE WHEN r.type = 'return' AND NOT EXISTS (SELECT 1 FROM receipt paid WHERE paid.uuid = ri.return_uuid)
                            THEN ri.total + IFNULL(ri.expense_bonus, 0) ELSE 0 END), 0),
            IFNULL(SUM(CASE WHEN r.type = 'full' AND ri.status = 'ready' THEN 1 ELSE 0 END), 0),
            IFNULL(SUM(CASE WHEN r.type = 'full' THEN 1 ELSE 0 END), 0))
        FROM receipt r
        JOIN receipt_item ri ON ri.receipt_uuid = r.uuid AND ri.deleted_at IS NULL
        WHERE r.order_uuid = o.uuid) AS totals,
    %1 AS is_interrupted
)sql").arg(InterruptedSales::condition());

const QString kOrderJoins = QStringLiteral(R"sql(
FROM `order` o
LEFT JOIN client c ON c.uuid = o.client_uuid
LEFT JOIN order_status s ON s.name = o.status
LEFT JOIN `table` t ON t.id = o.table_id
LEFT JOIN hall h ON h.id = t.hall_id
LEFT JOIN user_general u ON u.id = o.created_by
)sql");

// The orders of one shift (and one author unless 0) with their totals.
const QString kOrdersOfShift = QStringLiteral("SELECT") + kOrderColumns + kOrderJoins +
    QStringLiteral("WHERE o.deleted_at IS NULL AND o.shift_uuid = ? AND (? = 0 OR o.created_by = ?)\n");

// The same for the orders named and the orders of the receipts named (two JSON arrays).
const QString kNamedOrdersOfShift = kOrdersOfShift + QStringLiteral(
    "AND (o.uuid IN (SELECT value FROM json_each(?)) "
    "OR o.uuid IN (SELECT order_uuid FROM receipt WHERE uuid IN (SELECT value FROM json_each(?))))");

QString jsonArrayOf(const QSet<QString> &keys)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys.values())).toJson(QJsonDocument::Compact));
}

// The next of the packed totals, rounded as a stored sum is read; 0 when missing.
// Read in the C locale, as SQLite writes them, whatever the process's locale.
int nextTotal(QByteArrayView &rest)
{
    const qsizetype space = rest.indexOf(' ');
    const QByteArrayView text = space < 0 ? rest : rest.first(space);
    rest = space < 0 ? QByteArrayView() : rest.sliced(space + 1);
    return int(qRound64(text.toDouble()));
}

// The texts many orders of a shift repeat (the shift, status, author, hall...), each kept once: a row
// the list keeps holds its own copies otherwise, small blocks for every order of the day that stay
// scattered among a reload's passing ones.
class SharedTexts
{
public:
    // Seeded from the newest rows held: the orders that change are mostly among them.
    explicit SharedTexts(const QList<OrderRow> &held)
    {
        for (qsizetype i = 0; i < std::min<qsizetype>(held.size(), kSeedRows); ++i) {
            OrderRow row = held.at(i);
            share(row);
        }
    }

    void share(OrderRow &row)
    {
        for (QString *text : {&row.shift_uuid, &row.status, &row.hall_name, &row.table_name, &row.client_firstname,
                              &row.client_lastname, &row.client_patronymic, &row.status_title, &row.status_color,
                              &row.user_firstname, &row.user_lastname, &row.user_patronymic, &row.source}) {
            if (text->isEmpty())
                continue;
            const auto found = m_texts.constFind(*text);
            if (found != m_texts.cend())
                *text = *found;
            else
                m_texts.insert(*text);
        }
    }

private:
    static constexpr qsizetype kSeedRows = 16;
    QSet<QString> m_texts;
};

void sortByNumber(QList<OrderRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const OrderRow &a, const OrderRow &b) { return a.number > b.number; });
}

// The rows held with the orders read in their places, highest number first. An
// order named but not read has left the list (deleted, moved to another shift or
// author); an order found through its receipts is only refreshed or added. The
// rows come in the order a stable sort by number of the held rows (each replaced
// by its read self) followed by the new ones gives, but only the orders new or
// numbered anew are sorted and placed among the others: those keep the held order.
QList<OrderRow> mergedByNumber(QSqlQuery &query, const QList<OrderRow> &held, const QSet<QString> &named)
{
    QList<OrderRow> read;
    QHash<QString, qsizetype> readAt;
    SharedTexts texts(held);
    while (query.next()) {
        OrderRow row;
        row.fromRow(query);
        texts.share(row);
        readAt.insert(row.order_uuid, read.size());
        read.append(std::move(row));
    }
    // Each row with its place in that sequence.
    struct Placed
    {
        qsizetype at;
        const OrderRow *row;
    };
    QList<Placed> staying;
    QList<Placed> placed;
    staying.reserve(held.size());
    qsizetype at = 0;
    bool sorted = true;
    for (const OrderRow &row : held) {
        const auto found = readAt.constFind(row.order_uuid);
        if (found == readAt.cend()) {
            if (named.contains(row.order_uuid))
                continue;
            sorted = sorted && (staying.isEmpty() || staying.last().row->number >= row.number);
            staying.append({at++, &row});
            continue;
        }
        const OrderRow *now = read.at(*found) == row ? &row : &read.at(*found);
        readAt.erase(found);
        if (now->number != row.number) {
            placed.append({at++, now});
            continue;
        }
        sorted = sorted && (staying.isEmpty() || staying.last().row->number >= now->number);
        staying.append({at++, now});
    }
    // The orders new to the list, in the order the statement gave them.
    for (const OrderRow &row : std::as_const(read)) {
        if (readAt.contains(row.order_uuid))
            placed.append({at++, &row});
    }
    // Held rows out of order (never left so by a reload) are sorted with the others.
    if (!sorted) {
        placed += staying;
        staying.clear();
        std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.at < b.at; });
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.row->number > b.row->number; });
    QList<OrderRow> fresh;
    fresh.reserve(staying.size() + placed.size());
    const auto before = [](const Placed &a, const Placed &b) {
        return a.row->number > b.row->number || (a.row->number == b.row->number && a.at < b.at);
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < staying.size() || j < placed.size()) {
        if (j < placed.size() && (i == staying.size() || before(placed.at(j), staying.at(i))))
            fresh.append(*placed.at(j++).row);
        else
            fresh.append(*staying.at(i++).row);
    }
    return fresh;
}

} // namespace

void OrderRow::fromRow(const QSqlQuery &query)
{
    auto text = [&](const char *name) { return query.value(QLatin1String(name)).toString(); };
    auto integer = [&](const char *name) { return query.value(QLatin1String(name)).toInt(); };
    auto time = [&](const char *name) { return qint64(query.value(QLatin1String(name)).toULongLong()); };
    auto flag = [&](const char *name) { return query.value(QLatin1String(name)).toBool(); };

    id = integer("id");
    order_uuid = text("order_uuid");
    number = integer("number");
    shift_uuid = text("shift_uuid");
    created_at = time("created_at");
    closed_at = time("closed_at");
    created_by = integer("created_by");
    client_uuid = text("client_uuid");
    status = text("status");
    comment = text("comment");
    table_id = integer("table_id");
    number_guests = integer("number_guests");
    is_paid = flag("is_paid");
    is_closed = flag("is_closed");
    is_shipped = flag("is_shipped");
    is_delivery = flag("is_delivery");
    deleted_at = time("deleted_at");
    hall_id = integer("hall_id");
    hall_name = text("hall_name");
    table_name = text("table_name");
    client_firstname = text("client_firstname");
    client_lastname = text("client_lastname");
    client_patronymic = text("client_patronymic");
    client_phone = text("client_phone");
    status_title = text("status_title");
    status_color = text("status_color");
    user_firstname = text("user_firstname");
    user_lastname = text("user_lastname");
    user_patronymic = text("user_patronymic");
    const QByteArray totals = query.value(QLatin1String("totals")).toByteArray();
    QByteArrayView rest(totals);
    total_amount_is_paid = nextTotal(rest);
    total_amount = nextTotal(rest);
    total_amount_return = nextTotal(rest);
    count_ready_items = nextTotal(rest);
    total_receipt_count = nextTotal(rest);
    source = text("source");
    is_interrupted = flag("is_interrupted");
}

QString OrderRow::selectOrders(const QString &columns, const QString &joins)
{
    return QStringLiteral("SELECT") + kOrderColumns + columns + kOrderJoins + joins;
}

OrderViewModel::OrderViewModel(const AppEnv *env)
    : OrderList(env, env->order)
{
    // Matched by uuid on the pool. Every role comes from the row: an order read again as it was
    // keeps its card untold, so a reload that brought one new order does not make every proxy
    // filter and card refresh.
    matchOnPool({[](const OrderRow &row) { return row.order_uuid; },
                 [](const OrderRow &a, const OrderRow &b) { return a.order_uuid == b.order_uuid; },
                 [](const OrderRow &held, const OrderRow &fresh) { return held == fresh; }});
    // A store announces its keys on the thread of the write, just before its reset: both
    // come here in that order.
    connect(&env->receiptItemModel, &ReceiptItemModel::receiptsWritten, this,
            [this](const QStringList &receipts) { m_announcedReceipts += receipts; });
    connect(&env->receiptItemModel, &ReceiptItemModel::modelReset, this,
            [this] { followReset(m_announcedReceipts, m_asked.receipts); });
    connect(&env->orderModel, &OrderModel::ordersWritten, this,
            [this](const QStringList &orders) { m_announcedOrders += orders; });
    connect(&env->orderModel, &OrderModel::modelReset, this, [this] { followReset(m_announcedOrders, m_asked.orders); });
    connect(&env->orderStatusModel, &QAbstractItemModel::modelReset, this, &OrderViewModel::askWhole);
}

QVariant OrderViewModel::orderValue(const OrderRow &row, int role)
{
    switch (role) {
    case OrderIdRole: return row.id;
    case OrderUuidRole: return row.order_uuid;
    case OrderNumberRole: return row.number;
    case ShiftUuidRole: return row.shift_uuid;
    case OpenDateRole: return row.created_at;
    case CloseDateRole: return row.closed_at;
    case UserIdRole: return row.created_by;
    case ClientUuidRole: return row.client_uuid;
    case StatusNameRole: return row.status;
    case CommentRole: return row.comment;
    case TableIdRole: return row.table_id;
    case GuestsRole: return row.number_guests;
    case IsPaidRole: return row.is_paid;
    case IsClosedRole: return row.is_closed;
    case IsShippedRole: return row.is_shipped;
    case IsDeliveryRole: return row.is_delivery;
    case DeleteAtRole: return row.deleted_at;
    case HallIdRole: return row.hall_id;
    case HallNameRole: return row.hall_name;
    case TableNameRole: return row.table_name;
    case ClientFirstnameRole: return row.client_firstname;
    case ClientLastnameRole: return row.client_lastname;
    case ClientPatronymicRole: return row.client_patronymic;
    case ClientPhoneRole: return row.client_phone;
    case UserFirstnameRole: return row.user_firstname;
    case UserLastnameRole: return row.user_lastname;
    case UserPatronymicRole: return row.user_patronymic;
    case StatusTitleRole: return row.status_title;
    case StatusColorRole: return row.status_color;
    case TotalAmountRole: return row.total_amount;
    case BaseAmountRole: return row.base_amount;
    case TotalAmountReturnRole: return row.total_amount_return;
    case TotalAmountIsPaidRole: return row.total_amount_is_paid;
    case CountReadyItemsRole: return row.count_ready_items;
    case TotalReceiptCountRole: return row.total_receipt_count;
    case SourceRole: return row.source;
    case IsInterruptedRole: return row.is_interrupted;
    default: return {};
    }
}

QHash<int, QByteArray> OrderViewModel::roleNames() const
{
    return orderRoleNames();
}

QHash<int, QByteArray> OrderViewModel::orderRoleNames()
{
    // 270 and 271 stay unnamed: the proxies read them by number.
    return {
        {OrderIdRole, "orderId"},
        {OrderUuidRole, "orderUuid"},
        {OrderNumberRole, "orderNumber"},
        {ShiftUuidRole, "shiftUuid"},
        {OpenDateRole, "openDate"},
        {CloseDateRole, "closeDate"},
        {UserIdRole, "userId"},
        {ClientUuidRole, "clientUuid"},
        {StatusNameRole, "statusName"},
        {CommentRole, "comment"},
        {TableIdRole, "tableId"},
        {GuestsRole, "guests"},
        {IsPaidRole, "isPaid"},
        {IsDeliveryRole, "isDelivery"},
        {DeleteAtRole, "deleteAt"},
        {HallIdRole, "hallId"},
        {HallNameRole, "hallName"},
        {TableNameRole, "tableName"},
        {ClientFirstnameRole, "clientFirstname"},
        {ClientLastnameRole, "clientLastname"},
        {ClientPatronymicRole, "clientPatronymic"},
        {ClientPhoneRole, "clientPhone"},
        {UserFirstnameRole, "userFirstname"},
        {UserLastnameRole, "userLastname"},
        {UserPatronymicRole, "userPatronymic"},
        {StatusTitleRole, "statusTitle"},
        {StatusColorRole, "statusColor"},
        {TotalAmountRole, "totalAmount"},
        {BaseAmountRole, "baseAmount"},
        {TotalAmountReturnRole, "totalAmountReturn"},
        {TotalAmountIsPaidRole, "totalAmountIsPaid"},
        {CountReadyItemsRole, "countReadyItems"},
        {TotalReceiptCountRole, "totalReceiptCount"},
        {SourceRole, "source"},
        {IsInterruptedRole, "isInterrupted"},
    };
}

void OrderViewModel::templateUpdate()
{
    const QString shift = env->generalShift.value().uuid;
    if (shift.isEmpty())
        return;
    const Asked asked = std::exchange(m_asked, Asked());
    // Named orders are read into rows of the same shift and filter only.
    if (asked.whole || (asked.orders.isEmpty() && asked.receipts.isEmpty()) || shift != m_shiftRead ||
        m_userIdFilter != m_userIdRead)
        reloadWhole(shift);
    else
        reloadSome(asked);
}

void OrderViewModel::reloadWhole(const QString &shift)
{
    reload<int>(
        kOrdersOfShift, {shift, m_userIdFilter, m_userIdFilter},
        Apply::Keyed,
        [held = rows](QSqlQuery &query) {
            ZT_SCOPE("templateUpdate");
            // Highest number first.
            SharedTexts texts(held);
            QList<OrderRow> fresh = recordsKeepingHeld(
                query, held, [](const OrderRow &row) { return row.order_uuid; },
                [&texts](OrderRow &row) { texts.share(row); });
            sortByNumber(fresh);
            return Loaded<int>{std::move(fresh), -1};
        },
        // The current order may have changed while the statement ran: its row
        // is looked up in the new rows as they go in.
        [this, shift, user = m_userIdFilter](int) {
            findCurrent();
            m_shiftRead = shift;
            m_userIdRead = user;
        });
}

void OrderViewModel::reloadSome(const Asked &asked)
{
    reload<int>(
        kNamedOrdersOfShift,
        {m_shiftRead, m_userIdFilter, m_userIdFilter, jsonArrayOf(asked.orders), jsonArrayOf(asked.receipts)},
        Apply::Keyed,
        [held = rows, named = asked.orders](QSqlQuery &query) {
            return Loaded<int>{mergedByNumber(query, held, named), -1};
        },
        [this](int) { findCurrent(); });
}

void OrderViewModel::followReset(QStringList &announced, QSet<QString> &asked)
{
    // A reset announced without keys may have changed anything.
    if (announced.isEmpty())
        m_asked.whole = true;
    for (const QString &key : std::as_const(announced))
        asked.insert(key);
    announced.clear();
    update();
}

void OrderViewModel::askWhole()
{
    m_asked.whole = true;
    update();
}

void OrderViewModel::filterByUserId(int id)
{
    if (id == m_userIdFilter)
        return;
    m_userIdFilter = id;
    askWhole();
}
