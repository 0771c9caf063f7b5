#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kit's colours. Each per-theme role follows the theme's name ("dark" or "light"), all at once;
// a name that is neither leaves them unset. The other roles are the same in both themes. A type of
// C++, so that the window's first frame builds no meta-object for it and its bindings read it directly.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged FINAL)
    Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged FINAL)
    Q_PROPERTY(bool isLight READ isLight NOTIFY themeChanged FINAL)

// A role of each theme: its dark and its light colour.
#define ZT4_THEMED(name, dark, light)                                                                        \
    Q_PROPERTY(QColor name READ name NOTIFY themeChanged FINAL)                                               \
public:                                                                                                       \
    QColor name() const { return themed(dark, light); }                                                       \
                                                                                                              \
private:
// A role both themes share.
#define ZT4_SHARED(name, value)                                                                               \
    Q_PROPERTY(QColor name READ name CONSTANT FINAL)                                                          \
public:                                                                                                       \
    QColor name() const { return QColor::fromRgba(value); }                                             \
                                                                                                              \
private:

    // Text
    ZT4_THEMED(colorTextPrimary, 0xFFFFFFFF, 0xFF404040)
    ZT4_THEMED(colorTextSecondary, 0xFF9DA4AE, 0xFF404040)
    ZT4_THEMED(colorTextDisable, 0xFF717171, 0xFF9DA4AE)
    ZT4_SHARED(colorTextButton, 0xFFFFFFFF)
    ZT4_SHARED(colorTextDark, 0xFF252525)
    ZT4_SHARED(colorTextCaption, 0xFF9DA4AE)

    // Background
    ZT4_THEMED(colorBackgroundMain, 0xFF1D1D1D, 0xFFF2F2F2)
    ZT4_THEMED(colorBackgroundPrimary, 0xFF1D1D1D, 0xFFFFFFFF)
    ZT4_THEMED(colorBackgroundSecondary, 0xFF252525, 0xFFF2F2F2)
    ZT4_THEMED(colorBackgroundAdditive, 0xFF404040, 0xFFEBEDF4)
    ZT4_THEMED(colorBackgroundFieldComment, 0xFF1D1D1D, 0xFFEBEDF4)
    ZT4_THEMED(colorBackgroundCardPay, 0xFF353535, 0xFFEBEDF4)
    ZT4_THEMED(colorBackgroundBasic, 0xFF252525, 0xFFFFFFFF)
    ZT4_THEMED(colorBackgroundBurger, 0xFF404040, 0xFFFFFFFF)
    ZT4_SHARED(colorBackgroundLight, 0xFF9DA4AE)

    // Icon
    ZT4_THEMED(colorIconPrimary, 0xFFFFFFFF, 0xFF404040)
    ZT4_SHARED(colorIconSecondary, 0xFF9DA4AE)
    ZT4_THEMED(colorIconSubsidiary, 0xFF717171, 0xFF9DA4AE)
    ZT4_SHARED(colorIconButton, 0xFFFFFFFF)
    ZT4_SHARED(colorIconDisable, 0xFF717171)

    // Stroke, divider and selection
    ZT4_THEMED(colorDivider, 0xFF1D1D1D, 0xFFEBEDF4)
    ZT4_THEMED(colorStrokeDark, 0xFF404040, 0xFFEBEDF4)
    ZT4_SHARED(colorStrokeLight, 0xFF9DA4AE)
    ZT4_SHARED(colorSelected, 0x1A009CF3)

    // Hue scales
    ZT4_SHARED(colorBrand, 0xFF009CF3)
    ZT4_SHARED(colorBrandDark, 0xFF0579BA)
    ZT4_SHARED(colorBrandNeutral, 0xFF35B6FF)
    ZT4_SHARED(colorBrandLight, 0xFF8CD6FF)
    ZT4_SHARED(colorBrandLigher, 0xFFCAECFF)
    ZT4_SHARED(colorBrandLightest, 0xFFE3F5FF)

    ZT4_SHARED(colorGreen, 0xFF64CC64)
    ZT4_SHARED(colorGreenDark, 0xFF31AC31)
    ZT4_SHARED(colorGreenNeutral, 0xFF7AD67A)
    ZT4_SHARED(colorGreenLight, 0xFFBBECBB)
    ZT4_SHARED(colorGreenLigher, 0xFFD8F5D8)
    ZT4_SHARED(colorGreenLightest, 0xFFEFFCEF)

    ZT4_SHARED(colorRed, 0xFFEC4D74)
    ZT4_SHARED(colorRedDark, 0xFFB6002D)
    ZT4_SHARED(colorRedNeutral, 0xFFE40038)
    ZT4_SHARED(colorRedLight, 0xFFFF9DB6)
    ZT4_SHARED(colorRedLigher, 0xFFFFE0E8)
    ZT4_SHARED(colorRedLightest, 0xFFFFECF0)

    ZT4_SHARED(colorOrange, 0xFFF36E0E)
    ZT4_SHARED(colorOrangeDark, 0xFFC55300)
    ZT4_SHARED(colorOrangeNeutral, 0xFFE05E00)
    ZT4_SHARED(colorOrangeLight, 0xFFFF9B53)
    ZT4_SHARED(colorOrangeLigher, 0xFFFAE3D2)
    ZT4_SHARED(colorOrangeLightest, 0xFFFFEDDF)

#undef ZT4_THEMED
#undef ZT4_SHARED

public:
    explicit Theme(QObject *parent = nullptr);

    QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    bool isDark() const { return m_theme == QLatin1String("dark"); }
    bool isLight() const { return m_theme == QLatin1String("light"); }

Q_SIGNALS:
    void themeChanged();

private:
    QColor themed(QRgb dark, QRgb light) const;

    QString m_theme = QStringLiteral("dark");
};
