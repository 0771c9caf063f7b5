#pragma once

#include "env/configs/TipsConfig.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Printing {

class Primitive;

// The tips block at the foot of a pre-bill: an invitation, a QR code of the
// tips service's page for this waiter with the bill and the table filled in,
// the service's name and, for most services, its site and the code to type.
// Each service's host and site are per-user settings ("tips/<type>/host",
// "tips/<type>/site"), empty until set: the terminal never calls the services.
class LabelTipFactory
{
public:
    LabelTipFactory(const TipsConfig &config, const QString &tipCode, int amount, const QString &tableName);

    static QString hostKey(const QString &type);
    static QString siteKey(const QString &type);

    QString topLabel() const;
    // The service's printed name; empty for an unknown type.
    QString tipSystem() const;
    QString bottomLabel() const;
    // The waiter's code, or the account's general code when the waiter has none.
    QString tipCode() const;
    bool isPrintBottom() const;
    QString buildUrl() const;
    // A PNG data URI of the QR code of buildUrl().
    QByteArray qrCode() const;
    // The caller owns the primitives.
    QList<Primitive *> build() const;

private:
    TipsConfig m_config;
    QString m_tipCode;
    int m_amount;
    QString m_tableName;
};

} // namespace Printing
