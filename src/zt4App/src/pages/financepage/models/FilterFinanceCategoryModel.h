#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Finance categories narrowed by an operation word: "replenishment" keeps
// those that allow deposits, "expense" those that allow withdrawals, and any
// other word keeps every category.
class FilterFinanceCategoryModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FilterFinanceCategoryModel(QObject *parent = nullptr);
    ~FilterFinanceCategoryModel() override;

    QString operation() const { return m_operation; }

public Q_SLOTS:
    void filterByOperation(const QString &operation);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_operation = QStringLiteral("replenishment");
};
