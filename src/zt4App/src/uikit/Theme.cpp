#include "Theme.h"

Theme::Theme(QObject *parent)
    : QObject(parent)
{
}

void Theme::setTheme(const QString &theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    Q_EMIT themeChanged();
}

QColor Theme::themed(QRgb dark, QRgb light) const
{
    if (isDark())
        return QColor::fromRgba(dark);
    if (isLight())
        return QColor::fromRgba(light);
    return {};
}
