#include "platform/predicate/Predicate.h"

/// Whatever parses can be evaluated, and is written as a text that parses to the same again.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    const Result<Predicate> predicate = Predicate::parse(QString::fromUtf8(data, static_cast<qsizetype>(size)));
    if (!predicate)
        return 0;
    predicate->evaluate({{"name", "Harbour at dawn"}, {"rating", 3}, {"tags", QStringList{"sea", "wide"}}});
    const QString text = predicate->predicateFormat();
    if (const Result<Predicate> again = Predicate::parse(text); !again || again->predicateFormat() != text)
        qFatal("This does not read back: %s", qUtf8Printable(text));
    return 0;
}
