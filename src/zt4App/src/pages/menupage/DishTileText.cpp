#include "DishTileText.h"

#include "core/MoneyFormatter.h"

namespace {

// The first of these marks goes from a dish's name before its initials are taken.
bool isSignMark(char16_t code)
{
    return code == 34 || code == 39 || code == 42 || code == 43 || code == 45 || code == 40 || code == 41
           || code == 0xab || code == 0xbb || code == 46;
}

// What separates words: the script's white space.
bool isSignSpace(char16_t code)
{
    return code == 32 || (code >= 9 && code <= 13) || code == 0xa0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200a)
           || code == 0x2028 || code == 0x2029 || code == 0x202f || code == 0x205f || code == 0x3000 || code == 0xfeff;
}

// Short words and lone marks that never give an initial.
bool isSignSkipped(QStringView word)
{
    static const QStringView skipped[] = {u"С", u"И", u"НА", u"В", u"ПО", u"ДЛЯ", u"ИЗ", u"БЕЗ",
                                          u"\"", u"'", u"*", u"-", u".", u"+"};
    for (QStringView one : skipped) {
        if (word == one)
            return true;
    }
    return false;
}

QString moneyText(qint64 kopecks)
{
    static const MoneyFormatter formatter;
    return formatter.formatMoney(kopecks);
}

} // namespace

DishTileText::DishTileText(QObject *parent)
    : QObject(parent)
    , m_initialsColor(colorOf(QString()))
    , m_priceText(moneyText(0))
{
}

void DishTileText::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_initials = initialsOf(name);
    m_initialsColor = colorOf(name);
    paintTarget();
    Q_EMIT nameChanged();
}

void DishTileText::setColorTarget(QObject *target)
{
    if (target == m_colorTarget)
        return;
    m_colorTarget = target;
    paintTarget();
    Q_EMIT colorTargetChanged();
}

void DishTileText::paintTarget()
{
    if (m_colorTarget)
        m_colorTarget->setProperty("color", m_initialsColor);
}

void DishTileText::setPrice(qint64 price)
{
    if (price == m_price)
        return;
    m_price = price;
    m_priceText = moneyText(price);
    Q_EMIT priceChanged();
}

QString DishTileText::initialsOf(const QString &name)
{
    QString text = name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSignMark(text.at(i).unicode())) {
            text.remove(i, 1);
            break;
        }
    }
    text = text.toUpper();
    QStringView first;
    QStringView last;
    int words = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSignSpace(text.at(i).unicode())) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0) {
            const QStringView word = QStringView(text).mid(start, i - start);
            start = -1;
            if (isSignSkipped(word))
                continue;
            if (words == 0)
                first = word;
            last = word;
            ++words;
        }
    }
    if (words == 0)
        return {};
    if (words == 1)
        return first.left(2).toString();
    return QString(first.at(0)) + last.at(0);
}

QColor DishTileText::colorOf(const QString &text)
{
    qint64 sum = 0;
    for (QChar c : text)
        sum += c.unicode();
    const qint64 rest = sum % 3;
    return QColor(rest == 0 ? QStringLiteral("#009CF3") : rest == 1 ? QStringLiteral("#F36E0E") : QStringLiteral("#64CC64"));
}
