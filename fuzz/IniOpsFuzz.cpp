// Any sequence of store operations gives the same file, flag and values as the plain model.

#include "support/IniModel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!inimodel::RunIniOps(data, size, nullptr)) abort();
    return 0;
}
