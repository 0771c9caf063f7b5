#pragma once

#include "IPage.h"

#include <QtQml/qqmlregistration.h>

// Controller of a page whose screen comes later; switching it does nothing yet.
class WarehousePage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(WarehousePageController)
    QML_UNCREATABLE("Published by the application core")
public:
    WarehousePage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);

public Q_SLOTS:
    void enabled() override;
    void disabled() override;
};
