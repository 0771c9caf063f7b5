#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The payment types a cash transaction may name: cash only.
class FilterPaymentTypeViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the finance page")
public:
    explicit FilterPaymentTypeViewModel(QObject *parent = nullptr);
    ~FilterPaymentTypeViewModel() override;

    // Whether the cash type with this id is fiscal; false when none has it.
    bool isFiscal(int paymentTypeId) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
