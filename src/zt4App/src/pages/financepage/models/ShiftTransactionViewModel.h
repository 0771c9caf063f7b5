#pragma once

#include "ShiftTransactionRow.h"

#include "viewmodel/AbstractViewModel.h"

#include <QtQml/qqmlregistration.h>

class AppEnv;

// The cash transactions of the open general shift, oldest first, with the
// fiscal, non-fiscal and total sums of withdrawals and deposits, for the
// finance page's list. It follows the general shift and the transaction
// store; while the page is hidden it only remembers that it is out of date.
class ShiftTransactionViewModel : public AbstractViewModel<ShiftTransactionRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the finance page")
    Q_PROPERTY(int fiscalExpense READ fiscalExpense NOTIFY valueChanged FINAL)
    Q_PROPERTY(int fiscalReplenishment READ fiscalReplenishment NOTIFY valueChanged FINAL)
    Q_PROPERTY(int nonFiscalExpense READ nonFiscalExpense NOTIFY valueChanged FINAL)
    Q_PROPERTY(int nonFiscalReplenishment READ nonFiscalReplenishment NOTIFY valueChanged FINAL)
    Q_PROPERTY(int totalExpense READ totalExpense NOTIFY valueChanged FINAL)
    Q_PROPERTY(int totalReplenishment READ totalReplenishment NOTIFY valueChanged FINAL)
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        ShiftUuidRole,
        TypeRole,
        CategoryIdRole,
        IsFiscalRole,
        LegalEntityIdRole,
        AmountRole,
        CommentRole,
        CreatedByRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
        FirstNameRole,
        LastNameRole,
        CategoryNameRole,
        LegalNameRole,
    };

    // Kopecks of each direction, split by the fiscal flag.
    struct Sums
    {
        int fiscalExpense = 0;
        int fiscalReplenishment = 0;
        int nonFiscalExpense = 0;
        int nonFiscalReplenishment = 0;
        int totalExpense = 0;
        int totalReplenishment = 0;

        void add(const ShiftTransactionRow &row);
    };

    explicit ShiftTransactionViewModel(const AppEnv *env, QObject *parent = nullptr);
    ~ShiftTransactionViewModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

    int fiscalExpense() const { return m_sums.fiscalExpense; }
    int fiscalReplenishment() const { return m_sums.fiscalReplenishment; }
    int nonFiscalExpense() const { return m_sums.nonFiscalExpense; }
    int nonFiscalReplenishment() const { return m_sums.nonFiscalReplenishment; }
    int totalExpense() const { return m_sums.totalExpense; }
    int totalReplenishment() const { return m_sums.totalReplenishment; }

Q_SIGNALS:
    void valueChanged();

protected:
    void rowsApplied() override;

private:
    const AppEnv *m_env;
    Sums m_sums;
};
