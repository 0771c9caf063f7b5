#include "KeyInput.h"

#include <QKeySequence>

int KeyInput::toCombined() const
{
    return int(key) | int(modifiers.toInt());
}

KeyInput KeyInput::fromCombined(int value)
{
    KeyInput input;
    input.key = Qt::Key(value & 0x01FFFFFF);
    input.modifiers = Qt::KeyboardModifiers(value & int(0xFE000000u));
    return input;
}

QString KeyInput::toString() const
{
    return QKeySequence(toCombined()).toString(QKeySequence::NativeText);
}
