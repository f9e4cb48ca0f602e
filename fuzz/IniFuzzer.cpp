// The settings files: read as UTF-8 or GBK, every section and key, then one write.

#include "FuzzFile.h"

#include "platform/IniFile.h"

using namespace slipcraft;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startCoreApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once for the whole run; each input truncates and rewrites the same file.
    static FuzzFile file(QStringLiteral("input.ini"));
    const QString& path = file.write(data, size);
    IniFile ini(path);
    // The results are discarded: every section and key goes through each reader only to exercise
    // the parsing.
    for (const QString& section : ini.sections()) {
        ini.sectionExists(section);
        for (const QString& key : ini.keys(section)) {
            ini.readString(section, key);
            ini.readInteger(section, key, 0);
            ini.valueExists(section, key);
        }
    }
    // A write, a reload and a read-back run over whatever the input left in the file.
    ini.writeString(QStringLiteral("Config"), QStringLiteral("FormWidth"), QStringLiteral("800"));
    ini.reload();
    ini.readInteger(QStringLiteral("Config"), QStringLiteral("FormWidth"), 0);
    return 0;
}
