#include "standard_input_copy.h"

#include <vector>

#include "files/raw_file.h"

bool CopyStandardInput(std::string& reason) {
    RawFile input, copy;
    if (!input.OpenStandard(RawFile::Standard::Input)) {
        reason = input.ErrorText();
        return false;
    }
    if (!copy.OpenTemporary()) {
        reason = "no copy of it can be made: " + copy.ErrorText();
        return false;
    }
    std::vector<char> block(1 << 16);
    for (;;) {
        const std::int64_t got = input.Read(block.data(), block.size());
        if (got < 0) {
            reason = input.ErrorText();
            return false;
        }
        if (got == 0) break;
        if (!copy.Write(block.data(), static_cast<std::size_t>(got))) {
            reason = "no copy of it can be made: " + copy.ErrorText();
            return false;
        }
    }
    if (!copy.Rewind() || !copy.PutAsStandardInput()) {
        reason = "no copy of it can be made: " + copy.ErrorText();
        return false;
    }
    return true;
}
