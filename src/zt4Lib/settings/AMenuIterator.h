#pragma once

#include "settings/AMenu.h"

#include <QList>

class AMenuItem;

// Depth-first walk over a whole tree: each item, then the items of its variants'
// sub-menus in title order (chosen or not), then its next sibling. The answers
// point into the tree; the tree must not change while the walk is in use.
class AMenuIterator
{
public:
    explicit AMenuIterator(const AMenu *menu);

    bool hasNext() const;
    AMenuItem *next();

private:
    struct Range
    {
        const AMenuItem *items = nullptr;
        qsizetype count = 0;
        qsizetype pos = 0;
    };
    struct Frame
    {
        QList<Range> ranges;
        qsizetype current = 0;
    };

    static Frame frameOf(const AMenuItem &item);

    QList<Frame> m_stack;
};
