// The console font file, uncompressed, as the build found it.
#pragma once

#include <cstddef>

namespace platform {

extern const unsigned char kBuiltinFontPsf[];
extern const std::size_t kBuiltinFontPsfSize;

}  // namespace platform
