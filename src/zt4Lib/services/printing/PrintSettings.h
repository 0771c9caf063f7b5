#pragma once

#include "settings/ZTRecursiveSettingsModel.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class DepartmentModel;

namespace Kkt {
class IFactory;
}

namespace Printing {

class IPrinterDevice;

// The add-and-edit form of one printer: its name and kind, the fields of the
// chosen kind, the document switches and the departments of kitchen tickets.
class PrintSettings : public ZTRecursiveSettingsModel
{
    Q_OBJECT
public:
    // The operating system's printer names; the system printer's list by default.
    using PrinterNames = std::function<QStringList()>;

    PrintSettings(const DepartmentModel *departments, Kkt::IFactory *kkts, QObject *parent = nullptr);
    ~PrintSettings() override;

    void setPrinterNames(PrinterNames names) { m_printerNames = std::move(names); }

    static bool isExistName(const QList<Printing::IPrinterDevice *> &printers, const QString &name,
                            const QString &uuid);

public Q_SLOTS:
    // A new printer.
    void reset();
    // The printer being edited.
    void load(const Printing::IPrinterDevice *printer);
    // Marks each failing field; true when the form can be saved.
    bool validate(const QList<Printing::IPrinterDevice *> &printers = {});
    QJsonObject toJson() const;

    void loadDepartment(const Printing::IPrinterDevice *printer = nullptr);
    void loadKkts();
    void loadSystemPrinter();

private:
    void applyDefaults();
    // Gives each stored value to the field of the printer's own kind.
    void applyStored(const QString &kind, const QJsonObject &data);

    const DepartmentModel *m_departments;
    Kkt::IFactory *m_kkts;
    QList<QPair<QString, QVariant>> m_defaults;
    QRegularExpression m_departmentKey{QStringLiteral("^for_department_id_(\\d+)$")};
    PrinterNames m_printerNames;
};

} // namespace Printing
