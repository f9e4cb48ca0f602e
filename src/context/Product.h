#pragma once

#include <QString>

// Who made the program and which version it is, for captions, links and records.
namespace slipcraft {

inline const QString kApplicationTitle = QStringLiteral("Marrowind票据打印");
inline const QString kMakerSite = QStringLiteral("www.marrowind.example");

// The program's version joined by full stops: 2 parts give major and minor, 3 add the
// release, anything else all four.
QString programVersionText(int parts);

} // namespace slipcraft
