#include "FinancePage.h"

#include "env/AppEnv.h"
#include "services/useraccess/UserAccessService.h"

namespace {
// Positions in the user's access string, fixed by the back office.
constexpr int kCreateTransaction = 13;
constexpr int kViewTransaction = 14;
} // namespace

FinancePage::FinancePage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent),
      m_legalEntityModel(&env->legalEntityModel),
      m_financeCategoryModel(&env->financeCategoryModel),
      m_shiftTransactionModel(&env->shiftTransactionModel),
      m_paymentTypeModel(&env->paymentTypeModel),
      m_financeCategoryViewModel(m_financeCategoryModel),
      m_shiftTransactionViewModel(env)
{
    setSourcesLater({{&m_filterPaymentTypeViewModel, &env->paymentTypeModel}});

    connect(
        &env->user, &PrivateEnvVariable::changed, this,
        [this] {
            Q_EMIT userAccessCreateTransactionChanged();
            Q_EMIT userViewTransactionChanged();
        },
        Qt::DirectConnection);
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, &FinancePage::enabledFinanceModuleChanged,
            Qt::DirectConnection);
}

FinancePage::~FinancePage() = default;

bool FinancePage::userAccessCreateTransaction() const
{
    return m_userAccessService && m_userAccessService->accessTo(kCreateTransaction);
}

bool FinancePage::userViewTransaction() const
{
    return m_userAccessService && m_userAccessService->viewTo(kViewTransaction);
}

bool FinancePage::enabledFinanceModule() const
{
    return m_env->pointConfig.value().is_module_finance;
}

void FinancePage::enabled()
{
    // Changes made while hidden come in with one reload.
    m_shiftTransactionViewModel.setEnabled(true);
    m_financeCategoryViewModel.enabled(true);
}

void FinancePage::disabled()
{
    m_shiftTransactionViewModel.setEnabled(false);
    m_financeCategoryViewModel.enabled(false);
}
