#include "PrintSettings.h"

#include "IPrinterDevice.h"
#include "devices/system/SystemPrintTarget.h"
#include "models/DepartmentModel.h"
#include "services/kkt/base/IDevice.h"
#include "services/kkt/base/IFactory.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace Printing {

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kName = QStringLiteral("name");
const QString kType = QStringLiteral("type");
const QString kInterface = QStringLiteral("interface");
const QString kIpAddress = QStringLiteral("ip_address");
const QString kIpPort = QStringLiteral("ip_port");
const QString kMac = QStringLiteral("MACAddress");
const QString kTypePrint = QStringLiteral("type_print");
const QString kTapeWidth = QStringLiteral("tape_width");
const QString kTapeWidthPix = QStringLiteral("tape_width_pix");
const QString kChunksDelay = QStringLiteral("chunks_delay_ms");
const QString kConnectTimeout = QStringLiteral("connect_timeout_ms");
const QString kCashDraw = QStringLiteral("is_have_cashdraw");
const QString kPrinterName = QStringLiteral("printer_name");
const QString kKktUuid = QStringLiteral("kkt_uuid");
const QString kTapeType = QStringLiteral("tape_type");
const QString kTapeHeight = QStringLiteral("tape_height");
const QString kDpi = QStringLiteral("dpi");
const QString kForPredcheck = QStringLiteral("for_predcheck");
const QString kForDepartment = QStringLiteral("for_department");
const QString kForXReport = QStringLiteral("for_x_report");
const QString kForAcquiring = QStringLiteral("for_acquring");
const QString kForEgais = QStringLiteral("for_egais");
const QString kForFakeFiscal = QStringLiteral("for_fake_fiscal");
const QString kDepartmentIds = QStringLiteral("dapartment_ids");
const QString kDepartmentKeyPrefix = QStringLiteral("for_department_id_");

// The printers read these as JSON integers, whatever the user typed.
const QStringList kNumberKeys{kIpPort, kConnectTimeout, kChunksDelay, kTapeWidth, kTapeWidthPix, kTapeHeight, kDpi};

// A stored JSON number is a double; the form holds integers.
QVariant formValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) <= 2147483647.0)
            return int(number);
    }
    return value.toVariant();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    if (ta == QMetaType::Bool || tb == QMetaType::Bool)
        return ta == tb && a.toBool() == b.toBool();
    bool okA = false;
    bool okB = false;
    const double na = a.toDouble(&okA);
    const double nb = b.toDouble(&okB);
    const bool numericA = ta != QMetaType::QString && okA;
    const bool numericB = tb != QMetaType::QString && okB;
    if (numericA && numericB)
        return na == nb;
    return a.toString() == b.toString();
}

// The caption of the choice that stores the value, or an empty text.
QString choiceFor(const AMenuItem &item, const QVariant &value)
{
    for (const QString &title : item.menuNames()) {
        if (sameValue(item.subMenu(title).realValue(), value))
            return title;
    }
    return QString();
}

QStringList systemPrinterNames()
{
    return SystemPrintTarget().printerNames();
}

void addChoices(AMenuItem *item, const QList<int> &values)
{
    for (int value : values)
        item->addMenuVariant(QString::number(value), value);
}

QList<int> widths(int from)
{
    QList<int> list;
    for (int i = 0; i < 10; ++i)
        list << from + 8 * i;
    return list;
}

} // namespace

PrintSettings::PrintSettings(const DepartmentModel *departments, Kkt::IFactory *kkts, QObject *parent)
    : ZTRecursiveSettingsModel(AMenu(), parent)
    , m_departments(departments)
    , m_kkts(kkts)
    , m_printerNames(systemPrinterNames)
{
    const QString printerTitle = tr("Принтер");
    const QString escPos = QStringLiteral("ESC/POS");
    const QString asImage = tr("Картинкой");
    const QString asText = tr("Текстом");
    const QString fixedTape = tr("Фиксированная длина");
    const QString tcp = QStringLiteral("TCP/IP");

    m_settings.addMenuItem(kUuid, QString(), kUuid, QString(), Hidden, true);
    m_settings.addMenuItem(tr("Название"), printerTitle, kName, printerTitle);
    // Every sub-menu is filled before its next sibling is added: adding moves the list the pointers point into.
    AMenuItem *type = m_settings.addMenuItem(tr("Тип"), escPos, kType, QStringLiteral("pos"));

    AMenu *pos = type->addMenuVariant(escPos, QStringLiteral("pos"));
    {
        AMenuItem *interface = pos->addMenuItem(tr("Интерфейс"), tcp, kInterface, tcp);
        AMenu *overTcp = interface->addMenuVariant(tcp, tcp);
        overTcp->addMenuItem(tr("IP адрес"), QStringLiteral("192.168.1.10"), kIpAddress);
        overTcp->addMenuItem(tr("IP порт"), 9100, kIpPort);
        AMenu *overBt = interface->addMenuVariant(QStringLiteral("Bluetooth"), QStringLiteral("Bluetooth"));
        overBt->addMenuItem(kMac, QStringLiteral("FF:FF:FF:FF:FF:FF"), kMac);
    }
    {
        AMenuItem *typePrint = pos->addMenuItem(tr("Тип печати"), asImage, kTypePrint, QStringLiteral("image"));
        typePrint->addMenuVariant(asImage, QStringLiteral("image"));
        typePrint->addMenuVariant(asText, QStringLiteral("text"));
    }
    {
        AMenuItem *tapeWidth = pos->addMenuItem(tr("Ширина ленты"), QStringLiteral("80"), kTapeWidth, 80);
        AMenu *wide = tapeWidth->addMenuVariant(QStringLiteral("80"), 80);
        addChoices(wide->addMenuItem(tr("Ширина ленты в пикселях"), QStringLiteral("512"), kTapeWidthPix, 512),
                   widths(512));
        AMenu *narrow = tapeWidth->addMenuVariant(QStringLiteral("57"), 57);
        addChoices(narrow->addMenuItem(tr("Ширина ленты в пикселях"), QStringLiteral("384"), kTapeWidthPix, 384),
                   widths(384));
    }
    pos->addTitle(tr("Дополнительные настройки"), Extended);
    pos->addMenuItem(tr("Время между частями изображения, мс."), 25, kChunksDelay, QVariant(), Extended, false);
    pos->addMenuItem(tr("Ожидание принтера, мс."), 4000, kConnectTimeout, QVariant(), Extended, false);
    pos->addMenuItem(tr("Денежный ящик"), false, kCashDraw, false, Basic, false);

    AMenu *system = type->addMenuVariant(tr("Системный принтер"), QStringLiteral("system"));
    system->addMenuItem(tr("Принтер"), QString(), kPrinterName, QString());

    AMenu *kkt = type->addMenuVariant(tr("ККТ принтер"), QStringLiteral("kkt"));
    kkt->addMenuItem(tr("Название ККТ"), QString(), kKktUuid, QString());
    {
        AMenuItem *typePrint = kkt->addMenuItem(tr("Тип печати"), asImage, kTypePrint, QStringLiteral("image"));
        typePrint->addMenuVariant(asImage, QStringLiteral("image"));
        typePrint->addMenuVariant(asText, QStringLiteral("text"));
    }

    AMenu *zpl = type->addMenuVariant(QStringLiteral("ZPL"), QStringLiteral("zpl"));
    zpl->addMenuItem(tr("IP адрес"), QStringLiteral("192.168.0.1"), kIpAddress);
    zpl->addMenuItem(tr("IP порт"), 9100, kIpPort);
    {
        AMenuItem *tapeType = zpl->addMenuItem(tr("Тип ленты"), fixedTape, kTapeType, false);
        AMenu *fixed = tapeType->addMenuVariant(fixedTape, false);
        fixed->addMenuItem(tr("Высота этикетки"), 60, kTapeHeight);
        tapeType->addMenuVariant(tr("Непрерывная лента"), true);
    }
    zpl->addMenuItem(tr("Ширина ленты"), 60, kTapeWidth);
    zpl->addMenuItem(tr("Разрешение"), 203, kDpi);
    zpl->addTitle(tr("Дополнительные настройки"), Extended);
    zpl->addMenuItem(tr("Ожидание принтера, мс."), 4000, kConnectTimeout, QVariant(), Extended, false);

    m_settings.addTitle(tr("Типы отчетов"), Basic);
    m_settings.addMenuItem(tr("Предчек"), false, kForPredcheck, false, Basic, false);
    {
        AMenuItem *forDepartment = m_settings.addMenuItem(tr("Цех"), false, kForDepartment, false, Basic, false);
        forDepartment->addMenuVariant(QStringLiteral("false"), false);
    }
    m_settings.addMenuItem(tr("Отчёты"), false, kForXReport, false, Basic, false);
    m_settings.addMenuItem(tr("Слип банковский (эквайринг)"), false, kForAcquiring, false, Basic, false);
    m_settings.addMenuItem(tr("Чек ЕГАИС"), false, kForEgais, false, Basic, false);
    m_settings.addMenuItem(tr("Шаблон фискального чека"), false, kForFakeFiscal, false, Basic, false);

    m_defaults = {
        {kUuid, QString()},
        {kName, printerTitle},
        {kType, escPos},
        {kInterface, tcp},
        {kIpAddress, QStringLiteral("192.168.1.10")},
        {kIpPort, 9100},
        {kTypePrint, asImage},
        {kCashDraw, false},
        {kTapeWidth, QStringLiteral("80")},
        {kTapeWidthPix, QStringLiteral("512")},
        {kChunksDelay, 25},
        {kDpi, 203},
        {kConnectTimeout, 4000},
        {kForXReport, false},
        {kForPredcheck, false},
        {kForDepartment, false},
        {kForAcquiring, false},
        {kForEgais, false},
        {kForFakeFiscal, false},
        {kPrinterName, QString()},
        {kKktUuid, QString()},
        {kTapeType, fixedTape},
        {kTapeHeight, 60},
    };
    // No rows until the first reset or load.
}

PrintSettings::~PrintSettings() = default;

bool PrintSettings::isExistName(const QList<IPrinterDevice *> &printers, const QString &name, const QString &uuid)
{
    return std::any_of(printers.cbegin(), printers.cend(), [&](const IPrinterDevice *printer) {
        return printer && printer->name == name && printer->uuid != uuid;
    });
}

void PrintSettings::applyDefaults()
{
    for (const auto &[key, value] : std::as_const(m_defaults)) {
        if (AMenuItem *item = m_settings.byName(key)) {
            item->setValue(value);
            item->setErrorText(QString());
        }
    }
}

void PrintSettings::reset()
{
    setMinUsefulLevel(Basic);
    resetError();
    applyDefaults();
    loadDepartment();
    loadSystemPrinter();
    loadKkts();
    updateCurrMenu();
}

void PrintSettings::load(const IPrinterDevice *printer)
{
    setMinUsefulLevel(Basic);
    resetError();
    applyDefaults();
    if (printer)
        applyStored(printer->type, printer->data);
    loadDepartment(printer);
    loadSystemPrinter();
    loadKkts();
    if (printer) {
        m_settings.byName(kUuid)->setValue(printer->uuid);
        AMenuItem *type = m_settings.byName(kType);
        const QString caption = choiceFor(*type, printer->type);
        if (!caption.isEmpty())
            type->setValue(caption);
        m_settings.byName(kName)->setValue(printer->name);
    }
    updateCurrMenu();
}

void PrintSettings::applyStored(const QString &kind, const QJsonObject &data)
{
    // The printer's own kind first, so the walk below reaches only its branch:
    // keys such as "type_print" or "tape_width" stand in several kinds.
    AMenuItem *type = m_settings.byName(kType);
    const QString caption = choiceFor(*type, kind);
    if (!caption.isEmpty())
        type->setValue(caption);

    QList<AMenuItem *> current = m_settings.currMenu();
    for (qsizetype i = 0; i < current.size(); ++i) {
        AMenuItem *item = current.at(i);
        if (item->isTitle() || item->realName() == kType || !data.contains(item->realName()))
            continue;
        const QVariant value = formValue(data.value(item->realName()));
        if (value.metaType().id() == QMetaType::Bool && item->value().metaType().id() == QMetaType::Bool) {
            item->setValue(value);
        } else if (item->hasVariants()) {
            const QString title = choiceFor(*item, value);
            item->setValue(title.isEmpty() ? value : QVariant(title));
        } else {
            item->setValue(value);
        }
        // A choice just made shows its own fields next; walk them too.
        if (item->hasVariants())
            current = m_settings.currMenu();
    }
}

void PrintSettings::loadDepartment(const IPrinterDevice *printer)
{
    AMenuItem *forDepartment = m_settings.byName(kForDepartment);
    if (!forDepartment)
        return;
    forDepartment->clearVariants();
    AMenu *ticked = forDepartment->addMenuVariant(QStringLiteral("true"), true);
    QList<int> stored;
    if (printer) {
        for (const QJsonValue &id : printer->data.value(kDepartmentIds).toArray())
            stored << id.toInt();
    }
    if (!m_departments)
        return;
    for (int row = 0; row < m_departments->rowCount(); ++row) {
        const Department department = m_departments->at(row);
        const bool on = stored.contains(department.id);
        ticked->addMenuItem(department.name, on, kDepartmentKeyPrefix + QString::number(department.id), on, Basic,
                            false);
    }
}

void PrintSettings::loadKkts()
{
    AMenuItem *item = m_settings.byName(kKktUuid);
    if (!item)
        return;
    const QVariant chosen = item->realValue();
    item->clearVariants();
    if (!m_kkts)
        return;
    QString chosenTitle;
    for (int row = 0; row < m_kkts->rowCount(); ++row) {
        const Kkt::IDevice *kkt = m_kkts->kkt(row);
        if (!kkt)
            continue;
        item->addMenuVariant(kkt->kktName(), kkt->uuid);
        if (chosenTitle.isEmpty() && !kkt->uuid.isEmpty() && kkt->uuid == chosen.toString())
            chosenTitle = kkt->kktName();
    }
    // The stored register shows by its name once it is listed.
    if (!chosenTitle.isEmpty())
        item->setValue(chosenTitle);
}

void PrintSettings::loadSystemPrinter()
{
    AMenuItem *item = m_settings.byName(kPrinterName);
    if (!item)
        return;
    item->clearVariants();
    const QStringList names = m_printerNames ? m_printerNames() : QStringList();
    for (const QString &name : names)
        item->addMenuVariant(name, name);
}

bool PrintSettings::validate(const QList<IPrinterDevice *> &printers)
{
    beginResetModel();
    bool ok = true;
    const QString uuid = m_settings.byName(kUuid)->value().toString();
    AMenuItem *name = m_settings.byName(kName);
    const QString nameText = name->value().toString();
    if (nameText.isEmpty()) {
        name->setErrorText(tr("Имя не может быть пустым"));
        ok = false;
    } else if (isExistName(printers, nameText, uuid)) {
        name->setErrorText(tr("Имя уже занято"));
        ok = false;
    }
    const QString type = m_settings.byName(kType)->realValue().toString();
    if (type == QStringLiteral("kkt")) {
        AMenuItem *kkt = m_settings.byName(kKktUuid);
        if (kkt->realValue().toString().isEmpty()) {
            kkt->setErrorText(tr("Выберите ККТ"));
            ok = false;
        }
    }
    if (type == QStringLiteral("system")) {
        AMenuItem *printer = m_settings.byName(kPrinterName);
        if (printer->realValue().toString().isEmpty()) {
            printer->setErrorText(tr("Выберите принтер"));
            ok = false;
        }
    }
    endResetModel();
    return ok;
}

QJsonObject PrintSettings::toJson() const
{
    QJsonObject json = QJsonObject::fromVariantMap(m_settings.currRealSettings());
    for (const QString &key : kNumberKeys) {
        if (!json.contains(key))
            continue;
        const QJsonValue value = json.value(key);
        bool ok = false;
        int number = 0;
        if (value.isDouble()) {
            const double d = value.toDouble();
            ok = std::trunc(d) == d && std::abs(d) <= 2147483647.0;
            number = ok ? int(d) : 0;
        } else {
            number = value.toVariant().toString().trimmed().toInt(&ok);
        }
        // A text that is no number is left out: the printer then reads its own default.
        if (ok)
            json.insert(key, number);
        else
            json.remove(key);
    }
    QJsonArray ids;
    const QStringList keys = json.keys();
    for (const QString &key : keys) {
        const QRegularExpressionMatch match = m_departmentKey.match(key);
        if (!match.hasMatch())
            continue;
        if (json.value(key).toBool()) {
            bool fits = false;
            const int id = match.captured(1).toInt(&fits);
            ids.append(fits ? id : 0);
        }
        json.remove(key);
    }
    json.insert(kDepartmentIds, ids);
    return json;
}

} // namespace Printing
