#pragma once

#include "Primitive.h"

#include <QList>
#include <QString>

namespace Printing {

// A table of text cells; documents fill it row by row through addRow.
class Table : public Primitive
{
public:
    enum WidthType : int {
        Pixels = 0,
        Percent = 1,
    };

    struct ColumnSpec
    {
        QString align;
        QString valign;
        int width = 0;
        WidthType widthType = Percent;
    };

    struct CellSpec
    {
        CellSpec() = default;
        CellSpec(const QString &text, bool bold = false, bool large = false, int width = -1, const QString &align = QString(),
                 const QString &valign = QString(), WidthType widthType = Percent);
        CellSpec(const char *text, bool bold = false, bool large = false, int width = -1, const QString &align = QString(),
                 const QString &valign = QString(), WidthType widthType = Percent);

        QString align;
        QString valign;
        // -1: the column's width.
        int width = -1;
        WidthType widthType = Percent;
        QString text;
        bool bold = false;
        bool large = false;
    };

    explicit Table(const QList<ColumnSpec> &columns = {}, int border = 0, int cellspacing = 0, int cellpadding = 2)
        : Primitive(TableKind)
        , columns(columns)
        , border(border)
        , cellspacing(cellspacing)
        , cellpadding(cellpadding)
    {
    }

    // Appends a row of exactly one cell per column: missing cells take the
    // column's defaults, extra cells are dropped.
    void addRow(const QList<CellSpec> &cells);

    QList<ColumnSpec> columns;
    QList<QList<CellSpec>> rows;
    int border;
    int cellspacing;
    int cellpadding;
};

} // namespace Printing
