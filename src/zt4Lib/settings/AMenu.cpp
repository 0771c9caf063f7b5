#include "AMenu.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonValue>

namespace {

// A JSON null reads back as an invalid value, so an unset value survives a round trip.
QVariant variantFromJson(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QVariant();
    return value.toVariant();
}

} // namespace

AMenu::AMenu() = default;
AMenu::AMenu(const AMenu &other) = default;
AMenu::AMenu(AMenu &&other) noexcept = default;
AMenu &AMenu::operator=(const AMenu &other) = default;
AMenu &AMenu::operator=(AMenu &&other) noexcept = default;
AMenu::~AMenu() = default;

void AMenu::addTitle(const QString &caption, EUsefulTypes usefulLevel)
{
    AMenuItem item(caption);
    item.m_level = m_level;
    item.m_usefulLevel = usefulLevel;
    item.m_isTitle = true;
    item.m_isRequired = false;
    m_items.append(std::move(item));
}

AMenuItem *AMenu::addMenuItem(const QString &name, const QVariant &value, const QString &realName,
                              const QVariant &realValue, EUsefulTypes usefulLevel, bool isRequired,
                              const QString &comment, EDataWidgetTypes widgetType)
{
    AMenuItem item(name, value, realName, realValue, usefulLevel, isRequired, comment, widgetType);
    item.m_level = m_level;
    m_items.append(std::move(item));
    return &m_items.last();
}

QList<AMenuItem *> AMenu::currMenu()
{
    QList<AMenuItem *> list;
    addCurrMenuItems(this, list);
    return list;
}

void AMenu::addCurrMenuItems(AMenu *menu, QList<AMenuItem *> &list) const
{
    // Writable access detaches each list on the way, so the pointers are this tree's own.
    for (AMenuItem &item : menu->m_items) {
        list.append(&item);
        if (AMenu *chosen = item.chosenSubMenu())
            addCurrMenuItems(chosen, list);
    }
}

void AMenu::addCurrentItems(const AMenu &menu, QList<const AMenuItem *> &list)
{
    for (const AMenuItem &item : menu.m_items) {
        list.append(&item);
        if (const AMenu *chosen = item.chosenSubMenu())
            addCurrentItems(*chosen, list);
    }
}

QMap<QString, QVariant> AMenu::currSettings() const
{
    QList<const AMenuItem *> items;
    addCurrentItems(*this, items);
    QMap<QString, QVariant> settings;
    for (const AMenuItem *item : std::as_const(items))
        settings.insert(item->m_name, item->m_value);
    return settings;
}

QMap<QString, QVariant> AMenu::currRealSettings() const
{
    QList<const AMenuItem *> items;
    addCurrentItems(*this, items);
    QMap<QString, QVariant> settings;
    for (const AMenuItem *item : std::as_const(items)) {
        if (!item->m_isTitle)
            settings.insert(item->m_realName, item->m_realValue);
    }
    return settings;
}

template <typename Item, typename Menu>
QList<Item *> AMenu::collectByName(Menu &menu, const QString &realName, bool firstOnly)
{
    QList<Item *> found;
    AMenuIterator it(&menu);
    while (it.hasNext()) {
        Item *item = it.next();
        if (item->m_realName == realName) {
            found.append(item);
            if (firstOnly)
                break;
        }
    }
    return found;
}

AMenuItem *AMenu::byName(const QString &realName)
{
    detach();
    const QList<AMenuItem *> found = collectByName<AMenuItem>(*this, realName, true);
    return found.isEmpty() ? nullptr : found.first();
}

const AMenuItem *AMenu::byName(const QString &realName) const
{
    const QList<const AMenuItem *> found = collectByName<const AMenuItem>(*this, realName, true);
    return found.isEmpty() ? nullptr : found.first();
}

QList<AMenuItem *> AMenu::byNames(const QString &realName)
{
    detach();
    return collectByName<AMenuItem>(*this, realName, false);
}

QList<const AMenuItem *> AMenu::byNames(const QString &realName) const
{
    return collectByName<const AMenuItem>(*this, realName, false);
}

AMenuIterator AMenu::menuIterator() const { return AMenuIterator(this); }

AMenuDevideByLevelIterator AMenu::devideByLevelIteratorBegin() const
{
    return AMenuDevideByLevelIterator(*this);
}

const QList<AMenuItem> &AMenu::items() const { return m_items; }
int AMenu::level() const { return m_level; }
void AMenu::setLevel(int level) { m_level = level; }
QVariant AMenu::realValue() const { return m_realValue; }

QJsonObject AMenu::toJson() const
{
    QJsonArray items;
    for (const AMenuItem &item : m_items)
        items.append(item.toJson());
    return QJsonObject{
        {QStringLiteral("items"), items},
        {QStringLiteral("level"), m_level},
        {QStringLiteral("real_value"), QJsonValue::fromVariant(m_realValue)},
    };
}

bool AMenu::fromJson(const QJsonObject &json)
{
    const QJsonValue items = json.value(QStringLiteral("items"));
    const QJsonArray array = items.toArray();
    for (const QJsonValue &element : array) {
        AMenuItem item;
        item.fromJson(element.toObject());
        m_items.append(std::move(item));
    }
    m_level = json.value(QStringLiteral("level")).toInt();
    m_realValue = variantFromJson(json.value(QStringLiteral("real_value")));
    return items.isArray() && !array.isEmpty();
}

void AMenu::detach()
{
    for (AMenuItem &item : m_items)
        item.detach();
}

bool operator==(const AMenu &a, const AMenu &b)
{
    return a.m_items == b.m_items;
}

QDataStream &operator<<(QDataStream &out, const AMenu &menu)
{
    out << qint64(menu.m_items.size());
    for (const AMenuItem &item : menu.m_items)
        out << item;
    out << qint32(menu.m_level) << menu.m_realValue;
    return out;
}

QDataStream &operator>>(QDataStream &in, AMenu &menu)
{
    qint64 count = 0;
    in >> count;
    // A damaged count stops at the end of the data instead of reading on.
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        AMenuItem item;
        in >> item;
        if (in.status() != QDataStream::Ok)
            break;
        menu.m_items.append(std::move(item));
    }
    qint32 level = 0;
    in >> level >> menu.m_realValue;
    menu.m_level = level;
    return in;
}
