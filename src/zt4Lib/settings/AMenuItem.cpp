#include "AMenuItem.h"

#include <QDataStream>
#include <QJsonValue>

namespace {

// A JSON null reads back as an invalid value, so an unset value survives a round trip.
QVariant itemVariantFromJson(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QVariant();
    return value.toVariant();
}

} // namespace

AMenuItem::AMenuItem(const QString &name, const QVariant &value, const QString &realName,
                     const QVariant &realValue, EUsefulTypes usefulLevel, bool isRequired,
                     const QString &comment, EDataWidgetTypes widgetType)
    : m_name(name)
    , m_value(value)
    , m_realName(realName.isEmpty() ? name : realName)
    , m_realValue(realValue.isValid() ? realValue : value)
    , m_widgetType(widgetType)
    , m_usefulLevel(usefulLevel)
    , m_isRequired(isRequired)
    , m_comment(comment)
{
}

AMenuItem::AMenuItem(const AMenuItem &other) = default;
AMenuItem::AMenuItem(AMenuItem &&other) noexcept = default;
AMenuItem &AMenuItem::operator=(const AMenuItem &other) = default;
AMenuItem &AMenuItem::operator=(AMenuItem &&other) noexcept = default;
AMenuItem::~AMenuItem() = default;

QString AMenuItem::name() const { return m_name; }
void AMenuItem::setName(const QString &name) { m_name = name; }

QVariant AMenuItem::value() const { return m_value; }

void AMenuItem::setValue(const QVariant &value)
{
    m_value = value;
    const QString text = value.toString();
    if (m_menuNames.contains(text))
        m_realValue = m_subMenus.value(text).realValue();
    else
        m_realValue = value;
}

int AMenuItem::dtype() const { return m_value.metaType().id(); }

QString AMenuItem::realName() const { return m_realName; }
void AMenuItem::setRealName(const QString &realName) { m_realName = realName; }
QVariant AMenuItem::realValue() const { return m_realValue; }
void AMenuItem::setRealValue(const QVariant &realValue) { m_realValue = realValue; }

QString AMenuItem::widgetType() const
{
    switch (m_widgetType) {
    case Switch:
        return QStringLiteral("switch");
    case FilePicker:
        return QStringLiteral("filePicker");
    default:
        return QString();
    }
}

void AMenuItem::setWidgetType(EDataWidgetTypes widgetType) { m_widgetType = widgetType; }

void AMenuItem::setFilePicker(const QJsonArray &nameFilters)
{
    m_widgetType = FilePicker;
    m_realValue = QVariant::fromValue(nameFilters);
}

AMenu *AMenuItem::addMenuVariant(const QString &title, const QVariant &value)
{
    m_menuNames.append(title);
    AMenu menu;
    menu.m_level = m_level + 1;
    menu.m_realValue = value;
    auto it = m_subMenus.insert(title, std::move(menu));
    return &it.value();
}

QVariant AMenuItem::valueByRealValue(const QVariant &realValue) const
{
    for (const QString &title : m_menuNames) {
        const auto it = m_subMenus.constFind(title);
        if (it != m_subMenus.cend() && it->realValue() == realValue)
            return QVariant(title);
    }
    return QVariant();
}

AMenu AMenuItem::subMenu(const QString &title) const { return m_subMenus.value(title); }

void AMenuItem::clearVariants()
{
    m_menuNames.clear();
    m_subMenus.clear();
}

QStringList AMenuItem::menuNames() const { return m_menuNames; }
bool AMenuItem::hasVariants() const { return !m_subMenus.isEmpty(); }

EUsefulTypes AMenuItem::usefulLevel() const { return m_usefulLevel; }
void AMenuItem::setUsefulLevel(EUsefulTypes usefulLevel) { m_usefulLevel = usefulLevel; }
bool AMenuItem::isTitle() const { return m_isTitle; }
void AMenuItem::setIsTitle(bool isTitle) { m_isTitle = isTitle; }
bool AMenuItem::isRequired() const { return m_isRequired; }
void AMenuItem::setIsRequired(bool isRequired) { m_isRequired = isRequired; }
QString AMenuItem::comment() const { return m_comment; }
void AMenuItem::setComment(const QString &comment) { m_comment = comment; }
QString AMenuItem::errorText() const { return m_errorText; }
void AMenuItem::setErrorText(const QString &errorText) { m_errorText = errorText; }
bool AMenuItem::loading() const { return m_loading; }
void AMenuItem::setLoading(bool loading) { m_loading = loading; }
bool AMenuItem::onlyVariants() const { return m_onlyVariants; }
void AMenuItem::setOnlyVariants(bool onlyVariants) { m_onlyVariants = onlyVariants; }
int AMenuItem::level() const { return m_level; }
void AMenuItem::setLevel(int level) { m_level = level; }

// QVariant equality converts the title to the value's type, so the title "true"
// chooses for the boolean true and "80" for the number 80.
const AMenu *AMenuItem::chosenSubMenu() const
{
    if (m_subMenus.isEmpty())
        return nullptr;
    bool chosen = false;
    for (const QString &title : m_menuNames) {
        if (QVariant(title) == m_value) {
            chosen = true;
            break;
        }
    }
    if (!chosen)
        return nullptr;
    const auto it = m_subMenus.constFind(m_value.toString());
    return it == m_subMenus.cend() ? nullptr : &it.value();
}

AMenu *AMenuItem::chosenSubMenu()
{
    if (!std::as_const(*this).chosenSubMenu())
        return nullptr;
    const auto it = m_subMenus.find(m_value.toString());
    return &it.value();
}

QList<const AMenu *> AMenuItem::nonEmptySubMenus() const
{
    QList<const AMenu *> menus;
    for (const QString &title : m_menuNames) {
        const auto it = m_subMenus.constFind(title);
        if (it != m_subMenus.cend() && !it->m_items.isEmpty())
            menus.append(&it.value());
    }
    return menus;
}

void AMenuItem::detach()
{
    for (AMenu &menu : m_subMenus)
        menu.detach();
}

QJsonObject AMenuItem::toJson() const
{
    QJsonObject options;
    for (auto it = m_subMenus.cbegin(); it != m_subMenus.cend(); ++it)
        options.insert(it.key(), it->toJson());

    return QJsonObject{
        {QStringLiteral("name"), m_name},
        {QStringLiteral("value"), QJsonValue::fromVariant(m_value)},
        {QStringLiteral("real_name"), m_realName},
        {QStringLiteral("real_value"), QJsonValue::fromVariant(m_realValue)},
        {QStringLiteral("level"), m_level},
        {QStringLiteral("m_menu_names"), QJsonArray::fromStringList(m_menuNames)},
        {QStringLiteral("usefulLevel"), int(m_usefulLevel)},
        {QStringLiteral("isTitle"), m_isTitle},
        {QStringLiteral("isRequired"), m_isRequired},
        {QStringLiteral("comment"), m_comment},
        {QStringLiteral("options"), options},
    };
}

bool AMenuItem::fromJson(const QJsonObject &json)
{
    m_name = json.value(QStringLiteral("name")).toString();
    m_value = itemVariantFromJson(json.value(QStringLiteral("value")));
    m_realName = json.value(QStringLiteral("real_name")).toString();
    m_realValue = itemVariantFromJson(json.value(QStringLiteral("real_value")));
    m_level = json.value(QStringLiteral("level")).toInt();
    m_usefulLevel = EUsefulTypes(json.value(QStringLiteral("usefulLevel")).toInt());
    m_isTitle = json.value(QStringLiteral("isTitle")).toBool();
    m_isRequired = json.value(QStringLiteral("isRequired")).toBool();
    m_comment = json.value(QStringLiteral("comment")).toString();

    // Titles and sub-menus are replaced together, so every title keeps its sub-menu;
    // a title listed twice reads its sub-menu once.
    m_menuNames.clear();
    m_subMenus.clear();
    const QJsonObject options = json.value(QStringLiteral("options")).toObject();
    const QJsonArray names = json.value(QStringLiteral("m_menu_names")).toArray();
    for (const QJsonValue &name : names) {
        const QString title = name.toString();
        m_menuNames.append(title);
        if (m_subMenus.contains(title))
            continue;
        AMenu menu;
        menu.fromJson(options.value(title).toObject());
        m_subMenus.insert(title, std::move(menu));
    }
    return true;
}

QDataStream &operator<<(QDataStream &out, const AMenuItem &item)
{
    out << item.m_name << item.m_value << item.m_realName << item.m_realValue << item.m_subMenus
        << item.m_menuNames << qint32(item.m_level) << qint32(item.m_usefulLevel) << item.m_isTitle
        << item.m_isRequired << item.m_comment;
    return out;
}

QDataStream &operator>>(QDataStream &in, AMenuItem &item)
{
    qint32 level = 0;
    qint32 usefulLevel = 0;
    in >> item.m_name >> item.m_value >> item.m_realName >> item.m_realValue >> item.m_subMenus
        >> item.m_menuNames >> level >> usefulLevel >> item.m_isTitle >> item.m_isRequired >> item.m_comment;
    item.m_level = level;
    item.m_usefulLevel = EUsefulTypes(usefulLevel);
    return in;
}
