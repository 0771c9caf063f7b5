#include "LastingNotice.h"

void LastingNotice::reload()
{
    if (m_looking) {
        m_again = true;
        return;
    }
    m_looking = true;
    look();
}

void LastingNotice::looked()
{
    m_looking = false;
    if (m_again) {
        m_again = false;
        reload();
    }
}
