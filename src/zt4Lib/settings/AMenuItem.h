#pragma once

#include "settings/AMenu.h"
#include "settings/EDataWidgetTypes.h"
#include "settings/EUsefulTypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QDataStream;

// One line of a settings form. name/value are what the form shows and edits;
// realName/realValue are what is saved and handed on. A choice item keeps one
// sub-menu per variant title; the sub-menu's realValue is the variant's value
// for the device.
class AMenuItem
{
public:
    explicit AMenuItem(const QString &name = QString(), const QVariant &value = QVariant(),
                       const QString &realName = QString(), const QVariant &realValue = QVariant(),
                       EUsefulTypes usefulLevel = Basic, bool isRequired = true,
                       const QString &comment = QString(), EDataWidgetTypes widgetType = Default);
    AMenuItem(const AMenuItem &other);
    AMenuItem(AMenuItem &&other) noexcept;
    AMenuItem &operator=(const AMenuItem &other);
    AMenuItem &operator=(AMenuItem &&other) noexcept;
    ~AMenuItem();

    QString name() const;
    void setName(const QString &name);

    QVariant value() const;
    // A variant title also moves that variant's value for the device into realValue.
    void setValue(const QVariant &value);
    int dtype() const;

    QString realName() const;
    void setRealName(const QString &realName);
    QVariant realValue() const;
    void setRealValue(const QVariant &realValue);

    // "", "switch" or "filePicker".
    QString widgetType() const;
    void setWidgetType(EDataWidgetTypes widgetType);
    void setFilePicker(const QJsonArray &nameFilters);

    AMenu *addMenuVariant(const QString &title, const QVariant &value);
    QVariant valueByRealValue(const QVariant &realValue) const;
    AMenu subMenu(const QString &title) const;
    void clearVariants();
    // The variant titles in the order of the choice list.
    QStringList menuNames() const;
    bool hasVariants() const;

    EUsefulTypes usefulLevel() const;
    void setUsefulLevel(EUsefulTypes usefulLevel);
    bool isTitle() const;
    void setIsTitle(bool isTitle);
    bool isRequired() const;
    void setIsRequired(bool isRequired);
    QString comment() const;
    void setComment(const QString &comment);
    QString errorText() const;
    void setErrorText(const QString &errorText);
    bool loading() const;
    void setLoading(bool loading);
    bool onlyVariants() const;
    void setOnlyVariants(bool onlyVariants);
    int level() const;
    void setLevel(int level);

    QJsonObject toJson() const;
    bool fromJson(const QJsonObject &json);

    // Items are told apart by their name alone.
    friend bool operator==(const AMenuItem &a, const AMenuItem &b) { return a.m_name == b.m_name; }
    friend bool operator!=(const AMenuItem &a, const AMenuItem &b) { return !(a == b); }
    friend QDataStream &operator<<(QDataStream &out, const AMenuItem &item);
    friend QDataStream &operator>>(QDataStream &in, AMenuItem &item);

private:
    friend class AMenu;
    friend class AMenuIterator;
    friend class AMenuDevideByLevelIterator;

    // The sub-menu of the variant the value chooses, or null.
    AMenu *chosenSubMenu();
    const AMenu *chosenSubMenu() const;
    // Sub-menus in title order (a title listed twice is answered twice), empty ones left out.
    QList<const AMenu *> nonEmptySubMenus() const;
    void detach();

    QString m_name;
    QVariant m_value;
    QString m_realName;
    QVariant m_realValue;
    EDataWidgetTypes m_widgetType = Default;
    QMap<QString, AMenu> m_subMenus;
    QStringList m_menuNames;
    EUsefulTypes m_usefulLevel = Basic;
    bool m_isTitle = false;
    bool m_isRequired = true;
    QString m_comment;
    QString m_errorText;
    bool m_loading = false;
    bool m_onlyVariants = false;
    int m_level = 0;
};
