#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

// The devices the device search has found, one row per reported object in the
// order of arrival; an object already listed is not added again.
class DeviceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the settings page")
public:
    enum Roles {
        TypeRole = Qt::UserRole + 1,
        IpRole,
        PortRole,
        MacRole,
        ConnectionTypeRole,
    };

    explicit DeviceModel(QObject *parent = nullptr);
    DeviceModel(const DeviceModel &other);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void clear();

public Q_SLOTS:
    void append(const QJsonObject &device);
    void append(const QJsonArray &devices);

private:
    QJsonArray m_devices;
};
