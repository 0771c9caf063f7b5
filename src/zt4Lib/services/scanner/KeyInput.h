#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <Qt>

// One key stroke of a keyboard-wedge scanner; settings keep it as key OR modifiers.
struct KeyInput
{
    Qt::Key key = Qt::Key(0);
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;

    int toCombined() const;
    static KeyInput fromCombined(int value);
    // The key sequence in the platform's own words, such as Ctrl+].
    QString toString() const;

    // The text is what the layout made of the key, so it is not compared.
    friend bool operator==(const KeyInput &a, const KeyInput &b)
    {
        return a.key == b.key && a.modifiers == b.modifiers;
    }
    friend bool operator!=(const KeyInput &a, const KeyInput &b) { return !(a == b); }
};

Q_DECLARE_METATYPE(KeyInput)
