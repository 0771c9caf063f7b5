#pragma once

#include "AbstractAtolKktDriver.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// The register vendor's driver library, loaded at run time. The library is
// taken only from an absolute path (a setting, by default the vendor's driver
// in the application's folder), never from the current folder: whoever sets
// that folder would choose the code that runs.
class AtolKkt_Driver : public AbstractAtolKktDriver
{
    Q_OBJECT
public:
    // The setting that names the library; tests point it at the stand-in.
    static inline const QString libraryPathKey = QStringLiteral("atol/driver_library");
    // The JSON-data parameter: the task goes in and its answer comes out through it.
    static constexpr int jsonDataParam = 65645;

    static QString defaultLibraryPath();
    // The setting, or the default when it is not set.
    static QString libraryPath();

    // Loads the library named by the setting and creates a driver handle;
    // throws std::runtime_error with the failure's text.
    explicit AtolKkt_Driver(QObject *parent = nullptr);
    AtolKkt_Driver(const QString &libraryPath, QObject *parent);
    ~AtolKkt_Driver() override;

    // Hands the whole settings object to the library, unless an operation runs.
    void setSettings(const QJsonObject &settings);

    void atolConnect() override;
    void atolDisconnect() override;
    QFuture<AtolAnswer> execTask(const QString &task) override;
    bool connected() override;

    struct Binding;
    struct Owner;

private:
    void openOrClose(bool open);

    // Held also by the worker of a running operation, so the handle and the
    // library functions outlive the object until that call has returned.
    std::shared_ptr<Binding> m_binding;
    // The worker signals through the object only while it still exists.
    std::shared_ptr<Owner> m_owner;
};
