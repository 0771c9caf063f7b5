#pragma once

#include "models/DiscountModel.h"

#include <QByteArray>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>

// The discounts of type "simple" for one kind of entity that are not deleted,
// in the order of the discount list, which the proxy follows as it changes.
class ReadyDiscountList : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    ReadyDiscountList(const DiscountModel *discounts, const QString &forEntity, QObject *parent);

    // The page switches the list with itself; it follows its source either way.
    void enabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // The role table both lists share; they differ in the name of 262.
    static QHash<int, QByteArray> roles(const QByteArray &description);

private:
    QString m_forEntity;
    bool m_enabled = false;
};
