#pragma once

#include <QByteArray>
#include <QString>

namespace Printing {

// The picture a receipt prints at its top, from the back office's
// "receipt_image_base64" setting. The setting is outside text that goes into
// the document's markup, so only a PNG or JPEG that really decodes is taken.
class ReceiptLogo
{
public:
    // A data URI rebuilt from the decoded picture ("data:image/png;base64,..."
    // or "data:image/jpeg;base64,..."), or empty when the value is no such
    // picture; a refused value is logged with the reason. The value is a data
    // URI or bare Base64 text.
    static QByteArray fromSetting(const QString &value);
};

} // namespace Printing
