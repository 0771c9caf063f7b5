#pragma once

#include "IPage.h"
#include "pages/financepage/models/FilterPaymentTypeViewModel.h"
#include "pages/financepage/models/FinanceCategoryViewModel.h"
#include "pages/financepage/models/ShiftTransactionViewModel.h"

#include <QtQml/qqmlregistration.h>

#include "models/LegalEntityModel.h"

class FinanceCategoryModel;
class ShiftTransactionModel;
class PaymentTypeModel;

// Controller of the finance screen: the cash transaction form with its
// categories and cash payment types, and the shift's transaction list with its
// sums. The two rights decide which entries the screen's menu offers; the
// rights and the finance-module switch are read afresh on every read.
class FinancePage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FinancePageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool userAccessCreateTransaction READ userAccessCreateTransaction NOTIFY
                   userAccessCreateTransactionChanged FINAL)
    Q_PROPERTY(bool userViewTransaction READ userViewTransaction NOTIFY userViewTransactionChanged FINAL)
    Q_PROPERTY(bool enabledFinanceModule READ enabledFinanceModule NOTIFY enabledFinanceModuleChanged FINAL)
    Q_PROPERTY(LegalEntityModel *legalEntityModel READ legalEntityModel CONSTANT FINAL)
    Q_PROPERTY(FinanceCategoryViewModel *financeCategoryViewModel READ financeCategoryViewModel CONSTANT FINAL)
    Q_PROPERTY(FilterPaymentTypeViewModel *filterPaymentTypeViewModel READ filterPaymentTypeViewModel CONSTANT FINAL)
    Q_PROPERTY(ShiftTransactionViewModel *shiftTransactionViewModel READ shiftTransactionViewModel CONSTANT FINAL)
public:
    FinancePage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~FinancePage() override;

    bool userAccessCreateTransaction() const;
    bool userViewTransaction() const;
    bool enabledFinanceModule() const;
    LegalEntityModel *legalEntityModel() const { return m_legalEntityModel; }
    FinanceCategoryViewModel *financeCategoryViewModel() { return &m_financeCategoryViewModel; }
    FilterPaymentTypeViewModel *filterPaymentTypeViewModel() { attachSources(); return &m_filterPaymentTypeViewModel; }
    ShiftTransactionViewModel *shiftTransactionViewModel() { return &m_shiftTransactionViewModel; }

Q_SIGNALS:
    void userAccessCreateTransactionChanged();
    void userViewTransactionChanged();
    void enabledFinanceModuleChanged();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;

private:
    LegalEntityModel *m_legalEntityModel;
    const FinanceCategoryModel *m_financeCategoryModel;
    const ShiftTransactionModel *m_shiftTransactionModel;
    const PaymentTypeModel *m_paymentTypeModel;
    FinanceCategoryViewModel m_financeCategoryViewModel;
    ShiftTransactionViewModel m_shiftTransactionViewModel;
    FilterPaymentTypeViewModel m_filterPaymentTypeViewModel;
};
