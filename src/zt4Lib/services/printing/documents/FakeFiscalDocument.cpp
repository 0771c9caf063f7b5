#include "FakeFiscalDocument.h"

#include "env/AppEnv.h"
#include "services/printing/Line.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMap>

namespace Printing {

namespace {

const QString kNoVatName = QStringLiteral("НДС не облагается");

Table::ColumnSpec column(const char *align, int width)
{
    return {QString::fromLatin1(align), QStringLiteral("top"), width, Table::Percent};
}

} // namespace

FakeFiscalDocument::FakeFiscalDocument(bool isReturn, int receiptNumber, const QString &inn,
                                       const QList<Kkt::ReceiptItem> &items, const QList<Kkt::PaymentItem> &payments,
                                       const AppEnv *env)
    : AbstractPrintableDocument(FakeFiscal, env)
    , m_vatOrder{QStringLiteral("vat20"), QStringLiteral("vat0"),   QStringLiteral("no"),
                 QStringLiteral("vat5"),  QStringLiteral("vat7"),   QStringLiteral("vat10"),
                 QStringLiteral("vat105"), QStringLiteral("vat107"), QStringLiteral("vat110"),
                 QStringLiteral("vat120")}
    , m_isReturn(isReturn)
    , m_receiptNumber(receiptNumber)
    , m_inn(inn)
    , m_items(items)
    , m_payments(payments)
{
    m_vatNames.insert(QStringLiteral("no"), QCoreApplication::translate("FakeFiscalDocument", "НДС не облагается"));
    m_vatNames.insert(QStringLiteral("vat0"), QCoreApplication::translate("FakeFiscalDocument", "НДС 0%"));
    m_vatNames.insert(QStringLiteral("vat10"), QCoreApplication::translate("FakeFiscalDocument", "НДС 10%"));
    m_vatNames.insert(QStringLiteral("vat110"), QCoreApplication::translate("FakeFiscalDocument", "НДС 10/110"));
    m_vatNames.insert(QStringLiteral("vat20"), QCoreApplication::translate("FakeFiscalDocument", "НДС 20%"));
    m_vatNames.insert(QStringLiteral("vat120"), QCoreApplication::translate("FakeFiscalDocument", "НДС 20/120"));
    m_vatNames.insert(QStringLiteral("vat5"), QCoreApplication::translate("FakeFiscalDocument", "НДС 5%"));
    m_vatNames.insert(QStringLiteral("vat105"), QCoreApplication::translate("FakeFiscalDocument", "НДС 5/105"));
    m_vatNames.insert(QStringLiteral("vat7"), QCoreApplication::translate("FakeFiscalDocument", "НДС 7%"));
    m_vatNames.insert(QStringLiteral("vat107"), QCoreApplication::translate("FakeFiscalDocument", "НДС 7/107"));
}

int FakeFiscalDocument::sumByVat(const QString &vat, int amount) const
{
    if (vat == QLatin1String("no") || vat == QLatin1String("vat0"))
        return amount;
    if (vat == QLatin1String("vat10") || vat == QLatin1String("vat110"))
        return amount / 11;
    if (vat == QLatin1String("vat20") || vat == QLatin1String("vat120"))
        return amount / 6;
    if (vat == QLatin1String("vat5") || vat == QLatin1String("vat105"))
        return amount / 21;
    if (vat == QLatin1String("vat7") || vat == QLatin1String("vat107"))
        return int(qint64(amount) * 7 / 107);
    return 0;
}

QFuture<void> FakeFiscalDocument::init()
{
    append(new Text(m_isReturn ? QStringLiteral("Чек возврата") : QStringLiteral("Кассовый чек"), Qt::AlignCenter));
    append(new Line);

    auto *lines = new Table({column("left", 50), column("right", 30), column("right", 20)});
    int total = 0;
    QMap<QString, int> vatSums;
    for (const Kkt::ReceiptItem &item : m_items) {
        lines->addRow({Table::CellSpec(item.name),
                       Table::CellSpec(QString::number(item.quantity, 'g', 6) + item.measurement + QStringLiteral(" x ")
                                       + formatMoney(item.price)),
                       Table::CellSpec(formatMoney(item.total))});
        lines->addRow({Table::CellSpec(m_vatNames.value(item.vat, kNoVatName))});
        total += item.total;
        // Each line is rounded by itself, as the register does.
        if (m_vatNames.contains(item.vat))
            vatSums[item.vat] += sumByVat(item.vat, item.total);
    }
    append(lines);
    append(new Line);

    int cash = 0;
    int cashless = 0;
    for (const Kkt::PaymentItem &payment : m_payments) {
        if (payment.type == Kkt::PaymentItem::Cash)
            cash += payment.sum;
        else if (payment.type == Kkt::PaymentItem::Electronic)
            cashless += payment.sum;
    }

    const QList<Table::ColumnSpec> twoColumns{column("left", 60), column("right", 40)};
    auto *totals = new Table(twoColumns);
    const auto row = [](Table *table, const QString &label, const QString &value) {
        table->addRow({Table::CellSpec(label), Table::CellSpec(value)});
    };
    totals->addRow({Table::CellSpec(QStringLiteral("ИТОГО"), true, true), Table::CellSpec(formatMoney(total))});
    for (const QString &vat : m_vatOrder) {
        const int sum = vatSums.value(vat);
        if (sum == 0)
            continue;
        const QString label = vat == QLatin1String("no")     ? QStringLiteral("БЕЗ НДС")
                              : vat == QLatin1String("vat0") ? QStringLiteral("С НДС 0%")
                                                             : m_vatNames.value(vat);
        row(totals, QStringLiteral("СУММА %1").arg(label), formatMoney(sum));
    }
    if (cash > 0)
        row(totals, QStringLiteral("НАЛИЧНЫМИ"), formatMoney(cash));
    if (cashless > 0)
        row(totals, QStringLiteral("БЕЗНАЛИЧНЫМИ"), formatMoney(cashless));
    if (cash > 0)
        row(totals, QStringLiteral("ПОЛУЧЕНО НАЛИЧНЫМИ"), formatMoney(total - cashless));
    if (const int change = cash + cashless - total; change > 0)
        row(totals, QStringLiteral("СДАЧА"), formatMoney(change));
    const AppEnv *e = env();
    const User cashier = e ? e->user.value() : User();
    const PointConfig point = e ? e->pointConfig.value() : PointConfig();
    row(totals, QStringLiteral("Кассир"),
        QStringLiteral("%1 %2 %3").arg(cashier.lastname, cashier.firstname, cashier.patronymic).trimmed());
    totals->addRow({Table::CellSpec(point.address)});
    row(totals, QStringLiteral("Место расчетов"), point.point_name);
    append(totals);
    append(new Line);

    auto *details = new Table(twoColumns);
    if (!m_inn.isEmpty())
        row(details, QStringLiteral("ИНН"), m_inn);
    row(details, QStringLiteral("Дата и время"), QDateTime::currentDateTime().toString(QStringLiteral("yy.MM.dd HH:mm")));
    append(details);

    append(new Text(QStringLiteral("\n"), Qt::AlignCenter));
    append(new Text(QStringLiteral("\n"), Qt::AlignCenter));
    return QtFuture::makeReadyFuture();
}

} // namespace Printing
