/*
 * Hands the same raw input to each of three DXFCPXAnalyzer readers and ignores their results, so
 * only a crash counts.
 */
#include "app/interchange/formats/DXFCPXAnalyzer.h"

using interchange::DXFCPXAnalyzer;

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    const QByteArray text(data, static_cast<qsizetype>(size));
    std::ignore = DXFCPXAnalyzer::fcpAnalysisWithXML(text);
    std::ignore = DXFCPXAnalyzer::fcpAssetItemsWithXML(text);
    std::ignore = DXFCPXAnalyzer::firstClipWithXML(text);
    return 0;
}
