#pragma once

#include <QMetaType>

// Editor hint of a settings item; Default lets the form pick by the value's type.
enum EDataWidgetTypes {
    Default = 0,
    Switch = 1,
    FilePicker = 2,
};

Q_DECLARE_METATYPE(EDataWidgetTypes)
