#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The stopped dishes of the stop list, of one category or of all, sorted by
// the column the panel's arrows pick.
class FilterStopListMenuModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the warehouse page")
public:
    explicit FilterStopListMenuModel(QObject *parent = nullptr);

    int categoryId() const { return categoryIdFilter; }

public Q_SLOTS:
    // -1 keeps every category.
    void filterByCategoryId(int categoryId);
    // "name", "createdAt" (the shown update time) or "addedBy"; any other key changes nothing.
    void sortByKey(const QString &key, bool ascending);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int categoryIdFilter = -1;
};
