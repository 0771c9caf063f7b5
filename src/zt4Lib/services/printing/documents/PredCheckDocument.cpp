#include "PredCheckDocument.h"

#include "LabelTipFactory.h"
#include "ReceiptLogo.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "services/printing/Image.h"
#include "services/printing/Line.h"
#include "services/printing/PrintingException.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

#include <QThreadPool>

namespace Printing {

namespace {

const QString kPredCheckDateFormat = QStringLiteral("dd.MM.yyyy hh:mm");

Table::ColumnSpec predCheckColumn(const char *align, int width)
{
    return {QString::fromLatin1(align), QStringLiteral("top"), width, Table::Percent};
}

Text *predCheckCentred(const QString &text, bool emphasised = false)
{
    return new Text(text, Qt::AlignCenter, emphasised, emphasised);
}

} // namespace

PredCheckDocument::PredCheckDocument(const QString &orderUuid, const AppEnv *env)
    : AbstractPrintableDocument(PredCheck, env)
    , m_orderUuid(orderUuid)
{
}

QFuture<void> PredCheckDocument::init()
{
    return PoolWork::run(QThreadPool::globalInstance(), [this] {
        ZT_SCOPE("init");
        // On a pool thread the load runs at once; waiting rethrows its failure.
        m_order.init(m_orderUuid).waitForFinished();
        layOut();
    });
}

void PredCheckDocument::layOut()
{
    const AppEnv *e = env();
    const PrintConfig print = e ? e->printConfig.value() : PrintConfig();
    const PointConfig point = e ? e->pointConfig.value() : PointConfig();
    const CommonConfig common = e ? e->commonConfig.value() : CommonConfig();
    const TipsConfig tips = e ? e->tipsConfig.value() : TipsConfig();

    // The point's picture wins over the account's.
    const QByteArray logo = ReceiptLogo::fromSetting(
        !point.receipt_image_base64.isEmpty() ? point.receipt_image_base64 : common.receipt_image_base64);
    if (!logo.isEmpty())
        append(new Image(logo, 300, 300, Qt::AlignCenter));

    append(predCheckCentred(QStringLiteral("\n")));
    append(predCheckCentred(QStringLiteral("Предварительный счёт"), true));
    append(predCheckCentred(QStringLiteral("\n")));
    append(new Line);

    const auto row = [](Table *table, const QList<QString> &cells) {
        QList<Table::CellSpec> specs;
        for (const QString &cell : cells)
            specs << Table::CellSpec(cell);
        table->addRow(specs);
    };

    auto *heading = new Table({predCheckColumn("left", 40), predCheckColumn("left", 60)});
    row(heading, {QStringLiteral("Номер заказа"), m_order.orderNumber()});
    row(heading, {m_order.userRolename(), m_order.userFullname()});
    row(heading, {QStringLiteral("Заказ открыт"), formatDate(quint64(m_order.createdAt()), kPredCheckDateFormat)});
    row(heading, {QStringLiteral("Чек напечатан"), formatDate(QVariant(QStringLiteral("now")), kPredCheckDateFormat)});
    if (!m_order.tableName().isEmpty())
        row(heading, {m_order.hallName(), m_order.tableName()});
    append(heading);
    append(new Line);

    // The heading stays, but nothing is printed.
    const QList<PrintReceiptItem> lines = m_order.getItems();
    if (lines.isEmpty())
        throw PrintingException(PrintingException::NothingToPrint);

    auto *items = new Table({predCheckColumn("left", 50), predCheckColumn("right", 30), predCheckColumn("right", 20)});
    row(items, {QStringLiteral("Наименование"), QStringLiteral("Кол x Цена"), QStringLiteral("Сумма")});

    int toPay = 0;
    int withoutDiscount = 0;
    int discount = 0;
    for (const PrintReceiptItem &item : lines) {
        if (item.deletedAt() != 0)
            continue;
        const QList<PrintRecipeChange> modifiers = item.listRecipe();
        int modifierSum = 0;
        for (const PrintRecipeChange &change : modifiers)
            modifierSum += change.total;
        toPay += item.total();
        // A price raised above the list (a negative line discount) is price,
        // not a negative discount: the three totals then add up.
        const ReceiptItem stored = item.receiptItem();
        discount += qMax(stored.discount_amount, 0) + stored.discount_receipt;
        withoutDiscount = int(withoutDiscount + double(item.menuPrice() + item.recipePrice()) * item.quantity())
            + qMax(-stored.discount_amount, 0);

        const QString measurement = item.isBulk() ? item.measurement() : QString();
        const QString recipe = item.recipeName().isEmpty() ? QString() : QStringLiteral(", ") + item.recipeName();
        // A line of quantity 0 shows its price instead of dividing by zero.
        const int unitPrice =
            item.quantity() == 0 ? item.price() : int(item.price() - double(modifierSum) / item.quantity());
        row(items, {QStringLiteral("%1 %2").arg(item.menuName(), recipe),
                    QStringLiteral("%1 %2 x %3").arg(QString::number(item.quantity(), 'g', 6), measurement,
                                                     formatMoney(unitPrice)),
                    formatMoney(item.total() - modifierSum)});

        for (const PrintRecipeChange &change : modifiers) {
            const QString prefix = change.type == QLatin1String("change") ? QStringLiteral("*")
                                   : change.isRemoved                      ? QStringLiteral("-")
                                                                           : QStringLiteral("+");
            const QString quantity = change.isRemoved ? QString() : formatQty(change.quantity, true);
            const QString price = change.isRemoved ? QString() : formatMoney(change.price);
            row(items, {QStringLiteral("%1 %2").arg(prefix, change.name),
                        QStringLiteral("%1 %2 x %3").arg(quantity, measurement, price), formatMoney(change.total)});
            withoutDiscount += change.basePrice * change.quantity;
        }
    }
    append(items);
    append(new Line);

    auto *totals = new Table({predCheckColumn("left", 50), predCheckColumn("right", 50)});
    row(totals, {QStringLiteral("Итого без скидки:"), formatMoney(withoutDiscount)});
    if (discount != 0)
        row(totals, {QStringLiteral("Скидка:"), formatMoney(discount)});
    row(totals, {QStringLiteral("К оплате:"), formatMoney(toPay)});
    append(totals);

    if (print.is_print_point_address || print.is_print_wifi) {
        append(new Line);
        if (print.is_print_point_address)
            append(predCheckCentred(point.address));
        if (print.is_print_wifi)
            append(predCheckCentred(QStringLiteral("Сеть wifi: %1 пароль: %2").arg(print.wifi_name, print.wifi_password)));
    }
    if (!m_order.comment().isEmpty()) {
        append(new Line);
        append(new Text(QStringLiteral("Комментарий: %1").arg(m_order.comment()), Qt::AlignLeft));
    }
    if (tips.is_active) {
        const LabelTipFactory factory(tips, m_order.userTipCode(), toPay, m_order.tableName());
        for (Primitive *primitive : factory.build())
            append(primitive);
    }
    append(predCheckCentred(QStringLiteral("\n")));
    append(predCheckCentred(QStringLiteral("\n")));
}

} // namespace Printing
