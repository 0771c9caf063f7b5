#pragma once

#include "settings/EDataWidgetTypes.h"
#include "settings/EUsefulTypes.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>

class AMenuItem;
class AMenuIterator;
class AMenuDevideByLevelIterator;
class QDataStream;

// One settings form, or the sub-form of one choice: an ordered list of items.
// A value type: copies share their lists until one side writes. The pointers it
// answers point into the tree itself and stay valid until the list that holds the
// item changes.
class AMenu
{
public:
    AMenu();
    AMenu(const AMenu &other);
    AMenu(AMenu &&other) noexcept;
    AMenu &operator=(const AMenu &other);
    AMenu &operator=(AMenu &&other) noexcept;
    ~AMenu();

    void addTitle(const QString &caption, EUsefulTypes usefulLevel = Basic);
    AMenuItem *addMenuItem(const QString &name, const QVariant &value = QVariant(),
                           const QString &realName = QString(), const QVariant &realValue = QVariant(),
                           EUsefulTypes usefulLevel = Basic, bool isRequired = true,
                           const QString &comment = QString(), EDataWidgetTypes widgetType = Default);

    // The items that are part of the form now: each item, followed at once by the
    // current items of its chosen variant.
    QList<AMenuItem *> currMenu();
    void addCurrMenuItems(AMenu *menu, QList<AMenuItem *> &list) const;
    // name -> value over the current items, title lines included.
    QMap<QString, QVariant> currSettings() const;
    // realName -> realValue over the current items, title lines skipped; what a form saves.
    QMap<QString, QVariant> currRealSettings() const;

    // Lookup by realName through every variant, chosen or not, depth first. The
    // writable forms first detach the whole tree, so writes through the answer
    // never reach another copy that shared it.
    AMenuItem *byName(const QString &realName);
    const AMenuItem *byName(const QString &realName) const;
    QList<AMenuItem *> byNames(const QString &realName);
    QList<const AMenuItem *> byNames(const QString &realName) const;

    AMenuIterator menuIterator() const;
    AMenuDevideByLevelIterator devideByLevelIteratorBegin() const;

    const QList<AMenuItem> &items() const;
    int level() const;
    void setLevel(int level);
    QVariant realValue() const;

    QJsonObject toJson() const;
    bool fromJson(const QJsonObject &json);

    // Gives this tree its own copy of everything it still shares with other copies.
    void detach();

    friend bool operator==(const AMenu &a, const AMenu &b);
    friend bool operator!=(const AMenu &a, const AMenu &b) { return !(a == b); }
    friend QDataStream &operator<<(QDataStream &out, const AMenu &menu);
    friend QDataStream &operator>>(QDataStream &in, AMenu &menu);

private:
    friend class AMenuItem;
    friend class AMenuIterator;
    friend class AMenuDevideByLevelIterator;

    static void addCurrentItems(const AMenu &menu, QList<const AMenuItem *> &list);
    template <typename Item, typename Menu>
    static QList<Item *> collectByName(Menu &menu, const QString &realName, bool firstOnly);

    QList<AMenuItem> m_items;
    int m_level = 0;
    QVariant m_realValue;
};

Q_DECLARE_METATYPE(AMenu)

#include "settings/AMenuItem.h"
#include "settings/AMenuDevideByLevelIterator.h"
#include "settings/AMenuIterator.h"
