#pragma once

#include "IPage.h"

#include <QtQml/qqmlregistration.h>

// Controller of a page whose screen comes later; switching it does nothing yet.
class FinancePage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FinancePageController)
    QML_UNCREATABLE("Published by the application core")
public:
    FinancePage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);

public Q_SLOTS:
    void enabled() override;
    void disabled() override;
};
