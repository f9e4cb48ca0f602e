// A template package as the template import reads it: somebody else's SQLite file.

#include "FuzzFile.h"

#include "templates/TemplatePackage.h"

#include <QGuiApplication>

using namespace slipcraft;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Pictures are decoded by the image plugins.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // for the whole run, as startCoreApplication
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(QStringLiteral("input.bpk"));
    const QString& path = file.write(data, size);
    try {
        TemplatePackage package(path);
        for (const QString& name : package.entryNames()) {
            try {
                package.readEntry(name);
            } catch (const PackageError&) {
            }
        }
    } catch (const PackageError&) {
    }
    return 0;
}
