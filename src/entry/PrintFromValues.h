#pragma once

#include "entry/PrintRenderer.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class QIODevice;

namespace slipcraft {

class AppContext;
class Printer;

struct PrintFromValuesResult {
    bool ok = false;
    // The values, bill type or template were refused: nothing was printed or saved.
    // Otherwise a failure is the machine's (the printer, the database).
    bool badInput = false;
    // Why nothing was printed or saved; empty when ok, and when the form has already
    // told the user why printing or saving failed.
    QString error;
    // 流水号 of the stored bill; -1 without save.
    int serial = -1;
    // What will not read right on paper; with strict, these refused the bill.
    QList<PrintWarning> warnings;
};

// Reads one bill's values as other software writes them: a JSON object of at most 1 MB.
// Returns the problem in one line naming the file, or an empty text with values set.
QString readValuesFile(QIODevice& file, const QString& fileName, QJsonObject& values);

// Prints one bill from values given by other software: the entry form is filled off
// screen (never shown) from values keyed by control name or item label, then printed
// with the same print pass as the print button on the given printer, and with save
// stored in the bill's history. Keys are control names, item labels or history columns.
// The template is the bill type's default when the name is empty. Every key and value is
// checked before anything is printed or saved. The bill is printed in one job of the
// given number of copies and saved once.
// Keys besides the items: "SelDate" / "出票日期" (yyyy-MM-dd), "cfgMoneyType" / "币种".
// With strict, a bill whose print would not read right (an item beyond its box or the
// paper, a digit without its box) is refused before anything is printed or saved.
PrintFromValuesResult printBillFromValues(AppContext& context, const QString& billType, const QString& templateName,
                                          const QJsonObject& values, Printer& printer, bool save, int copies = 1,
                                          bool strict = false);

} // namespace slipcraft
