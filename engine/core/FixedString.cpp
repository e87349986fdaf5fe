// Texts in an inline buffer of N bytes.
#include "engine/core/FixedString.h"

#include "engine/core/Text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

namespace velmara {

template <unsigned N>
FixedString<N>::FixedString() : length_(0)
{
    buffer_[0] = 0;
}

template <unsigned N>
FixedString<N>::FixedString(const char* text) : FixedString()
{
    assign(text);
}

template <unsigned N>
bool FixedString<N>::owns(const char* text) const
{
    std::less<const char*> before;
    return text != nullptr && !before(text, buffer_) && before(text, buffer_ + N);
}

template <unsigned N>
const char* FixedString<N>::outsideBuffer(const char* text, char* scratch) const
{
    if (text == nullptr)
        return "";
    if (!owns(text))
        return text;
    // The tail move may run over a source inside the buffer, so take it out first.
    size_t n = strnlen(text, N - 1 - static_cast<size_t>(text - buffer_));
    std::memcpy(scratch, text, n);
    scratch[n] = 0;
    return scratch;
}

template <unsigned N>
void FixedString<N>::assign(const char* text)
{
    if (text == nullptr || text == buffer_)
        return;
    // A text that does not fit with its terminator is refused like an
    // over-long replacement, so the buffer is never overrun.
    size_t n = strnlen(text, N);
    if (n >= N)
        return;
    std::memmove(buffer_, text, n + 1);
    length_ = static_cast<uint32_t>(n);
}

template <unsigned N>
void FixedString<N>::format(const char* fmt, ...)
{
    // Formatted through a scratch buffer, so an argument may be this text itself.
    char scratch[N];
    int written = -1;
    if (fmt != nullptr) {
        va_list args;
        va_start(args, fmt);
        written = std::vsnprintf(scratch, N, fmt, args);
        va_end(args);
    }
    if (written < 0)
        scratch[0] = 0;
    scratch[N - 1] = 0;
    length_ = static_cast<uint32_t>(std::strlen(scratch));
    std::memcpy(buffer_, scratch, length_ + 1);
}

template <unsigned N>
template <typename Write>
void FixedString<N>::splice(unsigned position, unsigned count, size_t insert, Write write)
{
    if (position > length_)
        return;
    if (count > length_ - position)
        count = length_ - position;
    size_t newLength = length_ - count + insert;
    if (newLength >= N)
        return;
    size_t end = position + count;
    std::memmove(buffer_ + position + insert, buffer_ + end, length_ - end);
    write(buffer_ + position);
    length_ = static_cast<uint32_t>(newLength);
    buffer_[length_] = 0;
}

template <unsigned N>
void FixedString<N>::replace(unsigned position, unsigned count, const char* text)
{
    char scratch[N];
    text = outsideBuffer(text, scratch);
    size_t t = std::strlen(text);
    splice(position, count, t, [&](char* at) { std::memcpy(at, text, t); });
}

template <unsigned N>
void FixedString<N>::replaceFill(unsigned position, unsigned count, char c, unsigned n)
{
    // A fill of 0 would cut the text short behind its recorded length.
    size_t fill = c == 0 ? 0 : n;
    splice(position, count, fill, [&](char* at) { std::memset(at, c, fill); });
}

template <unsigned N>
int FixedString<N>::findPlaceholder(unsigned* markerLength) const
{
    return velmara::findPlaceholder(buffer_, length_, markerLength);
}

template <unsigned N>
FixedString<N>& FixedString<N>::arg(const char* text, unsigned width, char fill)
{
    char scratch[N];
    text = outsideBuffer(text, scratch);
    unsigned markerLength = 0;
    int marker = findPlaceholder(&markerLength);
    if (marker < 0)
        return *this;
    size_t t = std::strlen(text);
    size_t field = t < width ? width : t;
    // Padding and text go in together or not at all: padding alone would
    // leave the marker behind the fill, and the text alone would land in
    // the middle of the marker.
    if (length_ - markerLength + field >= N)
        return *this;
    unsigned pos = static_cast<unsigned>(marker);
    if (t < width) {
        replaceFill(pos, markerLength, fill, static_cast<unsigned>(width - t));
        replace(pos + static_cast<unsigned>(width - t), 0, text);
    } else {
        replace(pos, markerLength, text);
    }
    return *this;
}

template <unsigned N>
FixedString<N>& FixedString<N>::argInt(int value)
{
    char digits[16];
    intToText(digits, sizeof digits, value);
    return arg(digits, 0, ' ');
}

template <unsigned N>
bool FixedString<N>::operator==(const char* text) const
{
    return isSameText(buffer_, text ? text : "");
}

template class FixedString<16>;
template class FixedString<32>;
template class FixedString<64>;
template class FixedString<96>;
template class FixedString<512>;

} // namespace velmara
