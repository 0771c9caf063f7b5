#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The favourites grid: favourite dishes of every category, narrowed by the search text.
class FilterFavoriteMenuViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    explicit FilterFavoriteMenuViewModel(QObject *parent = nullptr);

public Q_SLOTS:
    void filterByName(const QString &name);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString nameFilter;
};
