#pragma once

#include <QMetaType>

// How expert a settings item is. A form shows an item only when the chosen level
// reaches it; Hidden items are never rows yet still carry values through the form.
enum EUsefulTypes {
    Basic = 0,
    Extended = 1,
    Expert = 2,
    Hidden = 999,
};

Q_DECLARE_METATYPE(EUsefulTypes)
