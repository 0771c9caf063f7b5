#include "StatsCategoryModel.h"

#include "records/RecordFieldRules.h"

#include <QSqlRecord>

void StatsLineRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    type = RecordFieldRules::textColumn(row, "type");
    name = RecordFieldRules::textColumn(row, "name");
    icon = RecordFieldRules::textColumn(row, "icon");
    total = RecordFieldRules::intColumn(row, "total_amount");
}

StatsCategoryModel::StatsCategoryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

StatsCategoryModel::~StatsCategoryModel() = default;

int StatsCategoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_categories.size());
}

QVariant StatsCategoryModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_categories.size())
        return {};
    const PaymentCategory &category = m_categories.at(index.row());
    switch (role) {
    case NameRole:
        return category.title;
    case TotalMoneyRole:
        return category.total;
    case PaymentRole:
        return category.lines;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatsCategoryModel::roleNames() const
{
    return {{NameRole, "nameRole"}, {TotalMoneyRole, "totalMoneyRole"}, {PaymentRole, "paymentRole"}};
}

void StatsCategoryModel::createCategory(QList<PaymentCategory> &categories, const QString &title, int total,
                                        const QJsonArray &lines)
{
    categories.append(PaymentCategory{title, total, lines});
}

void StatsCategoryModel::replace(const QList<PaymentCategory> &categories)
{
    beginResetModel();
    m_categories = categories;
    endResetModel();
}
