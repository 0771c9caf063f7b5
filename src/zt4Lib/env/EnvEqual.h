#pragma once

#include "env/configs/IConfig.h"

#include <concepts>

// Decides whether a value handed to EnvVariable::set counts as new.
//
// Customisation point: a value type with its own rule declares a non-template
//     bool envEqual(const T &a, const T &b);
// in its namespace (found by argument-dependent lookup), before the variable
// is instantiated. Records with a key and an update time (user, order, shift)
// compare those two fields only.

// Plain equality for scalars and texts.
template <typename T>
bool envEqual(const T &a, const T &b)
{
    return a == b;
}

// Configuration records compare by their JSON forms.
template <typename T>
    requires std::derived_from<T, IConfig>
bool envEqual(const T &a, const T &b)
{
    return static_cast<const IConfig &>(a) == static_cast<const IConfig &>(b);
}
