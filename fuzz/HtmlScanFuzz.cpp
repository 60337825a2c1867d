// Scanning any bytes with the HTML highlighter's scanner must never crash, every style must be a
// valid one, and scanning the text in pieces cut at line starts, carrying the state through its
// int as the editor does, must give exactly the styles and the end state of the whole scan. The
// first four bytes of the input are the start state; the text's own bytes choose the cuts.

#include "editors/HtmlScanner.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    int startValue = 0;
    std::memcpy(&startValue, data, sizeof startValue);
    const THtmlScanState start = THtmlScanState::FromInt(startValue);
    const char* text = reinterpret_cast<const char*>(data + 4);
    const qsizetype length = qsizetype(size - 4);

    std::vector<quint8> whole(size_t(length) + 1, 0xee);
    const int wholeEnd = ScanHtml(text, length, start, whole.data()).ToInt();
    if (whole[size_t(length)] != 0xee) std::abort();
    for (qsizetype i = 0; i < length; ++i) {
        if (whole[size_t(i)] >= quint8(THtmlStyle::Count)) std::abort();
    }

    // Two ways of cutting: at every line start, and at the line starts the text's bytes pick.
    for (int way = 0; way < 2; ++way) {
        std::vector<quint8> pieces(size_t(length) + 1, 0xee);
        int state = start.ToInt();
        qsizetype from = 0;
        for (qsizetype i = 0; i <= length; ++i) {
            const bool lineStart =
                i > 0 && i < length && (text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n'));
            const bool cut = i == length || (lineStart && (way == 0 || (uchar(text[i]) + i) % 3 == 0));
            if (!cut) continue;
            state = ScanHtml(text + from, i - from, THtmlScanState::FromInt(state), pieces.data() + from).ToInt();
            from = i;
        }
        if (state != wholeEnd || pieces != whole) std::abort();
    }
    return 0;
}
