// The engine's growable narrow text.
#include "engine/core/String.h"

#include "engine/core/Text.h"

#include <cstring>
#include <functional>

namespace velmara {

namespace {

// Every empty String reads as this one byte, so an empty text never needs a buffer.
const char s_emptyText[1] = {0};

// Longest text a String holds; results beyond it are refused so that no
// length or capacity sum can wrap the 32-bit fields.
constexpr size_t kMaxLength = 0x7FFFFFF0u;

// Null counts as the empty text.
size_t textLength(const char* text)
{
    return text ? std::strlen(text) : 0;
}

} // namespace

String::String() = default;

String::String(const char* text)
{
    assign(text);
}

String::String(const char* text, unsigned count)
{
    assign(text, count);
}

// Copies through assign with the stored length, so an empty source gives an empty String with no
// buffer.
String::String(const String& other)
{
    assign(other.c_str(), other.length_);
}

// Takes the buffer over. The source is left empty with a null buffer, which its destructor deletes
// as null.
String::String(String&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_), length_(other.length_)
{
    other.data_ = nullptr;
    other.capacity_ = 0;
    other.length_ = 0;
}

String::~String()
{
    delete[] data_;
    data_ = nullptr;
}

String& String::operator=(const String& other)
{
    // Assigning from itself, or from a String that points at the same buffer, leaves the text as
    // it is.
    if (this != &other && (data_ == nullptr || data_ != other.data_))
        assign(other.c_str(), other.length_);
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other) {
        // The old buffer is freed before the source's is taken over.
        delete[] data_;
        data_ = other.data_;
        capacity_ = other.capacity_;
        length_ = other.length_;
        other.data_ = nullptr;
        other.capacity_ = 0;
        other.length_ = 0;
    }
    return *this;
}

String& String::operator=(const char* text)
{
    assign(text);
    return *this;
}

bool String::owns(const char* text) const
{
    std::less<const char*> before;
    // std::less gives a total order even for pointers into unrelated arrays, where the built-in <
    // is unspecified. The range covers the whole capacity, not only the used length.
    return data_ != nullptr && text != nullptr && !before(text, data_) && before(text, data_ + capacity_);
}

unsigned String::roomFrom(const char* text) const
{
    // Used as the count for a copy, whose strnlen stops at the terminator first.
    return static_cast<unsigned>(data_ + capacity_ - text);
}

bool String::grow(size_t n, bool keep)
{
    if (n > kMaxLength)
        return false;
    // capacity_ counts the terminator, so n < capacity_ means n characters already fit; a request
    // for 0 never allocates.
    if (n == 0 || n < capacity_)
        return true;
    char* buffer = new char[n + 1];
    // With keep, the old text and its terminator move over; otherwise the new buffer starts empty.
    if (keep && data_ != nullptr)
        std::memcpy(buffer, data_, length_ + 1u);
    else
        buffer[0] = 0;
    delete[] data_;
    data_ = buffer;
    capacity_ = static_cast<uint32_t>(n + 1);
    return true;
}

void String::setLength(size_t n)
{
    length_ = static_cast<uint32_t>(n);
    // An empty String may have no buffer; any length above 0 implies one.
    if (data_ != nullptr)
        data_[n] = 0;
}

void String::assign(const char* text)
{
    // A String's own c_str assigned back is already in place.
    if (text != nullptr && text == data_)
        return;
    size_t t = textLength(text);
    if (t > kMaxLength)
        return;
    assign(text, static_cast<unsigned>(t));
}

void String::assign(const char* text, unsigned count)
{
    if (text == nullptr) {
        setLength(0);
        return;
    }
    // A source inside the buffer is moved forward and cut to the current length, without a
    // reallocation that would free it.
    if (owns(text)) {
        // A text inside the buffer already fits; memmove keeps the overlap intact.
        size_t offset = static_cast<size_t>(text - data_);
        size_t available = offset < length_ ? length_ - offset : 0;
        size_t n = count < available ? count : available;
        std::memmove(data_, text, n);
        setLength(n);
        return;
    }
    // Stops at the first 0 byte, so count is only an upper bound.
    size_t n = strnlen(text, count);
    // A text that is too long is refused, and the String keeps its old text.
    if (!grow(n, false))
        return;
    if (n > 0)
        std::memcpy(data_, text, n);
    setLength(n);
}

void String::append(const char* text)
{
    // Appending is a replace of zero characters at the end.
    replace(length_, 0, text);
}

void String::append(const String& other)
{
    replace(length_, 0, other.c_str());
}

void String::append(char c)
{
    // Appending 0 would put a terminator inside the recorded length.
    if (c == 0)
        return;
    const char text[2] = {c, 0};
    replace(length_, 0, text);
}

void String::reserve(unsigned n)
{
    grow(n, true);
}

void String::replace(unsigned position, unsigned count, const String& text)
{
    replace(position, count, text.c_str());
}

void String::replace(unsigned position, unsigned count, const char* text)
{
    if (owns(text)) {
        // The source would be moved or freed under our feet: work from a copy.
        String copy(text, roomFrom(text));
        replace(position, count, copy.c_str());
        return;
    }
    size_t t = textLength(text);
    // A null text has length 0, so the call only erases. For example, "hello" with replace(1, 2,
    // "XYZ") drops "el", shifts "lo" to index 4 and writes "hXYZlo", length 6.
    splice(position, count, t, [&](char* at) { std::memcpy(at, text, t); });
}

void String::replaceFill(unsigned position, unsigned count, char c, unsigned n)
{
    // A fill of 0 would cut the text short behind its recorded length.
    size_t fill = c == 0 ? 0 : n;
    splice(position, count, fill, [&](char* at) { std::memset(at, c, fill); });
}

template <typename Write>
void String::splice(unsigned position, unsigned count, size_t insert, Write write)
{
    size_t pos = position;
    size_t end = pos;
    // A position at or past the end becomes an append at length_; count is clamped to the
    // characters left.
    if (length_ == 0) {
        pos = end = 0;
    } else if (pos >= length_) {
        pos = end = length_;
    } else {
        end = count < length_ - pos ? pos + count : length_;
    }
    size_t newLength = length_ - (end - pos) + insert;
    // When nothing remains, the buffer is kept and only the length drops to 0.
    if (newLength == 0) {
        setLength(0);
        return;
    }
    size_t tail = length_ - end;
    // The old text is kept only when there is one; a failed grow leaves the String as it was.
    if (!grow(newLength, length_ != 0))
        return;
    // The tail moves before write runs, so it is never overwritten; memmove handles the overlap.
    if (tail > 0)
        std::memmove(data_ + pos + insert, data_ + end, tail);
    if (insert > 0)
        write(data_ + pos);
    setLength(newLength);
}

void String::erase(unsigned position, unsigned count)
{
    // Also covers an empty String, whose data_ may be null.
    if (position >= length_)
        return;
    unsigned end = count < length_ - position ? position + count : length_;
    std::memmove(data_ + position, data_ + end, length_ - end);
    setLength(length_ - (end - position));
}

void String::clear()
{
    setLength(0);
}

int String::find(const char* text, unsigned start) const
{
    if (text == nullptr || start >= length_)
        return -1;
    // Here start < length_, so data_ holds the text; strstr stops at the terminator.
    const char* found = std::strstr(data_ + start, text);
    return found ? static_cast<int>(found - data_) : -1;
}

int String::findPlaceholder(unsigned* markerLength) const
{
    return velmara::findPlaceholder(c_str(), length_, markerLength);
}

String& String::arg(const String& text, unsigned width, char fill)
{
    return arg(text.c_str(), width, fill);
}

String& String::arg(const char* text, unsigned width, char fill)
{
    // A text taken from this String is copied first, since the replaces below rewrite the buffer.
    if (owns(text)) {
        String copy(text, roomFrom(text));
        return arg(copy.c_str(), width, fill);
    }
    unsigned markerLength = 0;
    int marker = findPlaceholder(&markerLength);
    if (marker < 0)
        return *this;
    size_t t = textLength(text);
    size_t field = t < width ? width : t;
    // The padded size is checked before any change, so a result that is too long leaves the String
    // untouched.
    if (length_ - markerLength + field > kMaxLength)
        return *this;
    // For example, "a%2b%1" with arg("7", 3, '0') fills %1: replaceFill puts "00" in place of
    // "%1", then "7" goes behind it, giving "a%2b007".
    reserve(length_ - markerLength + width);
    unsigned pos = static_cast<unsigned>(marker);
    if (t < width) {
        replaceFill(pos, markerLength, fill, static_cast<unsigned>(width - t));
        replace(pos + static_cast<unsigned>(width - t), 0, text);
    } else {
        replace(pos, markerLength, text);
    }
    return *this;
}

String& String::argByte(uint8_t value)
{
    // 255 needs three digits plus the terminator.
    char digits[4];
    toDecimalText(value, digits);
    return arg(digits, 0, ' ');
}

const char* String::c_str() const
{
    // An empty String reads as the shared empty text even when it still has a buffer.
    return length_ == 0 ? s_emptyText : data_;
}

bool String::operator==(const char* text) const
{
    const char* mine = c_str();
    if (mine == text)
        return true;
    // Null equals only the empty String.
    if (text == nullptr)
        return length_ == 0;
    return std::strcmp(mine, text) == 0;
}

bool String::operator==(const String& other) const
{
    // Compares the stored bytes over the length; two empty Strings are equal, since comparing 0
    // bytes gives 0.
    return length_ == other.length_ && std::memcmp(c_str(), other.c_str(), length_) == 0;
}

bool String::operator<(const String& other) const
{
    // strcmp compares as unsigned char, so bytes above 0x7F sort after ASCII.
    return std::strcmp(c_str(), other.c_str()) < 0;
}

} // namespace velmara
