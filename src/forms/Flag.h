// The program's stored booleans: 16-bit, true -1 and false 0.
#pragma once

#include <cstdint>

namespace forms {
using Flag = std::int16_t;
Flag const kTrue = -1;
Flag const kFalse = 0;
inline Flag ToFlag(bool on) { return on ? kTrue : kFalse; }
}  // namespace forms
