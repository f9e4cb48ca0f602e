// Address recognition of a pasted text, as parse-address and the address window use it.

#include "FuzzFile.h"

#include "address/AddressParser.h"

using namespace slipcraft;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startCoreApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseAddress(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
