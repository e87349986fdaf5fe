// A UTF-16 copy of an engine text for the native calls: in a buffer of 128
// units, or of length + 1 units on the heap for longer texts.
#pragma once

#include "engine/core/String.h"

namespace velmara::windowsystem {

class WideText {
public:
    explicit WideText(const String& text);
    ~WideText();
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;

    const char16_t* c_str() const { return heap_ != nullptr ? heap_ : local_; }

private:
    char16_t local_[128];
    char16_t* heap_ = nullptr;
};

} // namespace velmara::windowsystem
