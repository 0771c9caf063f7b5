#pragma once

#include "core/IService.h"
#include "queries/ClientLogic.h"
#include "queries/DepartmentLogic.h"
#include "queries/DiscountLogic.h"
#include "queries/DiscountStepLogic.h"
#include "queries/DocsInBoxLogic.h"
#include "queries/KegLogic.h"
#include "queries/MenuLogic.h"
#include "queries/NomenclatureLogic.h"
#include "queries/OrderLogic.h"
#include "queries/OrderStatusLogic.h"
#include "queries/PaymentTypeLogic.h"
#include "queries/ReceiptItemLogic.h"
#include "queries/ReceiptLogic.h"
#include "queries/ReceiptPaymentLogic.h"
#include "queries/RecipeChangeLogic.h"
#include "queries/RecipeChangeToLogic.h"
#include "queries/RecipeLogic.h"
#include "queries/ShiftLogic.h"
#include "queries/TapLogic.h"

#include <QString>

class AppEnv;

// Builds the query objects of the domain for a key. Holds no cache and reads
// nothing but the current general shift and the terminal's uuid; callable
// from any thread.
class LogicService : public IService
{
    Q_OBJECT
public:
    explicit LogicService(AppEnv *env, QObject *parent = nullptr);
    ~LogicService() override = default;

    OrderLogic order(const QString &uuid) const;
    ReceiptLogic receipt(const QString &uuid) const;
    ReceiptItemLogic receiptItem(const QString &uuid) const;
    KegLogic keg(const QString &uuid) const;
    MenuLogic menu(int id) const;
    // The shift of the key as given, an empty one included.
    ShiftLogic personalShift(const QString &uuid) const;
    ReceiptPaymentLogic receiptPayment(const QString &uuid) const;
    OrderStatusLogic orderStatus(const QString &name) const;
    RecipeChangeLogic recipeChange(const QString &modifierUuid) const;
    ClientLogic client(const QString &uuid) const;
    NomenclatureLogic nomenclature(int id) const;
    RecipeLogic recipe(int id) const;
    PaymentTypeLogic paymentType(int id) const;
    DepartmentLogic department(int id) const;
    RecipeChangeToLogic recipeChangeTo(int id) const;
    DiscountLogic discount(int id) const;
    DiscountStepLogic discountStep(int id) const;
    TapLogic tap(QString tapId) const;
    // An empty key means the current general shift (empty when none is open).
    ShiftLogic shift(const QString &uuid) const;
    DocsInBoxLogic docsInBox(const QString &uuid) const;
    // This terminal's uuid; empty without an environment.
    QString terminalUuid() const;

public Q_SLOTS:
    void run() override;
    void stop() override;

private:
    AppEnv *m_env;
};
