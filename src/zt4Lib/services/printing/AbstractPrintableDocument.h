#pragma once

#include "PosPrimitive.h"
#include "Primitive.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

class AppEnv;

namespace Printing {

// Bits matched against a printer's accepted documents.
enum DocType : quint32 {
    PredCheck = 2,
    ManufactoryCheck = 4,
    XReport = 8,
    AcquiringSlip = 16,
    FakeFiscal = 128,
    EgaisReceipt = 129,
    Test = 255,
};

// The label tape a label printer is loaded with.
enum TapeType : int {
    FixedLengthTape = 0,
    ContinuousTape = 1,
};

// A paper document: an ordered list of primitives that init() fills once.
// Shared through QSharedPointer; it owns its primitives.
class AbstractPrintableDocument
{
public:
    AbstractPrintableDocument(DocType type, const AppEnv *env);
    virtual ~AbstractPrintableDocument();

    AbstractPrintableDocument(const AbstractPrintableDocument &) = delete;
    AbstractPrintableDocument &operator=(const AbstractPrintableDocument &) = delete;

    // Must have finished before the document is printed.
    virtual QFuture<void> init() = 0;

    DocType type() const { return m_type; }
    qint32 departmentId() const { return m_departmentId; }
    // In print order.
    const QList<Primitive *> &primitives() const { return m_primitives; }

    // The whole document drawn as one white picture exactly width dots wide,
    // as tall as its layout needs.
    QImage asImage(int width, QImage::Format format) const;

    // The elements laid out for an ESC/POS printer in text mode, one primitive
    // per element in element order, a table as one picture of its layout;
    // kinds it cannot lay out are skipped.
    QList<QSharedPointer<PosPrimitive>> asPos(int widthDots) const;
    // The document as a ZPL label; no document has a label layout yet, so
    // every one answers an empty text.
    virtual QString asZplDoc(TapeType tapeType, const QSize &labelSize) const;

    // Local time of the seconds in the Qt date format.
    QString formatDate(quint64 seconds, const QString &format) const;
    // "now", or a text whose first 16 characters are a date and minute; any
    // other text is answered unchanged.
    QString formatDate(const QVariant &value, const QString &format) const;
    // Roubles, a point, two kopeck digits and the environment's currency, no
    // space between: 12345 gives 123.45Р, -5 gives -0.05Р.
    QString formatMoney(int kopecks) const;
    // Two decimals without currency; trim drops trailing zeros and then the point.
    QString formatMoney(double amount, bool trim) const;
    // Three decimals; trim drops trailing zeros and then the point.
    QString formatQty(double quantity, bool trim) const;

protected:
    // Takes ownership.
    void append(Primitive *primitive) { m_primitives.append(primitive); }
    void setDepartmentId(qint32 id) { m_departmentId = id; }

    const AppEnv *env() const { return m_env; }

private:
    const AppEnv *m_env;
    QList<Primitive *> m_primitives;
    const DocType m_type;
    qint32 m_departmentId = 0;
};

} // namespace Printing
