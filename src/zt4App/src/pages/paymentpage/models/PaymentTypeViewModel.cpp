#include "PaymentTypeViewModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/ClientModel.h"
#include "models/PaymentTypeModel.h"
#include "services/acquiring/IAcquiringDevice.h"
#include "services/acquiring/IAcquiringService.h"

#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kEnableState = QStringLiteral("enable");
const QString kDisableState = QStringLiteral("disable");
const QString kBonusesState = QStringLiteral("bonuses");
const QString kBonusIcon = QStringLiteral("qrc:/icons/payment/bonus-payment-type-gray.svg");

const QString kSelectClient = QStringLiteral("SELECT * FROM client WHERE uuid = ?");

} // namespace

PaymentTypeViewModel::PaymentTypeViewModel(PaymentTypeModel *paymentTypeModel, ClientModel *clientModel,
                                           IAcquiringService *acquiringService, QObject *parent)
    : QAbstractListModel(parent)
    , m_acquiringService(acquiringService)
    , m_paymentTypeModel(paymentTypeModel)
    , m_clientModel(clientModel)
{
}

PaymentTypeViewModel::~PaymentTypeViewModel() = default;

void PaymentTypeViewModel::setTotalAmount(int amount)
{
    m_totalAmount = amount;
    Q_EMIT totalAmountChanged();
}

PaymentTypeViewModel::Followed PaymentTypeViewModel::followTotal(int amount)
{
    const int before = m_totalAmount;
    if (amount == before)
        return Followed::Untouched;
    int carrying = -1;
    int carried = 0;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).isSelected || m_rows.at(row).value != 0) {
            carrying = row;
            ++carried;
        }
    }
    setTotalAmount(amount);
    if (carried == 0)
        return Followed::Untouched;
    const PaymentTypeView &only = m_rows.at(carrying);
    if (carried == 1 && only.isSelected && only.value == before && only.type != kBonus) {
        m_rows[carrying].value = amount;
        recomputeExtraAmount();
        Q_EMIT dataChanged(index(carrying), index(carrying), {ValueRole});
        return Followed::Moved;
    }
    clear();
    return Followed::Cleared;
}

int PaymentTypeViewModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return int(m_rows.size());
}

QVariant PaymentTypeViewModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return {};
    const PaymentTypeView &view = m_rows.at(row);
    switch (role) {
    case IdRole:
        return view.id;
    case TypeRole:
        return view.type;
    case NameRole:
        return view.name;
    case IsFiscalRole:
        return view.isFiscal;
    case IconRole:
        return view.icon;
    case ImageRole:
        return view.image;
    case ValueRole:
        return view.value;
    case IsSelectedRole:
        return view.isSelected;
    case IsCurrentRole:
        return view.isCurrent;
    case IsNewInputRole:
        return view.isNewInput;
    case StateRole:
        return view.state;
    case AcquiringEnabledRole:
        return view.acquiringEnabled;
    case AcquiringNameRole:
        return view.acquiringName;
    default:
        return {};
    }
}

QHash<int, QByteArray> PaymentTypeViewModel::roleNames() const
{
    return {
        {IdRole, QByteArrayLiteral("idRole")},
        {TypeRole, QByteArrayLiteral("typeRole")},
        {NameRole, QByteArrayLiteral("nameRole")},
        {IsFiscalRole, QByteArrayLiteral("isFiscalRole")},
        {IconRole, QByteArrayLiteral("iconRole")},
        {ImageRole, QByteArrayLiteral("imageRole")},
        {ValueRole, QByteArrayLiteral("valueRole")},
        {IsSelectedRole, QByteArrayLiteral("isSelectedRole")},
        {IsCurrentRole, QByteArrayLiteral("isCurrentRole")},
        {IsNewInputRole, QByteArrayLiteral("isNewInputRole")},
        {StateRole, QByteArrayLiteral("stateRole")},
        {AcquiringEnabledRole, QByteArrayLiteral("acquiringEnabledRole")},
        {AcquiringNameRole, QByteArrayLiteral("acquiringNameRole")},
    };
}

bool PaymentTypeViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return false;
    if (m_rows.at(row).type == kBonus && !m_client.isValid())
        return false;

    QList<int> changedRoles;
    switch (role) {
    case ValueRole: {
        bool ok = false;
        const int amount = value.toInt(&ok);
        const PaymentTypeView &view = m_rows.at(row);
        const qint64 others = sumValuesWithoutOne(row);
        const bool overTotal = m_isAdd && others + amount > m_totalAmount;
        // A negative or unreadable amount is never a payment.
        if (!ok || amount < 0) {
            refuse();
            return false;
        }
        if (!view.isNewInput && view.type == kCashless && overTotal) {
            refuse();
            return false;
        }
        // Bonuses are checked on every amount, a fresh one included: the
        // client cannot spend more than the balance, nor more than is left
        // to pay.
        if (view.type == kBonus && (overTotal || amount > m_client.bonus_balance)) {
            refuse();
            return false;
        }
        if (amount == view.value) {
            refuse();
            return false;
        }
        const int bonusBefore = getBonusCount();
        PaymentTypeView &edited = m_rows[row];
        if (edited.isNewInput) {
            edited.isNewInput = false;
            changedRoles << IsNewInputRole;
        }
        edited.value = amount;
        changedRoles << ValueRole;
        recomputeExtraAmount();
        if (getBonusCount() != bonusBefore)
            Q_EMIT selectedPaymentChanged();
        break;
    }
    case IsSelectedRole: {
        const bool selected = value.toBool();
        const PaymentTypeView view = m_rows.at(row);
        if (selected && (!view.isSelected || view.value == 0)) {
            int amount = calculateRemainingAmount(index);
            if (view.type == kBonus && m_client.bonus_balance < amount)
                amount = std::max(0, m_client.bonus_balance);
            m_rows[row].value = amount;
            changedRoles << ValueRole;
        } else if (!selected) {
            m_rows[row].value = 0;
            changedRoles << ValueRole;
        }
        recomputeExtraAmount();
        m_rows[row].isSelected = selected;
        Q_EMIT selectedPaymentChanged();
        changedRoles << IsSelectedRole;
        break;
    }
    case IsCurrentRole:
        clearIsCurrent(row);
        m_rows[row].isCurrent = value.toBool();
        changedRoles << IsCurrentRole;
        break;
    case IsNewInputRole:
        m_rows[row].isNewInput = value.toBool();
        changedRoles << IsNewInputRole;
        break;
    default:
        return false;
    }
    Q_EMIT dataChanged(this->index(0), this->index(int(m_rows.size()) - 1), changedRoles);
    return true;
}

void PaymentTypeViewModel::clearByIndex(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    PaymentTypeView &view = m_rows[index];
    const bool wasSelected = view.isSelected;
    view.value = 0;
    view.isSelected = false;
    view.isCurrent = false;
    recomputeExtraAmount();
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {ValueRole, IsSelectedRole, IsCurrentRole});
    // The page recomputes its bonus figures on this signal; a row dropped by
    // its clear button is a change of the selection too.
    if (wasSelected)
        Q_EMIT selectedPaymentChanged();
}

void PaymentTypeViewModel::clear()
{
    for (int i = 0; i < m_rows.size(); ++i)
        clearByIndex(i);
}

void PaymentTypeViewModel::softClear(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const int bonusBefore = getBonusCount();
    m_rows[index].value = 0;
    recomputeExtraAmount();
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {ValueRole});
    if (getBonusCount() != bonusBefore)
        Q_EMIT selectedPaymentChanged();
}

void PaymentTypeViewModel::setIsAdd(bool flag)
{
    m_isAdd = flag;
}

QString PaymentTypeViewModel::validate()
{
    bool anySelected = false;
    qint64 sum = 0;
    qint64 cashless = 0;
    bool cash = false;
    bool fiscal = false;
    bool notFiscal = false;
    for (const PaymentTypeView &view : std::as_const(m_rows)) {
        if (!view.isSelected)
            continue;
        anySelected = true;
        sum += view.value;
        if (view.type == kCashless)
            cashless += view.value;
        if (view.type == kCash)
            cash = true;
        if (view.type != kBonus) {
            if (view.isFiscal)
                fiscal = true;
            else
                notFiscal = true;
        }
    }
    if (!anySelected)
        return tr("Тип оплаты не выбран");
    if (fiscal && notFiscal)
        return tr("Запрещено совмещать фискальную и нефискальную операции");
    if (sum < m_totalAmount)
        return tr("Неверно введена сумма");
    if (sum > m_totalAmount && !cash)
        return tr("Сдача доступна только при наличной оплате");
    if (cashless > m_totalAmount)
        return tr("Сумма безналичной оплаты превышает сумму чека");
    return QString();
}

int PaymentTypeViewModel::getBonusCount()
{
    for (const PaymentTypeView &view : std::as_const(m_rows)) {
        if (view.isSelected && view.type == kBonus)
            return view.value;
    }
    return 0;
}

QJsonArray PaymentTypeViewModel::getJsonForFlow()
{
    QJsonArray payments;
    for (const PaymentTypeView &view : std::as_const(m_rows)) {
        if (!view.isSelected || view.type == kBonus)
            continue;
        payments.append(QJsonObject{
            {QStringLiteral("typeId"), view.id},
            {QStringLiteral("type"), view.type},
            {QStringLiteral("enableFiskal"), view.isFiscal},
            {QStringLiteral("value"), view.value},
        });
    }
    return payments;
}

int PaymentTypeViewModel::selectChanges() const
{
    // Everything handed over counts, bonuses included (300 in bonuses and
    // 1000 in cash on a bill of 1000 give 300 back), but only cash is handed
    // back, so the change never exceeds the cash given.
    qint64 selected = 0;
    qint64 cash = 0;
    bool cashSelected = false;
    for (const PaymentTypeView &view : m_rows) {
        if (!view.isSelected)
            continue;
        selected += view.value;
        if (view.type == kCash) {
            cashSelected = true;
            cash += view.value;
        }
    }
    if (!cashSelected)
        return 0;
    return int(std::clamp<qint64>(selected - m_totalAmount, 0, cash));
}

int PaymentTypeViewModel::calculateRemainingAmount(const QModelIndex &index)
{
    const int total = m_totalAmount;
    if (m_rows.isEmpty())
        return total;
    const int row = index.row();
    qint64 selected = 0;
    QList<int> others;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).isSelected)
            continue;
        selected += m_rows.at(i).value;
        if (i != row)
            others << i;
    }
    if (others.size() == 1) {
        if (selected < total)
            return int(total - selected);
        // The whole amount moves over from the one other row.
        PaymentTypeView &other = m_rows[others.first()];
        const int old = other.value;
        other.value = 0;
        const bool isCash = row >= 0 && row < m_rows.size() && m_rows.at(row).type == kCash;
        if (old > total)
            return isCash ? old : total;
        return total;
    }
    return selected > total ? 0 : int(total - selected);
}

qint64 PaymentTypeViewModel::sumValues() const
{
    qint64 sum = 0;
    for (const PaymentTypeView &view : m_rows)
        sum += view.value;
    return sum;
}

qint64 PaymentTypeViewModel::sumValuesWithoutOne(int n) const
{
    qint64 sum = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i != n)
            sum += m_rows.at(i).value;
    }
    return sum;
}

int PaymentTypeViewModel::calculateExtraAmount() const
{
    const qint64 sum = sumValues();
    return sum > m_totalAmount ? int(sum - m_totalAmount) : 0;
}

void PaymentTypeViewModel::clearIsCurrent(int n)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i != n)
            m_rows[i].isCurrent = false;
    }
}

QFuture<Client> PaymentTypeViewModel::clientByUuid(const QString &uuid)
{
    if (uuid.isEmpty())
        return QtFuture::makeReadyFuture(Client());
    return AsyncSQLQuery::read(kSelectClient, {uuid}, [](QSqlQuery &query) {
        Client client;
        if (query.next())
            client.fromRow(query);
        return client;
    });
}

VoidFuture PaymentTypeViewModel::update(QString clientUuid, bool isCashPayment, int legalEntityId)
{
    const quint64 generation = ++m_generation;
    beginResetModel();
    m_rows.clear();
    const int typeCount = m_paymentTypeModel ? m_paymentTypeModel->rowCount() : 0;
    for (int i = 0; i < typeCount; ++i) {
        const PaymentType type = m_paymentTypeModel->at(i);
        if (isCashPayment && type.type != kCash)
            continue;
        PaymentTypeView view;
        view.id = type.id;
        view.type = type.type;
        view.name = type.name;
        view.isFiscal = type.is_fiscal;
        view.icon = type.icon;
        view.image = type.image;
        view.state = type.is_fiscal ? kEnableState : kDisableState;
        const int terminals = m_acquiringService ? m_acquiringService->count() : 0;
        for (int t = 0; t < terminals; ++t) {
            const IAcquiringDevice *device = m_acquiringService->at(t);
            if (device && device->payment_type_id == view.id && device->legal_entity_id == legalEntityId) {
                view.acquiringEnabled = true;
                view.acquiringName = device->name;
                break;
            }
        }
        m_rows.append(view);
        recomputeExtraAmount();
    }
    endResetModel();

    if (isCashPayment)
        return QtFuture::makeReadyFuture();
    // Until the lookup answers there is no client: no bonus row, no bonus edit.
    m_client = Client();
    VoidFuture applied = AsyncSQLQuery::applyOnGuiThread(
        this, clientByUuid(clientUuid), [generation](PaymentTypeViewModel *model, const Client &client) {
            if (generation != model->m_generation)
                return;
            model->m_client = client;
            if (client.isValid())
                model->insertBonusRow();
        });
    return AsyncSQLQuery::logAndPass(applied, ZT_FILE, "update", __LINE__);
}

void PaymentTypeViewModel::insertBonusRow()
{
    PaymentTypeView view;
    view.type = kBonus;
    view.name = tr("Бонусы");
    view.icon = kBonusIcon;
    view.state = kBonusesState;
    const int position = m_rows.size() < 2 ? int(m_rows.size()) : 2;
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(position, view);
    endInsertRows();
    recomputeExtraAmount();
}

void PaymentTypeViewModel::recomputeExtraAmount()
{
    m_extraAmount = calculateExtraAmount();
    Q_EMIT extraAmountChanged();
}

void PaymentTypeViewModel::refuse()
{
    Q_EMIT colorNumpadChanged();
}
