/*
 * Cuts the build's four-part version string to the requested number of parts.
 */
#include "context/Product.h"

#include <QStringList>

namespace slipcraft {

QString programVersionText(int parts)
{
    const QStringList numbers = QStringLiteral(SLIPCRAFT_VERSION).split(QLatin1Char('.'));
    if (numbers.size() != 4)
        return QStringLiteral("0.0.0.0");
    const int count = (parts == 2 || parts == 3) ? parts : 4;
    return numbers.mid(0, count).join(QLatin1Char('.'));
}

} // namespace slipcraft
