// The engine's growable narrow text: paths, names, keys and run-time texts.
#pragma once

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
    char* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
};

} // namespace velmara
