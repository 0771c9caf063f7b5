#pragma once

#include "services/printing/AbstractPrintableDocument.h"
#include "services/printing/Image.h"
#include "services/printing/Primitive.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

#include <QList>
#include <QString>
#include <QStringList>

// A document's primitives as lines of text, so a test compares a whole
// layout with a hand-worked list:
//   text:  "C|text", "L|text", "R|text" (centre 132, left 1, right 2, else the
//          number), with "B" and "G" after the alignment for bold and large;
//   line:  "----";
//   table: "table L50 R30 R20" (each column's align initial and percent width,
//          then " b<border> s<spacing> p<padding>" when not 0, 0 and 2), then
//          one "| a | b |" line per row, a bold cell as "*a*", a large one "^a^",
//          both "^*a*^";
//   image: "image WxH C <media type>".
namespace PrintedLines {

inline QString alignmentOf(int alignment)
{
    switch (alignment) {
    case 132: return QStringLiteral("C");
    case 1: return QStringLiteral("L");
    case 2: return QStringLiteral("R");
    default: return QString::number(alignment);
    }
}

inline QString cellText(const Printing::Table::CellSpec &cell)
{
    QString text = cell.text;
    if (cell.bold)
        text = QLatin1Char('*') + text + QLatin1Char('*');
    if (cell.large)
        text = QLatin1Char('^') + text + QLatin1Char('^');
    return text;
}

inline QStringList of(const Printing::Table &table)
{
    QStringList head{QStringLiteral("table")};
    for (const Printing::Table::ColumnSpec &column : table.columns) {
        head << column.align.left(1).toUpper() + QString::number(column.width)
                    + (column.widthType == Printing::Table::Percent ? QString() : QStringLiteral("px"));
    }
    if (table.border != 0 || table.cellspacing != 0 || table.cellpadding != 2)
        head << QStringLiteral("b%1 s%2 p%3").arg(table.border).arg(table.cellspacing).arg(table.cellpadding);
    QStringList lines{head.join(QLatin1Char(' '))};
    for (const QList<Printing::Table::CellSpec> &row : table.rows) {
        QStringList cells;
        for (const Printing::Table::CellSpec &cell : row)
            cells << cellText(cell);
        lines << QStringLiteral("| %1 |").arg(cells.join(QStringLiteral(" | ")));
    }
    return lines;
}

inline QStringList of(const QList<Printing::Primitive *> &primitives)
{
    QStringList lines;
    for (const Printing::Primitive *p : primitives) {
        switch (p->type) {
        case Printing::Primitive::TextKind: {
            const auto *text = static_cast<const Printing::Text *>(p);
            QString flags = alignmentOf(int(text->alignment));
            if (text->doubleWidth)
                flags += QLatin1Char('B');
            if (text->doubleHeight)
                flags += QLatin1Char('G');
            lines << flags + QLatin1Char('|') + text->text;
            break;
        }
        case Printing::Primitive::LineKind:
            lines << QStringLiteral("----");
            break;
        case Printing::Primitive::TableKind:
            lines << of(*static_cast<const Printing::Table *>(p));
            break;
        case Printing::Primitive::ImageKind: {
            const auto *image = static_cast<const Printing::Image *>(p);
            lines << QStringLiteral("image %1x%2 %3 %4")
                         .arg(image->width)
                         .arg(image->height)
                         .arg(alignmentOf(int(image->alignment)),
                              QString::fromUtf8(image->data.left(image->data.indexOf(';'))));
            break;
        }
        default:
            lines << QStringLiteral("kind %1").arg(p->type);
        }
    }
    return lines;
}

inline QStringList of(const Printing::AbstractPrintableDocument &doc)
{
    return of(doc.primitives());
}

// The sign and digits of a written sum: the window and the printed documents
// group and mark their sums each their own way.
inline QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('-'))
            digits += c;
    }
    return digits;
}

// A sum of kopecks as digitsOf reads it written.
inline QString money(qint64 kopecks)
{
    return QStringLiteral("%1%2").arg(kopecks / 100).arg(qAbs(kopecks % 100), 2, 10, QLatin1Char('0'));
}

// The sum a printed table's row titled so carries, as digitsOf reads it.
inline QString tableSum(const QStringList &rows, const QString &title)
{
    const QString start = QStringLiteral("| ") + title + QStringLiteral(" | ");
    for (const QString &row : rows) {
        if (row.startsWith(start))
            return digitsOf(row.mid(start.size()));
    }
    return QString();
}

} // namespace PrintedLines
