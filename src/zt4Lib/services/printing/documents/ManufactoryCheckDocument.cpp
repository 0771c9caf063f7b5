#include "ManufactoryCheckDocument.h"

#include "services/printing/Line.h"
#include "services/printing/PrintingException.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

namespace Printing {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy hh:mm");

Text *left(const QString &text)
{
    return new Text(text, Qt::AlignLeft);
}

Text *manufactoryCentred(const QString &text)
{
    return new Text(text, Qt::AlignCenter);
}

} // namespace

ManufactoryCheckDocument::ManufactoryCheckDocument(const AppEnv *env, const PrintOrder &order, int departmentId,
                                                   const QString &departmentName, bool cancellation)
    : AbstractPrintableDocument(ManufactoryCheck, env)
    , m_order(order)
    , m_departmentName(departmentName)
    , m_items(order.getItems())
    , m_cancellation(cancellation)
{
    setDepartmentId(departmentId);
}

QMap<QString, double> ManufactoryCheckDocument::groupItems() const
{
    QMap<QString, double> groups;
    for (const PrintReceiptItem &item : m_items) {
        if (item.isGroup())
            groups[item.fullName()] += item.quantity();
    }
    return groups;
}

QFuture<void> ManufactoryCheckDocument::init()
{
    if (m_items.isEmpty())
        return QtFuture::makeExceptionalFuture(PrintingException(PrintingException::NothingToPrint));

    const QString title = m_cancellation ? QStringLiteral("Отмена блюда ") : QStringLiteral("ЗАКАЗ ");
    append(manufactoryCentred(QStringLiteral(" %1 \"%2\"").arg(title, m_departmentName.toUpper())));
    append(new Line);
    append(left(QStringLiteral("ЗАКАЗ #") + m_order.orderNumber()));
    append(left(QStringLiteral("%1: %2").arg(m_order.userRolename(), m_order.userFullname())));
    append(left(QStringLiteral("Открыт: ") + formatDate(quint64(m_order.createdAt()), kDateFormat)));
    append(left(QStringLiteral("Напечатан: ") + formatDate(QVariant(QStringLiteral("now")), kDateFormat)));
    if (!m_order.tableName().isEmpty()) {
        append(left(QStringLiteral("Зал: ") + m_order.hallName()));
        append(left(QStringLiteral("Стол: ") + m_order.tableName()));
    }
    append(new Line);

    auto *dishes = new Table({{QStringLiteral("left"), QStringLiteral("top"), 80, Table::Percent},
                              {QStringLiteral("right"), QStringLiteral("top"), 20, Table::Percent}});
    QMap<QString, double> groups = groupItems();
    for (const PrintReceiptItem &item : m_items) {
        const bool group = item.isGroup();
        double quantity = item.quantity();
        if (group) {
            const auto it = groups.constFind(item.fullName());
            // Its group was printed at the group's first dish.
            if (it == groups.constEnd())
                continue;
            quantity = it.value();
        }
        dishes->addRow({Table::CellSpec(item.menuName()),
                        Table::CellSpec(QStringLiteral("%1 %2").arg(QString::number(quantity, 'g', 6), item.measurement()))});
        if (!item.recipeName().isEmpty())
            dishes->addRow({Table::CellSpec(QStringLiteral("(%1)").arg(item.recipeName()))});
        for (const PrintRecipeChange &change : item.listRecipe()) {
            const QString marker = change.type == QLatin1String("change") ? QStringLiteral("*")
                                   : change.isRemoved                      ? QStringLiteral("-")
                                                                           : QStringLiteral("+");
            dishes->addRow({Table::CellSpec(QStringLiteral("  %1 %2").arg(marker, change.name)),
                            Table::CellSpec(change.isRemoved ? QString() : formatQty(change.quantity, true))});
        }
        if (!item.comment().isEmpty())
            dishes->addRow({Table::CellSpec(QStringLiteral("  - ") + item.comment())});
        if (group)
            groups.remove(item.fullName());
    }
    append(dishes);

    append(manufactoryCentred(QString()));
    append(new Line);
    if (!m_order.comment().isEmpty())
        append(left(QStringLiteral("Комментарий к заказу: ") + m_order.comment()));
    append(manufactoryCentred(QStringLiteral("\n")));
    append(manufactoryCentred(QStringLiteral("\n")));
    return QtFuture::makeReadyFuture();
}

} // namespace Printing
