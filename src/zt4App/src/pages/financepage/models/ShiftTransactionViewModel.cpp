#include "ShiftTransactionViewModel.h"

#include "env/AppEnv.h"

namespace {

const QString kSelect = QStringLiteral(
    "SELECT st.*, fc.name AS category_name, le.name AS legal_entity_name,"
    " u.firstname AS user_firstname, u.lastname AS user_lastname "
    "FROM shift_transaction st"
    " LEFT JOIN finance_category fc ON fc.id = st.finance_category_id"
    " LEFT JOIN legal_entity le ON le.id = st.legal_entity_id"
    " LEFT JOIN user_general u ON u.id = st.created_by "
    "WHERE st.shift_uuid = ? AND st.deleted_at IS NULL "
    "ORDER BY st.created_at ASC");

} // namespace

void ShiftTransactionViewModel::Sums::add(const ShiftTransactionRow &row)
{
    // The words are compared exactly: "Expense" counts nowhere.
    if (row.type == QLatin1String("expense")) {
        (row.isFiscal ? fiscalExpense : nonFiscalExpense) += row.amount;
        totalExpense += row.amount;
    } else if (row.type == QLatin1String("replenishment")) {
        (row.isFiscal ? fiscalReplenishment : nonFiscalReplenishment) += row.amount;
        totalReplenishment += row.amount;
    }
}

ShiftTransactionViewModel::ShiftTransactionViewModel(const AppEnv *env, QObject *parent)
    : m_env(env)
{
    setParent(parent);
    connect(&env->generalShift, &PrivateEnvVariable::changed, this, [this] { update(); },
            Qt::DirectConnection);
    // The store resets once a new transaction is in the table, possibly on a
    // pool thread: the list hears it on its own thread.
    connect(&env->shiftTransactionModel, &QAbstractItemModel::modelReset, this, [this] { update(); });
}

ShiftTransactionViewModel::~ShiftTransactionViewModel() = default;

QVariant ShiftTransactionViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const ShiftTransactionRow &row = rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case UuidRole:
        return row.uuid;
    case ShiftUuidRole:
        return row.shiftUuid;
    case TypeRole:
        return row.type;
    case CategoryIdRole:
        return row.categoryId;
    case IsFiscalRole:
        return row.isFiscal;
    case LegalEntityIdRole:
        return row.legalEntityId;
    case AmountRole:
        return row.amount;
    case CommentRole:
        return row.comment;
    case CreatedByRole:
        return row.createdBy;
    case CreatedAtRole:
        return row.createdAt;
    case UpdatedAtRole:
        return row.updatedAt;
    case DeletedAtRole:
        return row.deletedAt;
    case FirstNameRole:
        return row.firstName;
    case LastNameRole:
        return row.lastName;
    case CategoryNameRole:
        return row.categoryName;
    case LegalNameRole:
        return row.legalName;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShiftTransactionViewModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {UuidRole, "uuidRole"},
            {ShiftUuidRole, "shiftUuidRole"},
            {TypeRole, "typeRole"},
            {CategoryIdRole, "categoryIdRole"},
            {IsFiscalRole, "isFiscalRole"},
            {LegalEntityIdRole, "legalEntityIdRole"},
            {AmountRole, "amountRole"},
            {CommentRole, "commentRole"},
            {CreatedByRole, "createdByRole"},
            {CreatedAtRole, "createdAtRole"},
            {UpdatedAtRole, "updatedAtRole"},
            {DeletedAtRole, "deletedAtRole"},
            {FirstNameRole, "firstNameRole"},
            {LastNameRole, "lastNameRole"},
            {CategoryNameRole, "categoryNameRole"},
            {LegalNameRole, "legalNameRole"}};
}

void ShiftTransactionViewModel::templateUpdate()
{
    const QString shiftUuid = m_env->generalShift.value().uuid;
    // With no shift open the list keeps what it showed.
    if (shiftUuid.isEmpty())
        return;
    reload<Sums>(
        kSelect, {shiftUuid}, Apply::RowCount,
        [](QSqlQuery &query) {
            Loaded<Sums> loaded;
            loaded.rows = AsyncSQLQuery::records<ShiftTransactionRow>(query);
            for (const ShiftTransactionRow &row : std::as_const(loaded.rows))
                loaded.extra.add(row);
            return loaded;
        },
        [this](Sums sums) { m_sums = sums; });
}

void ShiftTransactionViewModel::rowsApplied()
{
    Q_EMIT valueChanged();
}
