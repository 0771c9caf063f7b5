#pragma once

#include "PosPrimitive.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace Printing {

// A printer command in the element list: drawer pulse, cut, a rule without a
// line feed or a code-table switch ("codePageByte").
class PosCommand : public PosPrimitive
{
public:
    enum Command : int {
        None = 0,
        DrawerPulse = 1,
        OpenCashDrawer = 2,
        Cut = 3,
        Line = 4,
        CodePage = 5,
    };

    explicit PosCommand(Command command, const QMap<QString, QVariant> &params = {})
        : PosPrimitive(CommandType)
        , command(command)
        , params(params)
    {
    }

    QMap<QString, QVariant> getParam() const { return params; }
    void setParam(const QMap<QString, QVariant> &value) { params = value; }

    Command command;
    QMap<QString, QVariant> params;
};

} // namespace Printing
