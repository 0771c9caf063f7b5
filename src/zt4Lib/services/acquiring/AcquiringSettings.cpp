#include "AcquiringSettings.h"

#include "IAcquiringDevice.h"
#include "env/AppEnv.h"
#include "models/LegalEntityModel.h"
#include "models/PaymentTypeModel.h"
#include "services/device/NativeSerialPort.h"

#include <algorithm>

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kName = QStringLiteral("name");
const QString kLegalEntity = QStringLiteral("legal_entity_id");
const QString kPaymentType = QStringLiteral("payment_type_id");
const QString kType = QStringLiteral("type");
const QString kInterface = QStringLiteral("interface");
const QString kIp = QStringLiteral("ip");
const QString kIpPort = QStringLiteral("ip_port");
const QString kToken = QStringLiteral("token");
const QString kComPort = QStringLiteral("com_port");
const QString kBaudRate = QStringLiteral("baud_rate");
const QString kTerminalId = QStringLiteral("terminal_id");
const QString kApiKey = QStringLiteral("api_key");
const QString kUserToken = QStringLiteral("user_token");
const QString kQrTableCode = QStringLiteral("qr_table_code");
const QString kTcpTitle = QStringLiteral("TCP/IP");
const QString kTcp = QStringLiteral("tcp/ip");
const QString kCashless = QStringLiteral("cashless");
const QString kYaPay = QStringLiteral("yapay");
const QString kDefaultIp = QStringLiteral("192.168.1.10");

void addTcp(AMenu *interfaceMenu, const QString &port)
{
    interfaceMenu->addMenuItem(QObject::tr("IP адрес"), kDefaultIp, kIp, kDefaultIp);
    interfaceMenu->addMenuItem(QObject::tr("IP порт"), port, kIpPort, port);
}

QString paymentTypeName(const PaymentTypeModel *model, int id)
{
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const PaymentType type = model->at(row);
        if (type.id == id)
            return type.name;
    }
    return {};
}

} // namespace

AcquiringSettings::AcquiringSettings(LegalEntityModel *legalEntityModel, PaymentTypeModel *paymentTypeModel,
                                     AppEnv *env, QObject *parent)
    : ZTRecursiveSettingsModel(AMenu(), parent)
    , m_legalEntityModel(legalEntityModel)
    , m_paymentTypeModel(paymentTypeModel)
    , m_env(env)
{
    const QString defaultName = tr("Эквайринг");
    m_defaults = {{kUuid, QString()},     {kName, defaultName},     {kInterface, kTcpTitle},
                  {kIp, kDefaultIp},      {kIpPort, QStringLiteral("8888")}, {kToken, QString()},
                  {kApiKey, QString()},   {kUserToken, QString()}};

    // Each item's choices are filled before its next sibling is added: adding
    // to a list moves the items it holds.
    m_settings.addMenuItem(QStringLiteral("uuid"), QString(), kUuid, QString(), Hidden, true);
    m_settings.addMenuItem(tr("Название"), defaultName, kName, defaultName);
    m_settings.addMenuItem(tr("Юр. лицо"), QString(), kLegalEntity, 0);
    const QString sberTitle = tr("Сбер");
    AMenuItem *type = m_settings.addMenuItem(tr("Тип"), sberTitle, kType, QStringLiteral("sber"));
    AMenu *sber = type->addMenuVariant(sberTitle, QStringLiteral("sber"));
    AMenu *yalunch = type->addMenuVariant(tr("Ланч карта Яндекс"), QStringLiteral("yalunch"));
    AMenu *smartsale = type->addMenuVariant(tr("SmartSale"), QStringLiteral("smartsale"));
    AMenu *yapay = type->addMenuVariant(tr("Yandex.Pay"), kYaPay);

    AMenuItem *sberInterface = sber->addMenuItem(tr("Интерфейс"), kTcpTitle, kInterface, kTcp);
    addTcp(sberInterface->addMenuVariant(kTcpTitle, kTcp), QStringLiteral("8888"));

    yalunch->addMenuItem(tr("Токен"), QString(), kToken, QString());

    AMenuItem *smartInterface = smartsale->addMenuItem(tr("Интерфейс"), kTcpTitle, kInterface, kTcp);
    AMenu *smartTcp = smartInterface->addMenuVariant(kTcpTitle, kTcp);
    AMenu *com = smartInterface->addMenuVariant(QStringLiteral("COM"), QStringLiteral("com"));
    addTcp(smartTcp, QStringLiteral("27015"));
    com->addMenuItem(tr("COM-порт"), QString(), kComPort, QString())->setOnlyVariants(true);
    const QString defaultBaud = QStringLiteral("115200");
    AMenuItem *baud = com->addMenuItem(tr("Скорость передачи данных"), defaultBaud, kBaudRate, defaultBaud);
    for (const char *rate : {"1200", "4800", "9600", "19200", "38400", "57600", "115200"})
        baud->addMenuVariant(QString::fromLatin1(rate), QString::fromLatin1(rate));
    smartsale->addMenuItem(tr("Терминал id"), QString(), kTerminalId, QString(), Extended, false);

    yapay->addMenuItem(QStringLiteral("apiKey"), QString(), kApiKey, QString(), Hidden, true);
    yapay->addMenuItem(QStringLiteral("userToken"), QString(), kUserToken, QString(), Hidden, true);
    yapay->addMenuItem(tr("Код QR таблици"), QString(), kQrTableCode, QString())->setOnlyVariants(true);

    updateCurrMenu();
}

AcquiringSettings::~AcquiringSettings() = default;

bool AcquiringSettings::isExistName(const QList<IAcquiringDevice *> &devices, const QString &name,
                                    const QString &uuid)
{
    return std::any_of(devices.cbegin(), devices.cend(), [&](const IAcquiringDevice *device) {
        return device->name == name && device->uuid != uuid;
    });
}

QPair<QString, int> AcquiringSettings::selectPaymentType(const PaymentTypeModel *paymentTypeModel,
                                                         const QMap<int, QList<int>> &used, int legalEntityId)
{
    const QList<int> taken = used.value(legalEntityId);
    for (int row = 0; paymentTypeModel && row < paymentTypeModel->rowCount(); ++row) {
        const PaymentType type = paymentTypeModel->at(row);
        if (!taken.contains(type.id) && type.type == kCashless)
            return {type.name, type.id};
    }
    return {QString(), 0};
}

void AcquiringSettings::reset()
{
    // Straight to the basic tab, without telling the view: the rows are rebuilt below.
    m_minUsefulLevel = Basic;
    resetError();
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it) {
        if (AMenuItem *item = m_settings.byName(it.key())) {
            item->setValue(it.value());
            item->setErrorText(QString());
        }
    }
    updateCurrMenu();
}

void AcquiringSettings::loadComPorts()
{
    NativeSerialPort::instance();
    const QStringList ports = NativeSerialPort::availablePorts();
    AMenuItem *item = m_settings.byName(kComPort);
    if (!item)
        return;
    item->clearVariants();
    for (const QString &port : ports)
        item->addMenuVariant(port, port);
    item->setValue(ports.isEmpty() ? QString() : ports.first());
}

void AcquiringSettings::loadYaPay()
{
    const YandexPayConfig config = m_env ? m_env->yandexPayConfig.value() : YandexPayConfig();
    if (AMenuItem *apiKey = m_settings.byName(kApiKey)) {
        apiKey->setValue(config.apiKey);
        apiKey->setRealValue(config.apiKey);
    }
    if (AMenuItem *userToken = m_settings.byName(kUserToken)) {
        userToken->setValue(config.userToken);
        userToken->setRealValue(config.userToken);
    }
    if (AMenuItem *qrTable = m_settings.byName(kQrTableCode)) {
        qrTable->clearVariants();
        for (const auto &[name, code] : config.qrTables)
            qrTable->addMenuVariant(name, code);
    }
}

void AcquiringSettings::loadLegalAndPayment(const QList<IAcquiringDevice *> &devices, int legalEntityId,
                                            int paymentTypeId)
{
    AMenuItem *legal = m_settings.byName(kLegalEntity);
    if (!legal)
        return;
    legal->clearVariants();
    m_legalWithoutPayment.clear();

    QMap<int, QList<int>> used;
    for (const IAcquiringDevice *device : devices)
        used[device->legal_entity_id].append(device->payment_type_id);

    const bool editing = legalEntityId != 0 && paymentTypeId != 0;
    for (int row = 0; m_legalEntityModel && row < m_legalEntityModel->rowCount(); ++row) {
        const QModelIndex index = m_legalEntityModel->index(row);
        const int id = index.data(LegalEntityModel::IdRole).toInt();
        const QString name = index.data(LegalEntityModel::NameRole).toString();
        if (!legal->hasVariants()) {
            legal->setValue(name);
            legal->setRealValue(id);
        }
        AMenu *choice = legal->addMenuVariant(name, id);

        const QPair<QString, int> preselected =
            editing && id == legalEntityId
                ? QPair<QString, int>(paymentTypeName(m_paymentTypeModel, paymentTypeId), paymentTypeId)
                : selectPaymentType(m_paymentTypeModel, used, id);
        AMenuItem *payment = choice->addMenuItem(tr("Тип оплаты"), preselected.first, kPaymentType,
                                                 preselected.second);
        const QList<int> taken = used.value(id);
        for (int typeRow = 0; m_paymentTypeModel && typeRow < m_paymentTypeModel->rowCount(); ++typeRow) {
            const PaymentType type = m_paymentTypeModel->at(typeRow);
            const bool free = type.type == kCashless && !taken.contains(type.id);
            const bool own = id == legalEntityId && type.id == paymentTypeId;
            if (free || own)
                payment->addMenuVariant(type.name, type.id);
        }
        if (!payment->hasVariants())
            m_legalWithoutPayment.append(id);
    }
}

void AcquiringSettings::load(const QList<IAcquiringDevice *> &devices)
{
    reset();
    loadComPorts();
    loadLegalAndPayment(devices, 0, 0);
    loadYaPay();
    resetError();
    updateCurrMenu();
}

void AcquiringSettings::load(const IAcquiringDevice *device, const QList<IAcquiringDevice *> &devices)
{
    if (!device) {
        load(devices);
        return;
    }
    loadLegalAndPayment(devices, device->legal_entity_id, device->payment_type_id);
    loadComPorts();
    loadYaPay();
    resetError();
    setValueByName(kUuid, device->uuid);
    setValueByName(kName, device->name);
    setValueByName(kLegalEntity, device->legal_entity_id);
    setValueByName(kPaymentType, device->payment_type_id);
    setValueByName(kType, device->type);
    for (auto it = device->data.constBegin(); it != device->data.constEnd(); ++it) {
        // A key such as "interface" names an item in more than one device
        // type: each takes the stored value, so the device's own branch does
        // not keep what the previous device left in it.
        const QString text = it.value().toString();
        for (AMenuItem *item : m_settings.byNames(it.key())) {
            if (!item->hasVariants()) {
                item->setValue(text);
                continue;
            }
            const QVariant title = item->valueByRealValue(text);
            if (title.isValid())
                item->setValue(title);
        }
    }
    updateCurrMenu();
}

bool AcquiringSettings::validate(const QList<IAcquiringDevice *> &devices)
{
    beginResetModel();
    bool valid = true;
    const QString uuid = m_settings.byName(kUuid)->value().toString();

    AMenuItem *name = m_settings.byName(kName);
    const QString nameText = name->value().toString();
    if (nameText.isEmpty()) {
        name->setErrorText(tr("Имя не может быть пустым"));
        valid = false;
    } else if (isExistName(devices, nameText, uuid)) {
        name->setErrorText(tr("Имя уже занято"));
        valid = false;
    }

    AMenuItem *legal = m_settings.byName(kLegalEntity);
    const int legalEntityId = legal->realValue().toInt();
    if (legalEntityId == 0) {
        legal->setErrorText(tr("Значение не может быть пустым"));
        valid = false;
    }
    if (m_legalWithoutPayment.contains(legalEntityId)) {
        legal->setErrorText(tr("Отсутствует тип оплаты"));
        valid = false;
    }

    if (m_settings.byName(kType)->realValue().toString() == kYaPay) {
        AMenuItem *qrTable = m_settings.byName(kQrTableCode);
        if (qrTable->realValue().toString().isEmpty()) {
            qrTable->setErrorText(tr("Отсутствует код таблицы qr"));
            valid = false;
        }
    }
    endResetModel();
    return valid;
}

QJsonObject AcquiringSettings::toJson()
{
    return QJsonObject::fromVariantMap(m_settings.currRealSettings());
}
