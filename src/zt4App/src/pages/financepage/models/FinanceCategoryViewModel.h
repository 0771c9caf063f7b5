#pragma once

#include "proxyorm/ProxyOrmModel.h"

#include <QtQml/qqmlregistration.h>

class FinanceCategoryModel;

// The active finance categories that the transaction form offers, narrowed to
// those that allow the chosen operation.
class FinanceCategoryViewModel : public ProxyOrm::ProxyOrmModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the finance page")
public:
    explicit FinanceCategoryViewModel(const FinanceCategoryModel *source);
    ~FinanceCategoryViewModel() override;

    QHash<int, QByteArray> roleNames() const override;

public Q_SLOTS:
    void filterByExpense();
    void filterByReplenishment();
};
