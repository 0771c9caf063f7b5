#pragma once

#include "CashdrawDevice.h"

#include <QAbstractListModel>
#include <QList>

// The drawers the registers and printers declare, in list order.
class CashdrawModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        TypeRole = Qt::UserRole + 1,
        NameRole,
        UuidRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void clear();
    void append(const CashdrawDevice &device);
    // The caller keeps the row inside the list.
    CashdrawDevice at(int row) const;

private:
    QList<CashdrawDevice> m_devices;
};
