#pragma once

#include "settings/ZTRecursiveSettingsModel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QVariant>

class OrderScreenAppDevice;

// The form that adds a customer display: its name and IP address. Always
// filled from its defaults; a stored display is never edited.
class OrderScreenAppSettings : public ZTRecursiveSettingsModel
{
    Q_OBJECT
public:
    explicit OrderScreenAppSettings(QObject *parent = nullptr);
    ~OrderScreenAppSettings() override;

    // The defaults ("App", no address), no errors.
    void load();
    // Both fields empty, no errors.
    void reset();
    // Marks each failing item; true when the form can be saved.
    bool validate(const QList<OrderScreenAppDevice *> &list);
    // {"ip_address", "name"}.
    QJsonObject toJson() const;

    static bool isExistName(const QList<OrderScreenAppDevice *> &list, const QString &name);
    static bool isExistIp(const QList<OrderScreenAppDevice *> &list, const QString &ip);
    // An IPv4 or IPv6 literal, nothing a URL could read as more than a host.
    static bool isIpLiteral(const QString &ip);

private:
    QHash<QString, QVariant> m_defaultValues;
};
