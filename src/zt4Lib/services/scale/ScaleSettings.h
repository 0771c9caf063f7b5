#pragma once

#include "settings/ZTRecursiveSettingsModel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariant>

class IScaleDevice;

// The add-and-edit form of one scale: name, protocol (with the CAS-M mode),
// port and line settings, and the weighing switches. Saved as the flat JSON
// object the registry builds the scale from.
class ScaleSettings : public ZTRecursiveSettingsModel
{
    Q_OBJECT
public:
    explicit ScaleSettings(QObject *parent = nullptr);
    ~ScaleSettings() override;

    // A new scale.
    void reset();
    // The port choices; an empty current port selects the first one. The
    // rows are rebuilt only when the choices or the selection change, so an
    // open form is not redrawn for nothing.
    void setAvailableSerialPorts(const QStringList &ports, const QString &current);

    static bool isExistName(const QList<IScaleDevice *> &list, const QString &name, const QString &uuid);
    static bool isHaveActiveScale(const QList<IScaleDevice *> &list, const QString &uuid);

public Q_SLOTS:
    // Marks each failing item; true when the form can be saved.
    bool validate(QList<IScaleDevice *> list = {});
    QJsonObject toJson() const;
    void load(const IScaleDevice *device);

private:
    void applyDefaults();

    QList<QPair<QString, QVariant>> m_defaultValues;
};
