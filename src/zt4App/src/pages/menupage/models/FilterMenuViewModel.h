#pragma once

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The menu grid: the dishes of the open categories, narrowed by the search text.
class FilterMenuViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    explicit FilterMenuViewModel(QObject *parent = nullptr);

public Q_SLOTS:
    void filterByName(const QString &name);
    // An empty list keeps the categories in force; clearFilterCategoryId drops them.
    void filterByCategoryId(const QList<int> &ids);
    void clearFilterCategoryId();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QList<int> categoryIds;
    QString nameFilter;
};
