#include "OrderCard.h"

#include "core/MoneyFormatter.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Takes the value and tells of it only when it differs: the list writes every role into a card it hands on.
template <typename T, typename Signal>
bool assign(OrderCard *card, T &held, const T &value, Signal changed)
{
    if (held == value)
        return false;
    held = value;
    Q_EMIT(card->*changed)();
    return true;
}

} // namespace

OrderCard::OrderCard(QQuickItem *parent)
    : QQuickItem(parent)
    , m_numberText(QStringLiteral("#"))
    , m_openDateText(dateText(0))
    , m_clientText(clientTextOf({}, {}, {}))
    , m_totalText(moneyText(0))
    , m_readinessType(readinessTypeOf(0, 0))
{
}

void OrderCard::componentComplete()
{
    QQuickItem::componentComplete();
    for (Label &label : m_labels)
        label.item = findChild<QObject *>(QLatin1String(label.name));
    showAll();
    // The list's attached object, a child of the card: a card it takes back waits hidden until it is handed
    // to another order (taken back as its order goes, it can be left where it stood, under the cards shown and
    // in the way of a tap). Joined here rather than by handlers, which would run script on every refill.
    for (QObject *child : children()) {
        const QMetaObject *meta = child->metaObject();
        if (meta->indexOfSignal("pooled()") >= 0 && meta->indexOfSignal("reused()") >= 0) {
            connect(child, SIGNAL(pooled()), this, SLOT(pooled()));
            connect(child, SIGNAL(reused()), this, SLOT(reused()));
            break;
        }
    }
}

void OrderCard::setPooled(bool pooled)
{
    setVisible(!pooled);
}

void OrderCard::show(LabelIndex label, const QVariant &value, const char *property)
{
    if (QObject *item = m_labels[label].item)
        item->setProperty(property, value);
}

void OrderCard::showAll()
{
    show(NumberLabel, m_numberText);
    show(DateLabel, m_openDateText);
    show(ClientLabel, m_clientText);
    show(PhoneLabel, m_clientPhone);
    show(TableLabel, m_tableName);
    show(HallLabel, m_hallName);
    show(TotalLabel, m_totalText);
    show(StatusDot, m_statusColor, "color");
}

void OrderCard::setOrderUuid(const QString &value) { assign(this, m_orderUuid, value, &OrderCard::orderUuidChanged); }
void OrderCard::setStatusName(const QString &value) { assign(this, m_statusName, value, &OrderCard::statusNameChanged); }
void OrderCard::setStatusTitle(const QString &value) { assign(this, m_statusTitle, value, &OrderCard::statusTitleChanged); }
void OrderCard::setComment(const QString &value) { assign(this, m_comment, value, &OrderCard::commentChanged); }
void OrderCard::setSource(const QString &value) { assign(this, m_source, value, &OrderCard::sourceChanged); }

void OrderCard::setStatusColor(const QColor &value)
{
    if (assign(this, m_statusColor, value, &OrderCard::statusColorChanged))
        show(StatusDot, value, "color");
}

void OrderCard::setTableName(const QString &value)
{
    if (assign(this, m_tableName, value, &OrderCard::tableNameChanged))
        show(TableLabel, value);
}

void OrderCard::setHallName(const QString &value)
{
    if (assign(this, m_hallName, value, &OrderCard::hallNameChanged))
        show(HallLabel, value);
}

void OrderCard::setClientPhone(const QString &value)
{
    if (assign(this, m_clientPhone, value, &OrderCard::clientPhoneChanged))
        show(PhoneLabel, value);
}

void OrderCard::setOrderNumber(const QString &value)
{
    if (assign(this, m_orderNumber, value, &OrderCard::orderNumberChanged)
        && assign(this, m_numberText, QLatin1Char('#') + value, &OrderCard::numberTextChanged))
        show(NumberLabel, m_numberText);
}

void OrderCard::setOpenDate(double seconds)
{
    if (assign(this, m_openDate, seconds, &OrderCard::openDateChanged)
        && assign(this, m_openDateText, dateText(seconds), &OrderCard::openDateTextChanged))
        show(DateLabel, m_openDateText);
}

void OrderCard::setClientFirstname(const QString &value)
{
    if (assign(this, m_clientFirstname, value, &OrderCard::clientFirstnameChanged))
        updateClient();
}

void OrderCard::setClientLastname(const QString &value)
{
    if (assign(this, m_clientLastname, value, &OrderCard::clientLastnameChanged))
        updateClient();
}

void OrderCard::setClientPatronymic(const QString &value)
{
    if (assign(this, m_clientPatronymic, value, &OrderCard::clientPatronymicChanged))
        updateClient();
}

void OrderCard::setTotalAmount(double kopecks)
{
    if (assign(this, m_totalAmount, kopecks, &OrderCard::totalAmountChanged)
        && assign(this, m_totalText, moneyText(kopecks), &OrderCard::totalTextChanged))
        show(TotalLabel, m_totalText);
}

void OrderCard::setTotalReceiptCount(int count)
{
    if (assign(this, m_totalReceiptCount, count, &OrderCard::totalReceiptCountChanged))
        updateReadiness();
}

void OrderCard::setCountReadyItems(int count)
{
    if (assign(this, m_countReadyItems, count, &OrderCard::countReadyItemsChanged))
        updateReadiness();
}

void OrderCard::setReadinessFormat(const QString &format)
{
    if (assign(this, m_readinessFormat, format, &OrderCard::readinessFormatChanged))
        updateReadiness();
}

void OrderCard::updateClient()
{
    if (assign(this, m_clientText, clientTextOf(m_clientFirstname, m_clientLastname, m_clientPatronymic),
               &OrderCard::clientTextChanged))
        show(ClientLabel, m_clientText);
}

void OrderCard::updateReadiness()
{
    const QString text =
        m_readinessFormat.isEmpty() ? QString() : m_readinessFormat.arg(m_countReadyItems).arg(m_totalReceiptCount);
    assign(this, m_readinessText, text, &OrderCard::readinessTextChanged);
    assign(this, m_readinessType, readinessTypeOf(m_countReadyItems, m_totalReceiptCount), &OrderCard::readinessTypeChanged);
}

QString OrderCard::dateText(double seconds)
{
    // Russian whatever the machine's locale is, in its time zone, as the script's Date showed it.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    const double ms = std::trunc(seconds * 1000);
    if (!std::isfinite(ms))
        return {};
    return russian.toString(QDateTime::fromMSecsSinceEpoch(qint64(ms)), QStringLiteral("dd MMM hh:mm"));
}

QString OrderCard::moneyText(double kopecks)
{
    static const MoneyFormatter formatter;
    // As a script number reached the formatter's whole kopecks: cut toward zero, what is no number as 0.
    constexpr double kMost = double(std::numeric_limits<qint64>::max() / 2);
    const double whole = std::isnan(kopecks) ? 0 : std::trunc(std::clamp(kopecks, -kMost, kMost));
    return formatter.formatMoney(qint64(whole));
}

QString OrderCard::clientTextOf(const QString &firstname, const QString &lastname, const QString &patronymic)
{
    // Replaced one after another, as "%1 %2 %3".arg(first).arg(last).arg(patronymic) did.
    return QStringLiteral("%1 %2 %3").arg(firstname).arg(lastname).arg(patronymic);
}

QString OrderCard::readinessTypeOf(int ready, int counted)
{
    return ready == counted ? QStringLiteral("secondary") : ready == 0 ? QStringLiteral("system") : QStringLiteral("warning");
}
