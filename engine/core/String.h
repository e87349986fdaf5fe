// The engine's growable narrow text: paths, names, keys and run-time texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmara {

// A heap text that owns its buffer. Every empty String reads as one shared
// empty text; the buffer grows to exactly the needed size and never shrinks.
class String {
public:
    String();
    String(const char* text);
    String(const char* text, unsigned count);
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);

    void assign(const char* text);
    void assign(const char* text, unsigned count);
    void append(const char* text);
    void append(const String& other);
    void append(char c);
    void reserve(unsigned n);
    void replace(unsigned position, unsigned count, const char* text);
    void replace(unsigned position, unsigned count, const String& text);
    void replaceFill(unsigned position, unsigned count, char c, unsigned n);
    void erase(unsigned position, unsigned count);
    void clear();

    // Position of text at or after start; -1 when start >= length or absent.
    int find(const char* text, unsigned start = 0) const;

    // Position of the marker with the lowest number (%1, %2 ...), -1 if none.
    int findPlaceholder(unsigned* markerLength = nullptr) const;
    // Fills the lowest marker with text, right-aligned in width with fill.
    String& arg(const char* text, unsigned width = 0, char fill = ' ');
    String& arg(const String& text, unsigned width = 0, char fill = ' ');
    String& argByte(uint8_t value);

    const char* c_str() const;
    unsigned length() const { return length_; }
    unsigned capacity() const { return capacity_; }
    bool empty() const { return length_ == 0; }
    char operator[](unsigned i) const { return c_str()[i]; }

    bool operator==(const char* text) const;
    bool operator==(const String& other) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator<(const String& other) const;

private:
    // True when text points into this String's buffer, so that an operation
    // which moves or frees the buffer must work from a copy of it.
    bool owns(const char* text) const;
    // Bytes of the buffer from text to its end, an upper bound for reading it.
    unsigned roomFrom(const char* text) const;
    // Room for n characters plus the terminator; false when n is too long.
    bool grow(size_t n, bool keep);
    void setLength(size_t n);
    // Replaces count characters at position by insert characters that write() puts in.
    template <typename Write>
    void splice(unsigned position, unsigned count, size_t insert, Write write);

    char* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
};

} // namespace velmara
