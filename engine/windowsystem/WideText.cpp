// UTF-16 copies of engine texts.
#include "engine/windowsystem/WideText.h"

#include "engine/core/Text.h"

namespace velmara::windowsystem {

WideText::WideText(const String& text)
{
    local_[0] = 0;
    // A UTF-8 text never has more UTF-16 units than bytes.
    unsigned length = text.length();
    if (length >= 128) {
        heap_ = new char16_t[length + 1];
        heap_[0] = 0;
        utf8ToWide(heap_, length + 1, text.c_str());
    } else {
        utf8ToWide(local_, 128, text.c_str());
    }
}

WideText::~WideText()
{
    delete[] heap_;
}

} // namespace velmara::windowsystem
