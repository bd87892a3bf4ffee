/*
 * Holds the decoder of the process, at first one that refuses each clip, so callers need no null
 * check before any is installed.
 */
#include "service-links/red-clip/RedDecoder.h"

namespace red {
namespace {

class AbsentDecoder final : public Decoder {
public:
    int initialize(const QString&) override { return static_cast<int>(LoadStatus::NoDecoder); }
    void finalize() override {}
    std::variant<std::unique_ptr<OpenClip>, LoadStatus> open(const QString&) override { return LoadStatus::NoDecoder; }
};

std::unique_ptr<Decoder>& installed()
{
    static std::unique_ptr<Decoder> decoder = std::make_unique<AbsentDecoder>();
    return decoder;
}

} // namespace

Decoder& decoder()
{
    return *installed();
}

void installDecoder(std::unique_ptr<Decoder> decoder)
{
    // This destroys the previous decoder, so references from decoder() must not be kept across it.
    installed() = std::move(decoder);
}

} // namespace red
