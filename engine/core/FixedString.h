// Texts in an inline buffer of N bytes, for short bounded texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmara {

// Holds at most N - 1 characters and is always terminated. Assignments and
// replacements whose result would not fit leave the text unchanged; format
// truncates.
template <unsigned N>
class FixedString {
public:
    FixedString();
    FixedString(const char* text);

    void assign(const char* text);
    void format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void replace(unsigned position, unsigned count, const char* text);
    void replaceFill(unsigned position, unsigned count, char c, unsigned n);
    int findPlaceholder(unsigned* markerLength = nullptr) const;
    FixedString& arg(const char* text, unsigned width = 0, char fill = ' ');
    FixedString& argInt(int value);

    const char* c_str() const { return buffer_; }
    unsigned length() const { return length_; }
    bool empty() const { return length_ == 0; }
    static constexpr unsigned capacity() { return N; }

    bool operator==(const char* text) const;

private:
    bool owns(const char* text) const;
    // text itself, or a copy of it in scratch (N bytes) when it lies in this buffer.
    const char* outsideBuffer(const char* text, char* scratch) const;
    // Replaces count characters at position by insert characters that
    // write() puts in, or does nothing when the result would not fit.
    template <typename Write>
    void splice(unsigned position, unsigned count, size_t insert, Write write);

    char buffer_[N];
    uint32_t length_;
};

extern template class FixedString<16>;
extern template class FixedString<32>;
extern template class FixedString<64>;
extern template class FixedString<96>;
extern template class FixedString<512>;

} // namespace velmara
