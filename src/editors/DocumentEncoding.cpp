#include "editors/DocumentEncoding.h"

TTextEncoding DetectTextEncoding(QByteArrayView bytes)
{
    (void)bytes;
    return TTextEncoding::Utf8;
}
