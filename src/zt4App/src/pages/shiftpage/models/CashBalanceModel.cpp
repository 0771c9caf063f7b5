#include "CashBalanceModel.h"

#include "core/Logger.h"
#include "models/LegalEntityModel.h"
#include "models/ShiftModel.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

CashBalanceModel::CashBalanceModel(ShiftModel *shiftModel, LegalEntityModel *legalEntityModel, QObject *parent)
    : QAbstractListModel(parent)
    , m_shiftModel(shiftModel)
    , m_legalEntityModel(legalEntityModel)
{
}

CashBalanceModel::~CashBalanceModel() = default;

int CashBalanceModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return int(m_rows.size());
}

QVariant CashBalanceModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return {};
    const CashBalance &balance = m_rows.at(row);
    switch (role) {
    case LegalEntityIdRole:
        return balance.legalEntityId;
    case LegalEntityNameRole:
        return balance.legalEntityName;
    case TextFieldTypeRole:
        return balance.textFieldType;
    case AmountRole:
        return balance.amount;
    default:
        return {};
    }
}

bool CashBalanceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    if (role != AmountRole || row < 0 || row >= m_rows.size())
        return false;
    // The dialog writes the typed sum times 100; half a kopeck rounds up
    // (1234.5 -> 1235). Text that is no number, or a sum no int holds, is
    // refused rather than stored as 0 or wrapped.
    bool ok = false;
    const double typed = value.toDouble(&ok);
    if (!ok || !std::isfinite(typed))
        return false;
    const double rounded = std::floor(typed + 0.5);
    if (rounded < double(std::numeric_limits<int>::min()) || rounded > double(std::numeric_limits<int>::max()))
        return false;
    m_rows[row].amount = int(rounded);
    const QModelIndex changed = this->index(row);
    Q_EMIT dataChanged(changed, changed, {AmountRole});
    return true;
}

QHash<int, QByteArray> CashBalanceModel::roleNames() const
{
    return {
        {LegalEntityIdRole, QByteArrayLiteral("legalEntityId")},
        {LegalEntityNameRole, QByteArrayLiteral("legalEntityName")},
        {TextFieldTypeRole, QByteArrayLiteral("textFieldType")},
        {AmountRole, QByteArrayLiteral("amount")},
    };
}

void CashBalanceModel::update()
{
    ZT_SCOPE("update");
    beginResetModel();
    m_rows.clear();
    if (m_legalEntityModel) {
        const int count = m_legalEntityModel->rowCount();
        for (int i = 0; i < count; ++i) {
            const LegalEntity entity = m_legalEntityModel->at(i);
            if (entity.deleted_at != 0)
                continue;
            m_rows.append({entity.id, entity.name, kFiscal, 0});
        }
    }
    m_rows.append({0, tr("Нефискальные деньги"), kNotFiscal, 0});
    endResetModel();
}

bool CashBalanceModel::validate()
{
    for (const CashBalance &balance : std::as_const(m_rows)) {
        if (balance.amount < 0)
            return false;
    }
    return true;
}

QJsonArray CashBalanceModel::toJson()
{
    QJsonArray array;
    for (const CashBalance &balance : std::as_const(m_rows)) {
        array.append(QJsonObject{
            {QStringLiteral("legalEntityId"), balance.legalEntityId},
            {QStringLiteral("legalEntityName"), balance.legalEntityName},
            {QStringLiteral("textFieldType"), balance.textFieldType},
            {QStringLiteral("amount"), balance.amount},
        });
    }
    return array;
}
