#include "QmlAppEnv.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/ClientLogic.h"
#include "services/logic/LogicService.h"

QmlAppEnv::QmlAppEnv(AppEnv *env, LogicService *logic, QObject *parent)
    : QObject(parent),
      m_domain(env->domain.value()),
      m_lastUpdate(env->lastUpdate.value()),
      m_isOnline(env->isOnline.value()),
      m_isFullscreen(env->isFullscreen.value()),
      m_useVirtualKeyboard(env->useVirtualKeyboard.value()),
      m_useMock(env->useMock.value()),
      m_currency(env->currency.value()),
      m_paymentSchema(env->pointConfig.value().payment_schema),
      m_env(env),
      m_logic(logic),
      m_orderViewModel(env),
      m_deliveryOrderViewModel(env),
      m_receiptItemViewModel(env)
{
    // Every connection names this object as its context: a variable set or a
    // model reset on another thread reaches the mirror queued, on its own thread.
    connect(&env->isFullscreen, &PrivateEnvVariable::changed, this, [this] {
        m_isFullscreen = m_env->isFullscreen.value();
        Q_EMIT isFullscreenChanged();
    });
    connect(&env->useVirtualKeyboard, &PrivateEnvVariable::changed, this, [this] {
        m_useVirtualKeyboard = m_env->useVirtualKeyboard.value();
        Q_EMIT useVirtualKeyboardChanged();
    });
    connect(&env->useMock, &PrivateEnvVariable::changed, this, [this] {
        m_useMock = m_env->useMock.value();
        Q_EMIT useMockChanged();
    });
    connect(&env->generalShift, &PrivateEnvVariable::changed, this, &QmlAppEnv::invalidateShift);
    connect(&env->personalShift, &PrivateEnvVariable::changed, this, &QmlAppEnv::invalidatePersonalShift);
    connect(&env->orderModel, &OrderModel::modelReset, this, &QmlAppEnv::invalidateOrder);
    connect(&env->order, &PrivateEnvVariable::changed, this, &QmlAppEnv::invalidateOrder);
    connect(&env->hallModel, &QAbstractItemModel::modelReset, this, &QmlAppEnv::invalidateHallTable);
    connect(&env->tableModel, &QAbstractItemModel::modelReset, this, &QmlAppEnv::invalidateHallTable);
    connect(&env->clientModel, &QAbstractItemModel::modelReset, this, &QmlAppEnv::invalidateClient);
    connect(&env->userModel, &QAbstractItemModel::modelReset, this, &QmlAppEnv::invalidateUser);
    connect(&env->user, &PrivateEnvVariable::changed, this, &QmlAppEnv::invalidateUser);
    connect(&env->domain, &PrivateEnvVariable::changed, this, [this] {
        m_domain = m_env->domain.value();
        Q_EMIT domainChanged();
    });
    connect(&env->lastUpdate, &PrivateEnvVariable::changed, this, [this] {
        m_lastUpdate = m_env->lastUpdate.value();
        Q_EMIT lastUpdateChanged();
    });
    connect(&env->isOnline, &PrivateEnvVariable::changed, this, [this] {
        m_isOnline = m_env->isOnline.value();
        Q_EMIT isOnlineChanged();
    });
    connect(&env->currency, &PrivateEnvVariable::changed, this, [this] {
        m_currency = m_env->currency.value();
        Q_EMIT currencyChanged();
    });
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, [this] {
        m_paymentSchema = m_env->pointConfig.value().payment_schema;
        Q_EMIT paymentSchemaChanged();
    });
    connect(&env->terminalConfig, &PrivateEnvVariable::changed, this, [this] {
        m_isWinterDesign = m_env->terminalConfig.value().is_winter_design;
        Q_EMIT isWinterDesignChanged();
    });
    m_isWinterDesign = env->terminalConfig.value().is_winter_design;
    Q_EMIT isWinterDesignChanged();
}

QmlAppEnv::~QmlAppEnv() = default;

void QmlAppEnv::invalidateShift()
{
    const Shift shift = m_env->generalShift.value();
    m_generalShiftUuid = shift.uuid;
    m_generalShiftIsOpened = shift.isOpened();
    m_generalShiftIsFiscal = shift.is_fiscal;
    Q_EMIT generalShiftUuidChanged();
    Q_EMIT generalShiftIsOpenedChanged();
    Q_EMIT generalShiftIsFiscalChanged();
}

void QmlAppEnv::invalidatePersonalShift()
{
    m_personalShiftUuid = m_env->personalShift.value().uuid;
    Q_EMIT personalShiftUuidChanged();
}

void QmlAppEnv::invalidateOrder()
{
    ZT_SCOPE("invalidateOrder");
    // With no current order the properties keep the last order's values.
    if (!m_env->order.value().uuid.isEmpty())
        selectOrder();
}

void QmlAppEnv::selectOrder()
{
    const Order order = m_env->order.value();
    if (order.uuid.isEmpty())
        return;
    m_orderUuid = order.uuid;
    m_orderNumber = order.number;
    m_orderComment = order.comment;
    m_orderCreatedBy = order.created_by;
    m_orderCreatedAt = order.created_at;
    m_orderIsPaid = order.is_paid;
    m_clientUuid = order.client_uuid;
    m_tableId = order.table_id;
    invalidateClient();
    invalidateHallTable();
    Q_EMIT orderUuidChanged();
    Q_EMIT orderNumberChanged();
    Q_EMIT orderCommentChanged();
    Q_EMIT orderCreatedByChanged();
    Q_EMIT orderCreatedAtChanged();
    Q_EMIT orderIsPaidChanged();
    Q_EMIT clientUuidChanged();
    const OrderStatus status = m_env->orderStatusModel.byName(order.status);
    m_orderStatusColor = status.color;
    m_orderStatusTitle = status.title;
    Q_EMIT orderStatusColorChanged();
    Q_EMIT orderStatusTitleChanged();
}

void QmlAppEnv::invalidateHallTable()
{
    m_hallName.clear();
    m_tableName.clear();
    if (m_tableId != 0) {
        const Table table = m_env->tableModel.byId(m_tableId);
        if (!table.isValid()) {
            m_tableId = 0;
        } else {
            m_tableName = table.name;
            const Hall hall = m_env->hallModel.byId(table.hall_id);
            if (hall.isValid())
                m_hallName = hall.name;
        }
    }
    Q_EMIT hallNameChanged();
    Q_EMIT tableIdChanged();
    Q_EMIT tableNameChanged();
}

void QmlAppEnv::invalidateClient()
{
    const quint64 request = ++m_clientRequest;
    if (m_clientUuid.isEmpty()) {
        m_clientFirstname.clear();
        m_clientLastname.clear();
        m_clientPatronymic.clear();
        m_clientPhoneNumber.clear();
        m_clientMail.clear();
        m_clientBonusProgramm.clear();
        m_clientBonusBalance = 0;
        emitClientChanged();
        return;
    }
    const QString uuid = m_clientUuid;
    AsyncSQLQuery::applyOnGuiThread(this, m_logic->client(uuid).client(),
                                    [request, uuid](QmlAppEnv *self, const Client &client) {
                                        // An answer for an order left meanwhile, or overtaken by a
                                        // later lookup, would show another client's details.
                                        if (request != self->m_clientRequest || uuid != self->m_clientUuid)
                                            return;
                                        self->m_clientFirstname = client.firstname;
                                        self->m_clientLastname = client.lastname;
                                        self->m_clientPatronymic = client.patronymic;
                                        self->m_clientMail = client.email;
                                        self->m_clientPhoneNumber = client.phone_number;
                                        self->m_clientBonusBalance = client.bonus_balance;
                                        const Discount discount = self->m_env->discountModel.byId(client.discount_id);
                                        self->m_clientBonusProgramm = discount.isValid() ? discount.name : QString();
                                        self->emitClientChanged();
                                    });
}

void QmlAppEnv::emitClientChanged()
{
    Q_EMIT clientFirstnameChanged();
    Q_EMIT clientLastnameChanged();
    Q_EMIT clientPatronymicChanged();
    Q_EMIT clientMailChanged();
    Q_EMIT clientPhoneNumberChanged();
    Q_EMIT clientBonusBalanceChanged();
    Q_EMIT clientBonusProgrammChanged();
}

void QmlAppEnv::invalidateUser()
{
    const User current = m_env->user.value();
    if (!current.isValid())
        return;
    const User user = m_env->userModel.byId(current.id);
    m_userRoleName = user.role_description;
    m_userFirstname = user.firstname;
    m_userLastname = user.lastname;
    Q_EMIT userRoleNameChanged();
    Q_EMIT userFirstnameChanged();
    Q_EMIT userLastnameChanged();
}
