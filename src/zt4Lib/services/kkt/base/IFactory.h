#pragma once

#include <QAbstractListModel>
#include <QJsonDocument>
#include <QString>

namespace Kkt {

class IDevice;

// The registers of this terminal as the printing, cash-drawer and register
// services see them. A register pointer is good until the next reload,
// replacement or removal; look it up again instead of keeping it.
class IFactory : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    virtual IDevice *kkt(int index) const = 0;
    virtual IDevice *byUuid(const QString &uuid) const = 0;
    virtual int indexOf(IDevice *device) const = 0;
    virtual IDevice *kktByLegalEntity(int legalEntityId) const = 0;
    virtual int size() const = 0;

Q_SIGNALS:
    void deviceStartExecute(QString deviceUuid, QString taskUuid, QString taskName, QJsonDocument task);
    void deviceEndExecute(QString deviceUuid, QString taskUuid, QJsonDocument answer, int errorCode, QString error);
};

} // namespace Kkt
