// The engine's own JPEG decoder (see JpegDecoder.h).
#include "engine/video/JpegDecoder.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmara::video {

namespace {

// Error codes; negative, the first one recorded wins.
enum : int32_t {
    kBadDhtCounts = -200,
    kBadDhtIndex = -201,
    kBadDhtMarker = -202,
    kBadDqtMarker = -203,
    kBadDqtTable = -204,
    kBadPrecision = -205,
    kBadHeight = -206,
    kBadWidth = -207,
    kTooManyComponents = -208,
    kBadSofLength = -209,
    kBadVariableMarker = -210,
    kBadDriLength = -211,
    kBadSosLength = -212,
    kBadSosCompId = -213,
    kNoArithmeticSupport = -215,
    kUnexpectedMarker = -216,
    kNotJpeg = -217,
    kUnsupportedMarker = -218,
    kBadDqtLength = -219,
    kTooManyBlocks = -221,
    kUndefinedQuantTable = -222,
    kUndefinedHuffTable = -223,
    kUnsupportedColourspace = -225,
    kUnsupportedSamplingFactors = -226,
    // decode also returns this code itself when a row cannot be loaded or the image cannot be
    // finished; begin_decoding and decode report their other failures as -1.
    kDecodeError = -227,
    kBadRestartMarker = -228,
    kAssertionError = -229,
    kBadSosSpectral = -230,
    kBadSosSuccessive = -231,
    kStreamRead = -232,
    kNotEnoughMemory = -233,
};

// Marker codes, the byte after 0xFF; the frame types without a name here (0xC6, 0xCA, 0xCE) and
// RST1 to RST6 appear as plain numbers in process_markers.
enum : int {
    M_SOF0 = 0xC0, M_SOF1 = 0xC1, M_SOF2 = 0xC2, M_SOF3 = 0xC3,
    M_DHT = 0xC4, M_SOF5 = 0xC5, M_SOF7 = 0xC7, M_JPG = 0xC8,
    M_SOF9 = 0xC9, M_SOF11 = 0xCB, M_DAC = 0xCC, M_SOF13 = 0xCD, M_SOF15 = 0xCF,
    M_RST0 = 0xD0, M_RST7 = 0xD7, M_SOI = 0xD8, M_EOI = 0xD9, M_SOS = 0xDA,
    M_DQT = 0xDB, M_DRI = 0xDD, M_TEM = 0x01,
};

// Natural (row-major) position of each zigzag index.
constexpr uint8_t kZag[64] = {
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// 16384 times the product of the row and column factors of the fast
// inverse DCT; folding them into the quantisation tables saves the
// multiplications on the way in.
constexpr uint16_t kAanScales[64] = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867, 4520,
    22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270,
    21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,
    19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315,
    16384, 22725, 21407, 19266, 16384, 12873, 8867, 4520,
    12873, 17855, 16819, 15137, 12873, 10114, 6967, 3552,
    8867, 12299, 11585, 10426, 8867, 6967, 4799, 2446,
    4520, 6270, 5906, 5315, 4520, 3552, 2446, 1247,
};

// A component that no scan ever coded has only zero coefficients; any
// table gives the same flat block for it.
constexpr int16_t kZeroQuant[64] = {};

// Keeps the low 16 bits of a result, so the scalar transform wraps the way the 16-bit SSE2 adds
// and subtractions do.
inline int16_t wrap16(int32_t v)
{
    return static_cast<int16_t>(v);
}

// Fixed-point multipliers with 14 fraction bits, the scale that mulFix divides by.
constexpr int16_t kFix1_414 = 23170;   // 1.414213562
constexpr int16_t kFix1_848 = 30273;   // 1.847759065
constexpr int16_t kFixM0_765 = -12540; // -0.765366865

#if !defined(__SSE2__)

// Upper half of the 16 x 16-bit product of (x << 2) and c: x * c / 16384.
// The operand is widened first so that the shift itself cannot wrap; the
// product of two 16-bit values fits 32 bits, and shifting it by 14 rounds
// down just as shifting four times it by 16 does.
inline int16_t mulFix(int16_t x, int16_t c)
{
    // Example: x = 100 and c = kFix1_414 give 2317000 >> 14 = 141.
    return wrap16((int32_t(x) * c) >> 14);
}

// One 8-point pass of the fast inverse DCT over inputs already multiplied
// by their scale factors, for each of the eight columns of a block (lane c
// takes in[k * 8 + c]); the result is 2 * sqrt(2) times the true one. The
// odd part's rotation by pi/8 needs only cos and sin terms, the other two
// multipliers being their sum and difference.
inline void idctLanes(const int16_t* __restrict in, int16_t* __restrict out)
{
    for (int c = 0; c < 8; ++c) {
        // Even part from rows 0, 2, 4 and 6 of the column: the sum and difference of rows 0 and 4,
        // and of rows 2 and 6 with that difference scaled by kFix1_414.
        const int16_t tmp10 = wrap16(in[c] + in[32 + c]);
        const int16_t tmp11 = wrap16(in[c] - in[32 + c]);
        const int16_t tmp13 = wrap16(in[16 + c] + in[48 + c]);
        const int16_t tmp12 = wrap16(mulFix(wrap16(in[16 + c] - in[48 + c]), kFix1_414) - tmp13);
        const int16_t e0 = wrap16(tmp10 + tmp13);
        const int16_t e3 = wrap16(tmp10 - tmp13);
        const int16_t e1 = wrap16(tmp11 + tmp12);
        const int16_t e2 = wrap16(tmp11 - tmp12);

        // Odd part from rows 1, 3, 5 and 7; o6, o5 and o4 are each derived from the value before
        // them, starting at o7.
        const int16_t z13 = wrap16(in[40 + c] + in[24 + c]);
        const int16_t z10 = wrap16(in[40 + c] - in[24 + c]);
        const int16_t z11 = wrap16(in[8 + c] + in[56 + c]);
        const int16_t z12 = wrap16(in[8 + c] - in[56 + c]);
        const int16_t o7 = wrap16(z11 + z13);
        const int16_t o11 = mulFix(wrap16(z11 - z13), kFix1_414);
        const int16_t o10 = wrap16(mulFix(z12, kFixM0_765) - mulFix(z10, kFix1_848));
        const int16_t o12 = wrap16(mulFix(z12, kFix1_848) + mulFix(z10, kFixM0_765));
        const int16_t o6 = wrap16(o12 - o7);
        const int16_t o5 = wrap16(o11 - o6);
        const int16_t o4 = wrap16(o10 + o5);

        // The outputs pair e0 with o7 for rows 0 and 7, e1 with o6 for rows 1 and 6, e2 with o5
        // for rows 2 and 5, and e3 with o4 for rows 4 and 3.
        out[c] = wrap16(e0 + o7);
        out[56 + c] = wrap16(e0 - o7);
        out[8 + c] = wrap16(e1 + o6);
        out[48 + c] = wrap16(e1 - o6);
        out[16 + c] = wrap16(e2 + o5);
        out[40 + c] = wrap16(e2 - o5);
        out[32 + c] = wrap16(e3 + o4);
        out[24 + c] = wrap16(e3 - o4);
    }
}

#endif

inline uint8_t clampByte(int32_t v)
{
    // Saturates to 0..255: -3 gives 0 and 300 gives 255.
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

#if defined(__SSE2__)

// The same passes over SSE2 registers of eight 16-bit lanes: the adds and
// subtractions wrap like wrap16, and mulFix is the product's bits 14 to 29
// put together from its high and low halves.
inline __m128i mulFixLanes(__m128i x, __m128i c)
{
    const __m128i high = _mm_mulhi_epi16(x, c);
    const __m128i low = _mm_mullo_epi16(x, c);
    // The high product shifted up two puts product bits 16 to 29 in lane bits 2 to 15, and the low
    // product's top two bits, 14 and 15, fill lane bits 0 and 1.
    return _mm_or_si128(_mm_slli_epi16(high, 2), _mm_srli_epi16(low, 14));
}

// v[k] holds in[k * 8 + c] in lane c, as idctLanes reads it; out likewise.
inline void idctPass(const __m128i* v, __m128i* out)
{
    const __m128i f1414 = _mm_set1_epi16(kFix1_414);
    const __m128i f1848 = _mm_set1_epi16(kFix1_848);
    const __m128i fm0765 = _mm_set1_epi16(kFixM0_765);

    // The same steps as idctLanes, each register holding one input row for all eight columns.
    const __m128i tmp10 = _mm_add_epi16(v[0], v[4]);
    const __m128i tmp11 = _mm_sub_epi16(v[0], v[4]);
    const __m128i tmp13 = _mm_add_epi16(v[2], v[6]);
    const __m128i tmp12 = _mm_sub_epi16(mulFixLanes(_mm_sub_epi16(v[2], v[6]), f1414), tmp13);
    const __m128i e0 = _mm_add_epi16(tmp10, tmp13);
    const __m128i e3 = _mm_sub_epi16(tmp10, tmp13);
    const __m128i e1 = _mm_add_epi16(tmp11, tmp12);
    const __m128i e2 = _mm_sub_epi16(tmp11, tmp12);

    const __m128i z13 = _mm_add_epi16(v[5], v[3]);
    const __m128i z10 = _mm_sub_epi16(v[5], v[3]);
    const __m128i z11 = _mm_add_epi16(v[1], v[7]);
    const __m128i z12 = _mm_sub_epi16(v[1], v[7]);
    const __m128i o7 = _mm_add_epi16(z11, z13);
    const __m128i o11 = mulFixLanes(_mm_sub_epi16(z11, z13), f1414);
    const __m128i o10 = _mm_sub_epi16(mulFixLanes(z12, fm0765), mulFixLanes(z10, f1848));
    const __m128i o12 = _mm_add_epi16(mulFixLanes(z12, f1848), mulFixLanes(z10, fm0765));
    const __m128i o6 = _mm_sub_epi16(o12, o7);
    const __m128i o5 = _mm_sub_epi16(o11, o6);
    const __m128i o4 = _mm_add_epi16(o10, o5);

    out[0] = _mm_add_epi16(e0, o7);
    out[7] = _mm_sub_epi16(e0, o7);
    out[1] = _mm_add_epi16(e1, o6);
    out[6] = _mm_sub_epi16(e1, o6);
    out[2] = _mm_add_epi16(e2, o5);
    out[5] = _mm_sub_epi16(e2, o5);
    out[4] = _mm_add_epi16(e3, o4);
    out[3] = _mm_sub_epi16(e3, o4);
}

// Rows to columns of an 8 x 8 block of 16-bit values.
inline void transposeLanes(const __m128i* in, __m128i* out)
{
    // Three rounds of interleaving, of 16-bit, then 32-bit, then 64-bit units, move element (r, c)
    // to (c, r).
    const __m128i a0 = _mm_unpacklo_epi16(in[0], in[1]);
    const __m128i a1 = _mm_unpackhi_epi16(in[0], in[1]);
    const __m128i a2 = _mm_unpacklo_epi16(in[2], in[3]);
    const __m128i a3 = _mm_unpackhi_epi16(in[2], in[3]);
    const __m128i a4 = _mm_unpacklo_epi16(in[4], in[5]);
    const __m128i a5 = _mm_unpackhi_epi16(in[4], in[5]);
    const __m128i a6 = _mm_unpacklo_epi16(in[6], in[7]);
    const __m128i a7 = _mm_unpackhi_epi16(in[6], in[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    out[0] = _mm_unpacklo_epi64(b0, b4);
    out[1] = _mm_unpackhi_epi64(b0, b4);
    out[2] = _mm_unpacklo_epi64(b1, b5);
    out[3] = _mm_unpackhi_epi64(b1, b5);
    out[4] = _mm_unpacklo_epi64(b2, b6);
    out[5] = _mm_unpackhi_epi64(b2, b6);
    out[6] = _mm_unpacklo_epi64(b3, b7);
    out[7] = _mm_unpackhi_epi64(b3, b7);
}

#endif

} // namespace

jpeg_decoder::jpeg_decoder(jpeg_decoder_stream* stream)
{
    // Conversion tables indexed by a chroma byte, centred by subtracting 128, so k runs from -128
    // to 127.
    for (int i = 0; i < 256; ++i) {
        const int32_t k = i - 128;
        // Red and blue offsets are rounded to nearest by adding half of 65536 before the shift; i
        // = 128 gives k = 0, and both entries are 0.
        m_crr[i] = (91882 * k + 32768) >> 16;
        m_cbb[i] = (116130 * k + 32768) >> 16;
        // The green terms stay unshifted products with the rounding half folded into m_cbg, so
        // convertMcus adds one Cr and one Cb entry and shifts by 16 once.
        m_crg[i] = -46802 * k;
        m_cbg[i] = -22554 * k + 32768;
    }

    m_stream = stream;
    // The stream is attached only when present; prep_in_buffer records a read failure for a null
    // stream.
    if (m_stream)
        m_stream->attach();
    // Fills the input buffer before the marker search below reads from it.
    prep_in_buffer();

    // The constructor reads only as far as the frame header. Any failure keeps the first error
    // code and releases the stream and memory, so begin_decoding then returns -1.
    if (!locate_sof_marker() || failed())
        stop_decoding(m_error_code);
}

jpeg_decoder::~jpeg_decoder()
{
    free_all_blocks();
}

bool jpeg_decoder::fail(int32_t code)
{
    // The first code stays; the constant false lets callers write return fail(code).
    if (m_error_code == 0)
        m_error_code = code;
    return false;
}

void jpeg_decoder::stop_decoding(int32_t code)
{
    fail(code);
    // Callers that already recorded a failure pass m_error_code, which changes nothing; everything
    // is released either way.
    free_all_blocks();
}

void jpeg_decoder::free_all_blocks()
{
    // Detaching once and clearing the pointer lets this run again, from the destructor after a
    // caller's own call, without a second detach.
    if (m_stream) {
        m_stream->detach();
        m_stream = nullptr;
    }
    for (void*& block : m_blocks) {
        std::free(block);
        block = nullptr;
    }
    // Every pointer into the freed blocks is cleared as well; m_ready_flag drops so decode returns
    // -1 from now on, and m_released makes begin_decoding refuse.
    for (int i = 0; i < 4; ++i)
        m_quant[i] = nullptr;
    m_fast_tables = nullptr;
    for (HuffDecoder& h : m_huff)
        h.fast = nullptr;
    for (int i = 0; i < kMaxComponents; ++i) {
        m_dc_coeffs[i] = nullptr;
        m_ac_coeffs[i] = nullptr;
    }
    m_coef_row = nullptr;
    m_sample_row = nullptr;
    m_scan_line[0] = m_scan_line[1] = nullptr;
    m_ready_flag = false;
    m_released = true;
}

void* jpeg_decoder::alloc(uint32_t size)
{
    // Takes the first free slot of m_blocks; each slot keeps the unaligned pointer that
    // free_all_blocks passes to free.
    for (void*& block : m_blocks) {
        if (block)
            continue;
        // Zero-filled, with 8 spare bytes so that rounding the start up to an 8-byte boundary
        // stays inside the block.
        block = std::calloc(1, size_t(size) + 8);
        if (!block) {
            fail(kNotEnoughMemory);
            return nullptr;
        }
        // Example: a block at address 0x1003 is handed out as 0x1008, 5 bytes in.
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) + 7) & ~uintptr_t(7));
    }
    // No slot is left, so the allocation fails with kTooManyBlocks.
    fail(kTooManyBlocks);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Byte and bit source.

void jpeg_decoder::prep_in_buffer()
{
    // Called only when the buffer is used up, so reading restarts at its start.
    m_in_buf_ofs = 0;
    m_in_buf_left = 0;
    // Reads until the buffer is full or the stream reports its end.
    while (!m_eof_flag && m_in_buf_left < kInBufSize) {
        if (!m_stream) {
            fail(kStreamRead);
            m_eof_flag = true;
            break;
        }
        const int32_t room = kInBufSize - m_in_buf_left;
        bool end = false;
        const int32_t got = m_stream->read(m_in_buf + m_in_buf_left, room, &end);
        // A negative count, or more than was asked, is treated as a read failure and ends the
        // input.
        if (got < 0 || got > room) {
            fail(kStreamRead);
            m_eof_flag = true;
            break;
        }
        m_in_buf_left += got;
        // A stream that delivers nothing without saying so would otherwise
        // be asked for ever.
        if (end || got == 0)
            m_eof_flag = true;
    }
    // The end pattern: once the data is used up every further byte reads as
    // an end-of-image marker, so decoding a truncated file comes to an end.
    for (int i = 0; i < kInBufPad; i += 2) {
        m_in_buf[m_in_buf_left + i] = 0xFF;
        m_in_buf[m_in_buf_left + i + 1] = 0xD9;
    }
    // The pattern counts as input only once the stream has ended; each later refill then writes it
    // again at the buffer's start, so FF D9 pairs keep coming.
    if (m_eof_flag)
        m_in_buf_left += kInBufPad;
}

int jpeg_decoder::get_char()
{
    // Put-back bytes come first, the last one stored being returned first.
    if (m_stuffed_count > 0)
        return m_stuffed[--m_stuffed_count];
    // An empty buffer is refilled; after the end the refill supplies more end-marker bytes.
    if (m_in_buf_left == 0)
        prep_in_buffer();
    --m_in_buf_left;
    return m_in_buf[m_in_buf_ofs++];
}

void jpeg_decoder::stuff_char(uint8_t c)
{
    // A full put-back store drops the byte.
    if (m_stuffed_count < int32_t(sizeof(m_stuffed)))
        m_stuffed[m_stuffed_count++] = c;
}

uint32_t jpeg_decoder::read_u16()
{
    // Two statements fix the order of the reads, high byte first; both calls in one expression
    // would leave the order unspecified.
    const uint32_t high = uint32_t(get_char());
    return (high << 8) | uint32_t(get_char());
}

// A byte of entropy-coded data. A marker is left in place for the marker
// reader; until then the bit reader sees 1-bits.
int jpeg_decoder::get_octet()
{
    const int c = get_char();
    if (c != 0xFF)
        return c;
    // FF 00 stands for a data byte 0xFF.
    const int next = get_char();
    if (next == 0)
        return 0xFF;
    // The marker is put back in reverse, so get_char returns FF and then its code; each later call
    // meets the same marker and puts it back again, so the bit reader gets 0xFF bytes without ever
    // passing it.
    stuff_char(uint8_t(next));
    stuff_char(0xFF);
    return 0xFF;
}

// Tops the 64-bit buffer up to at least 57 bits. Plain bytes and stuffed FF 00
// pairs come straight from the input buffer; anything else (a marker, the
// buffer's end, bytes put back) goes through get_octet.
void jpeg_decoder::fill_bits()
{
    // Most of the time the next bytes hold no FF: take them in one run.
    if (m_stuffed_count == 0 && m_in_buf_left >= 8) {
        // The bit buffer is left-aligned: the next unread bit is bit 63, and a new byte goes just
        // below the held bits, at shift 56 - m_bits_left; with 3 bits held it lands in bits 60 to
        // 53.
        const uint8_t* p = m_in_buf + m_in_buf_ofs;
        int n = 0;
        // At most eight bytes are taken here, which the check of m_in_buf_left above keeps inside
        // the data; the run stops before any FF.
        while (m_bits_left <= 56 && p[n] != 0xFF) {
            m_bit_buf |= uint64_t(p[n]) << (56 - m_bits_left);
            m_bits_left += 8;
            ++n;
        }
        m_in_buf_ofs += n;
        m_in_buf_left -= n;
    }
    while (m_bits_left <= 56) {
        int c;
        // A plain byte is read in place while at least two bytes remain, so the next test can look
        // at the byte after an FF.
        if (m_stuffed_count == 0 && m_in_buf_left >= 2 && m_in_buf[m_in_buf_ofs] != 0xFF) {
            c = m_in_buf[m_in_buf_ofs++];
            --m_in_buf_left;
        } else if (m_stuffed_count == 0 && m_in_buf_left >= 2 && m_in_buf[m_in_buf_ofs + 1] == 0) {
            c = 0xFF;
            m_in_buf_ofs += 2;
            m_in_buf_left -= 2;
        } else {
            // A marker, a put-back byte or a nearly empty buffer goes the slow way through
            // get_octet.
            c = get_octet();
        }
        m_bit_buf |= uint64_t(c) << (56 - m_bits_left);
        m_bits_left += 8;
    }
}

inline uint32_t jpeg_decoder::get_bits(int count)
{
    // A count of 0 must not reach the shift by 64 - count below, which would be a shift by 64.
    if (count <= 0)
        return 0;
    if (m_bits_left < count)
        fill_bits();
    while (m_bits_left < count) {
        m_bit_buf |= uint64_t(get_octet()) << (56 - m_bits_left);
        m_bits_left += 8;
    }
    // The top count bits of the buffer: with 1011 at the top, get_bits(3) returns 5.
    const uint32_t value = uint32_t(m_bit_buf >> (64 - count));
    consume_bits(count);
    return value;
}

void jpeg_decoder::consume_bits(int count)
{
    m_bit_buf <<= count;
    m_bits_left -= count;
}

// Bit patterns that no code of the table starts with decode as symbol 0
// (a zero difference, or the end of the block), so that the 1-bits after
// the end of a truncated scan leave the remaining blocks flat.
inline int jpeg_decoder::huff_decode(const HuffDecoder& h)
{
    if (m_bits_left < 16)
        fill_bits();
    // Indexed by the next kFastBits bits; the entry holds the symbol in bits 0 to 7 and the code
    // length in bits 8 to 11, as make_fast_table builds it.
    const int32_t entry = h.fast[m_bit_buf >> (64 - kFastBits)];
    const int length = (entry >> 8) & 15;
    // A zero length means the code needs more bits than the fast table reaches, so the tree is
    // walked instead.
    if (length) {
        consume_bits(length);
        return entry & 255;
    }
    return huff_decode_tree(h);
}

// The code at the front of the bit buffer (at least 16 bits there) through
// the byte look-up and the tree.
int jpeg_decoder::huff_decode_tree(const HuffDecoder& h)
{
    // The first byte either is a whole code of up to 8 bits (code_size set) or names the tree node
    // for the rest of a longer code.
    const uint32_t first = uint32_t(m_bit_buf >> 56);
    const int size = h.code_size[first];
    if (size) {
        consume_bits(size);
        return h.look_up[first];
    }
    int node = h.look_up[first];
    // Tree nodes are numbered from 1 with two entries each; a negative entry is a leaf holding
    // ~symbol, a positive one the next node.
    consume_bits(8);
    // At most eight more bits are read, for codes of up to 16 bits.
    for (int depth = 0; depth < 8 && node > 0; ++depth) {
        const int entry = h.tree[(node - 1) * 2 + int(get_bits(1))];
        if (entry < 0)
            return ~entry;
        node = entry;
    }
    // A walk that meets an empty entry or runs past 16 bits yields symbol 0, as does a first byte
    // with neither a code nor a node.
    return 0;
}

int32_t jpeg_decoder::extend(uint32_t value, int size)
{
    if (size == 0)
        return 0;
    // Example: size 3 maps values 0 to 3 onto -7 to -4 and keeps 4 to 7; value 2 gives 2 - 8 + 1 =
    // -5.
    if (value < (1u << (size - 1)))
        return int32_t(value) - (1 << size) + 1;
    return int32_t(value);
}

// ---------------------------------------------------------------------------
// Markers and headers.

bool jpeg_decoder::locate_soi_marker()
{
    // Looks for FF D8 within the first 513 bytes: the two read here and 511 more.
    int last = get_char();
    int current = get_char();
    bool found = last == 0xFF && current == M_SOI;
    for (int i = 0; i < 511 && !found; ++i) {
        last = current;
        current = get_char();
        found = last == 0xFF && current == M_SOI;
    }
    if (!found)
        return fail(kNotJpeg);
    // The byte after must be FF, the start of the next marker; it is put back for next_marker.
    const int next = get_char();
    if (next != 0xFF)
        return fail(kNotJpeg);
    stuff_char(0xFF);
    // A read failure during the search shows here.
    return !failed();
}

int jpeg_decoder::next_marker()
{
    // Skips any bytes up to an FF and any run of FF fill bytes; FF 00 is stuffed data, so the
    // search goes on. Past the input's end the pad supplies FF D9, so the loop always ends.
    for (;;) {
        int c;
        do {
            c = get_char();
        } while (c != 0xFF);
        do {
            c = get_char();
        } while (c == 0xFF);
        if (c != 0)
            return c;
    }
}

bool jpeg_decoder::process_markers(int& marker)
{
    for (;;) {
        const int c = next_marker();
        if (failed())
            return false;
        // Table segments are read in place and the loop goes on; frame headers, SOI, EOI and SOS
        // are handed back to the caller.
        switch (c) {
        case M_SOF0: case M_SOF1: case M_SOF2: case M_SOF3:
        case M_SOF5: case 0xC6: case M_SOF7:
        case M_SOF9: case 0xCA: case M_SOF11:
        case M_SOF13: case 0xCE: case M_SOF15:
        case M_SOI: case M_EOI: case M_SOS:
            marker = c;
            return true;
        case M_DHT:
            if (!read_dht_marker())
                return false;
            break;
        case M_DQT:
            if (!read_dqt_marker())
                return false;
            break;
        case M_DRI:
            if (!read_dri_marker())
                return false;
            break;
        case M_DAC:
            return fail(kNoArithmeticSupport);
        case M_TEM: case M_JPG:
        case M_RST0: case 0xD1: case 0xD2: case 0xD3:
        case 0xD4: case 0xD5: case 0xD6: case M_RST7:
            return fail(kUnexpectedMarker);
        // Any other marker, such as application data, is skipped by its length.
        default:
            if (!skip_variable_marker())
                return false;
            break;
        }
        if (failed())
            return false;
    }
}

bool jpeg_decoder::read_dht_marker()
{
    // The length counts its own two bytes.
    uint32_t left = read_u16();
    if (left < 2)
        return fail(kBadDhtMarker);
    left -= 2;
    while (left) {
        // Bits 0 to 3 are the table id, bit 4 the class, 0 for DC and 1 for AC.
        const int index = get_char();
        uint8_t num[17] = {};
        uint32_t count = 0;
        for (int i = 1; i <= 16; ++i) {
            num[i] = uint8_t(get_char());
            count += num[i];
        }
        // More than 255 codes cannot be stored in val.
        if (count > 255)
            return fail(kBadDhtCounts);
        uint8_t val[256] = {};
        for (uint32_t i = 0; i < count; ++i)
            val[i] = uint8_t(get_char());
        // Checked after the table's bytes are read: 17 bytes of index and counts plus one byte per
        // code.
        if (left < 17 + count)
            return fail(kBadDhtMarker);
        // The AC class adds 4: DC id 1 is slot 1 and AC id 1 slot 5; a slot of 8 or more is
        // refused.
        const int table = (index & 15) + 4 * ((index >> 4) & 1);
        if (table >= 8)
            return fail(kBadDhtIndex);
        // A later table in the same slot replaces the earlier one; make_huff_table reads these
        // copies.
        std::memcpy(m_huff_num[table], num, sizeof(num));
        std::memcpy(m_huff_val[table], val, sizeof(val));
        m_huff_defined[table] = true;
        left -= 17 + count;
    }
    return !failed();
}

bool jpeg_decoder::read_dqt_marker()
{
    uint32_t left = read_u16();
    if (left < 2)
        return fail(kBadDqtMarker);
    left -= 2;
    while (left) {
        const int n = get_char();
        // A nonzero precision nibble means 16-bit entries: 1 + 128 bytes instead of 1 + 64.
        const bool wide = (n >> 4) != 0;
        const int index = n & 15;
        if (index > 3)
            return fail(kBadDqtTable);
        const uint32_t need = wide ? 129 : 65;
        if (left < need)
            return fail(kBadDqtLength);
        // Storage is allocated on first use and kept for a redefinition.
        if (!m_quant[index]) {
            m_quant[index] = static_cast<int16_t*>(alloc(64 * sizeof(int16_t)));
            if (!m_quant[index])
                return false;
        }
        for (int i = 0; i < 64; ++i) {
            const uint32_t q = wide ? read_u16() : uint32_t(get_char());
            const int pos = kZag[i];
            // Each value goes to its natural position, times its scale factor over 4096 and
            // rounded, which leaves two fraction bits: q = 16 at position 0 gives (16 * 16384 +
            // 2048) >> 12 = 64.
            m_quant[index][pos] = wrap16(int32_t((q * kAanScales[pos] + 2048) >> 12));
        }
        left -= need;
    }
    return !failed();
}

bool jpeg_decoder::read_dri_marker()
{
    // The segment length must be 4: two length bytes and two interval bytes.
    if (read_u16() != 4)
        return fail(kBadDriLength);
    // Zero turns restarts off; decode_mcu_row and decode_scan_progressive test it before each MCU
    // or block.
    m_restart_interval = int32_t(read_u16());
    return !failed();
}

bool jpeg_decoder::skip_variable_marker()
{
    uint32_t length = read_u16();
    if (length < 2)
        return fail(kBadVariableMarker);
    // The length includes its own two bytes.
    for (length -= 2; length > 0; --length)
        get_char();
    return !failed();
}

bool jpeg_decoder::read_sof_marker()
{
    const uint32_t length = read_u16();
    // Only 8-bit samples are accepted.
    if (get_char() != 8)
        return fail(kBadPrecision);
    m_image_y_size = int32_t(read_u16());
    if (m_image_y_size < 1 || m_image_y_size > kMaxDimension)
        return fail(kBadHeight);
    m_image_x_size = int32_t(read_u16());
    if (m_image_x_size < 1 || m_image_x_size > kMaxDimension)
        return fail(kBadWidth);
    const int count = get_char();
    // A count of 0 passes here, with a length of 8, and is refused later by init_frame.
    if (count > kMaxComponents)
        return fail(kTooManyComponents);
    // Eight bytes of fixed fields plus three per component.
    if (length != uint32_t(8 + 3 * count))
        return fail(kBadSofLength);
    m_comps_in_frame = count;
    for (int i = 0; i < count; ++i) {
        m_comp_ident[i] = uint8_t(get_char());
        const int sampling = get_char();
        // High nibble the horizontal, low nibble the vertical sampling factor.
        m_comp_h_samp[i] = uint8_t(sampling >> 4);
        m_comp_v_samp[i] = uint8_t(sampling & 15);
        const int quant = get_char();
        // There are only four quantisation tables to name.
        if (quant > 3)
            return fail(kBadDqtTable);
        m_comp_quant[i] = uint8_t(quant);
    }
    return !failed();
}

bool jpeg_decoder::locate_sof_marker()
{
    if (!locate_soi_marker())
        return false;
    int marker = 0;
    if (!process_markers(marker))
        return false;
    // The first marker after the tables must be a frame header: SOF0 and SOF1 are sequential
    // Huffman frames, SOF2 progressive; SOF9 is arithmetic coded and every other marker is
    // unsupported.
    switch (marker) {
    case M_SOF2:
        m_progressive_flag = true;
        return read_sof_marker();
    case M_SOF0:
    case M_SOF1:
        return read_sof_marker();
    case M_SOF9:
        return fail(kNoArithmeticSupport);
    default:
        return fail(kUnsupportedMarker);
    }
}

bool jpeg_decoder::read_sos_marker()
{
    const uint32_t length = read_u16();
    const int n = get_char();
    // The length is six fixed bytes plus two per component.
    if (n < 1 || n > kMaxComponents || length != uint32_t(6 + 2 * n))
        return fail(kBadSosLength);
    m_comps_in_scan = n;
    for (int i = 0; i < n; ++i) {
        const int ident = get_char();
        const int tables = get_char();
        // Scan components name frame components by identifier; m_comp_list gets the frame index.
        int ci = 0;
        while (ci < m_comps_in_frame && m_comp_ident[ci] != ident)
            ++ci;
        if (ci >= m_comps_in_frame)
            return fail(kBadSosCompId);
        // Four tables of each class exist; a larger selector names none.
        const int dc = tables >> 4;
        const int ac = tables & 15;
        if (dc > 3 || ac > 3)
            return fail(kBadDhtIndex);
        m_comp_list[i] = ci;
        m_comp_dc_tab[ci] = uint8_t(dc);
        // AC tables live in slots 4 to 7 of m_huff, as read_dht_marker stores them.
        m_comp_ac_tab[ci] = uint8_t(ac + 4);
    }
    m_spectral_start = get_char();
    m_spectral_end = get_char();
    const int successive = get_char();
    m_successive_high = successive >> 4;
    m_successive_low = successive & 15;
    // Sequential scans always cover all 64 coefficients, whatever the header says.
    if (!m_progressive_flag) {
        m_spectral_start = 0;
        m_spectral_end = 63;
    }
    return !failed();
}

bool jpeg_decoder::locate_sos_marker(bool& found)
{
    found = false;
    int marker = 0;
    if (!process_markers(marker))
        return false;
    // EOI ends the scans: found stays false and the call succeeds.
    if (marker == M_EOI)
        return true;
    if (marker != M_SOS)
        return fail(kUnexpectedMarker);
    found = true;
    return read_sos_marker();
}

bool jpeg_decoder::make_huff_table(int index, HuffDecoder& h)
{
    if (!m_fast_tables) {
        // One allocation holds the fast tables of all eight slots: 8 << kFastBits entries of 4
        // bytes each.
        m_fast_tables = static_cast<int32_t*>(alloc(8u << kFastBits << 2));
        if (!m_fast_tables)
            return false;
    }
    // Clearing the decoder empties look_up, code_size and tree before the table is built.
    std::memset(&h, 0, sizeof(h));
    h.fast = m_fast_tables + (size_t(index) << kFastBits);
    const uint8_t* num = m_huff_num[index];
    const uint8_t* val = m_huff_val[index];
    int next_node = 1;
    uint32_t code = 0;
    int k = 0;
    // Canonical codes: the codes of one length are consecutive, and the next length starts at
    // twice the following value. With one code of length 1 and two of length 2 the codes are 0, 10
    // and 11.
    for (int len = 1; len <= 16; ++len, code <<= 1) {
        for (int i = 0; i < num[len]; ++i, ++code) {
            const uint8_t symbol = val[k++];
            // Counts that promise more codes than the length allows: the
            // surplus symbols get none.
            if (code >= (1u << len)) {
                make_fast_table(index, h);
                return true;
            }
            // A code of up to 8 bits fills every byte entry that starts with it: code 101 of
            // length 3 fills entries 160 to 191.
            if (len <= 8) {
                const uint32_t first = code << (8 - len);
                for (uint32_t j = 0; j < (1u << (8 - len)); ++j) {
                    h.look_up[first + j] = symbol;
                    h.code_size[first + j] = uint8_t(len);
                }
                continue;
            }
            // A longer code's first 8 bits name its tree root; a prefix already taken by a short
            // code is skipped.
            const uint32_t prefix = code >> (len - 8);
            if (h.code_size[prefix])
                continue;
            int node = h.look_up[prefix];
            if (node == 0) {
                // Node numbers stay at or below 255; a code that would need more is dropped.
                if (next_node > 255)
                    continue;
                node = next_node++;
                h.look_up[prefix] = int16_t(node);
            }
            bool placed = true;
            // Walks the bits between the first 8 and the last, creating nodes where needed; a leaf
            // met on the way, or no node left, stops the walk and drops the code.
            for (int bit = len - 9; bit > 0 && placed; --bit) {
                int16_t& entry = h.tree[(node - 1) * 2 + int((code >> bit) & 1)];
                if (entry == 0 && next_node <= 255)
                    entry = int16_t(next_node++);
                placed = entry > 0;
                node = entry;
            }
            if (!placed)
                continue;
            // The last bit selects the leaf slot, stored as ~symbol so that it is negative; a slot
            // already in use is left as it is.
            int16_t& leaf = h.tree[(node - 1) * 2 + int(code & 1)];
            if (leaf == 0)
                leaf = int16_t(~int(symbol));
        }
    }
    make_fast_table(index, h);
    return true;
}

// Each entry from the byte look-up and the tree walked over the entry's
// bits, exactly as huff_decode_tree would read them; a walk that needs more
// bits leaves the entry 0. DC tables (0-3) take their symbol as the count
// of value bits, AC tables its low four bits.
void jpeg_decoder::make_fast_table(int index, HuffDecoder& h)
{
    for (uint32_t bits = 0; bits < (1u << kFastBits); ++bits) {
        // The first 8 of the index bits select the byte entry, as in huff_decode_tree.
        const uint32_t first = bits >> (kFastBits - 8);
        int symbol = 0;
        int length = 0;
        if (h.code_size[first]) {
            symbol = h.look_up[first];
            length = h.code_size[first];
        } else {
            int node = h.look_up[first];
            int used = 8;
            bool known = true;
            for (int depth = 0; depth < 8 && node > 0; ++depth) {
                // All index bits are used up: the code is too long for this table, and huff_decode
                // falls back to the tree.
                if (used == kFastBits) {
                    known = false;
                    break;
                }
                const int entry = h.tree[(node - 1) * 2 + int((bits >> (kFastBits - 1 - used)) & 1)];
                ++used;
                if (entry < 0) {
                    symbol = ~entry;
                    node = 0;
                    break;
                }
                node = entry;
            }
            if (!known) {
                h.fast[bits] = 0;
                continue;
            }
            // The length includes the 8 bits of the first byte; a first byte with neither a code
            // nor a node gives symbol 0 with length 8, as huff_decode_tree does.
            length = used;
        }
        // Layout: symbol in bits 0 to 7, code length in bits 8 to 11; when the value bits fit as
        // well, code plus value length in bits 12 to 15 and the extended value from bit 16.
        int32_t entry = symbol | (length << 8);
        const int size = index < 4 ? symbol : (symbol & 15);
        // Example: a 3-bit code of an AC symbol with size 2, followed by the bits 01, gives
        // extend(1, 2) = -2 and a total of 5 in bits 12 to 15. A symbol of size 0 never gets a
        // value.
        if (size > 0 && length + size <= kFastBits) {
            const uint32_t value = (bits >> (kFastBits - length - size)) & ((1u << size) - 1);
            entry |= ((length + size) << 12) | int32_t(uint32_t(extend(value, size)) << 16);
        }
        h.fast[bits] = entry;
    }
}

bool jpeg_decoder::check_scan_tables()
{
    for (int i = 0; i < m_comps_in_scan; ++i) {
        const int ci = m_comp_list[i];
        // Each component's quantisation table must be defined before its first scan, though only
        // transform_row uses it.
        if (!m_quant[m_comp_quant[ci]])
            return fail(kUndefinedQuantTable);
        // A scan from coefficient 0 needs the DC table, one reaching past 0 the AC table;
        // sequential scans need both.
        if ((m_spectral_start == 0 && !m_huff_defined[m_comp_dc_tab[ci]])
            || (m_spectral_end > 0 && !m_huff_defined[m_comp_ac_tab[ci]]))
            return fail(kUndefinedHuffTable);
    }
    // Rebuilt for every scan, as table segments may come between scans.
    for (int i = 0; i < m_comps_in_scan; ++i) {
        const int ci = m_comp_list[i];
        if (m_spectral_start == 0 && !make_huff_table(m_comp_dc_tab[ci], m_huff[m_comp_dc_tab[ci]]))
            return false;
        if (m_spectral_end > 0 && !make_huff_table(m_comp_ac_tab[ci], m_huff[m_comp_ac_tab[ci]]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Frame set-up.

bool jpeg_decoder::init_frame()
{
    if (m_comps_in_frame == 1) {
        // A lone component is never interleaved: its sampling factors
        // carry no meaning.
        m_comp_h_samp[0] = m_comp_v_samp[0] = 1;
        m_scan_type = kGrayscale;
        m_blocks_per_mcu = 1;
        m_mcu_org[0] = 0;
        m_max_mcu_x_size = m_max_mcu_y_size = 8;
    } else if (m_comps_in_frame == 3) {
        // With three components both chroma components must be sampled 1 by 1; the luma factors
        // decide the layout.
        if (m_comp_h_samp[1] != 1 || m_comp_v_samp[1] != 1
            || m_comp_h_samp[2] != 1 || m_comp_v_samp[2] != 1)
            return fail(kUnsupportedSamplingFactors);
        const int h = m_comp_h_samp[0];
        const int v = m_comp_v_samp[0];
        if (h == 1 && v == 1)
            m_scan_type = kYH1V1;
        else if (h == 2 && v == 1)
            m_scan_type = kYH2V1;
        else if (h == 1 && v == 2)
            m_scan_type = kYH1V2;
        else if (h == 2 && v == 2)
            m_scan_type = kYH2V2;
        else
            return fail(kUnsupportedSamplingFactors);
        // MCU layout: h * v luma blocks, then one Cb and one Cr block; 2 by 2 gives six blocks
        // covering 16 by 16 pixels.
        m_blocks_per_mcu = 0;
        for (int i = 0; i < h * v; ++i)
            m_mcu_org[m_blocks_per_mcu++] = 0;
        m_mcu_org[m_blocks_per_mcu++] = 1;
        m_mcu_org[m_blocks_per_mcu++] = 2;
        m_max_mcu_x_size = 8 * h;
        m_max_mcu_y_size = 8 * v;
    } else {
        return fail(kUnsupportedColourspace);
    }

    // Rounded up: a width of 100 with 16-pixel MCUs gives 7 MCUs, the last partly outside the
    // image.
    m_mcus_per_row = (m_image_x_size + m_max_mcu_x_size - 1) / m_max_mcu_x_size;
    m_mcus_per_col = (m_image_y_size + m_max_mcu_y_size - 1) / m_max_mcu_y_size;
    m_blocks_per_mcu_row = m_blocks_per_mcu * m_mcus_per_row;
    // A row of more blocks than kMaxBlocksPerRow is refused before the row buffers are sized from
    // it.
    if (m_blocks_per_mcu_row > kMaxBlocksPerRow)
        return fail(kAssertionError);

    const int hmax = m_comp_h_samp[0];
    const int vmax = m_comp_v_samp[0];
    for (int c = 0; c < m_comps_in_frame; ++c) {
        // Component sizes scale with their factors against component 0's: a width of 100 with luma
        // h = 2 gives a chroma width of 50, so 13 luma and 7 chroma blocks across.
        const int width = (m_image_x_size * m_comp_h_samp[c] + hmax - 1) / hmax;
        const int height = (m_image_y_size * m_comp_v_samp[c] + vmax - 1) / vmax;
        m_comp_h_blocks[c] = (width + 7) / 8;
        m_comp_v_blocks[c] = (height + 7) / 8;
    }

    // One grey byte or four colour bytes per output pixel.
    m_dest_bytes_per_pixel = m_comps_in_frame == 1 ? 1 : 4;
    m_dest_bytes_per_scan_line = m_image_x_size * m_dest_bytes_per_pixel;

    const uint32_t blocks = uint32_t(m_blocks_per_mcu_row);
    m_coef_row = static_cast<int16_t*>(alloc(blocks * 64 * sizeof(int16_t)));
    m_sample_row = static_cast<uint8_t*>(alloc(blocks * 64));
    // Output lines take whole MCUs, which never reach past the width rounded up to 16 pixels.
    const uint32_t line = uint32_t((m_image_x_size + 15) & ~15) * uint32_t(m_dest_bytes_per_pixel) + 8;
    m_scan_line[0] = static_cast<uint8_t*>(alloc(line));
    m_scan_line[1] = static_cast<uint8_t*>(alloc(line));
    if (failed())
        return false;

    // Row counters for decode: lines still to deliver, lines left in the loaded MCU row, and the
    // MCU row to load next.
    m_total_lines_left = m_image_y_size;
    m_mcu_lines_left = 0;
    m_mcu_row = 0;
    return true;
}

bool jpeg_decoder::init_scan()
{
    if (!check_scan_tables())
        return false;
    // Each scan starts with zero DC predictors, a full restart interval and an empty bit buffer,
    // so its first bits come from its first byte.
    for (int16_t& dc : m_last_dc_val)
        dc = 0;
    m_eob_run = 0;
    m_restarts_left = m_restart_interval;
    m_next_restart_num = 0;
    m_bit_buf = 0;
    m_bits_left = 0;
    return true;
}

bool jpeg_decoder::init_sequential()
{
    bool found = false;
    if (!locate_sos_marker(found))
        return false;
    // A sequential image without a scan before EOI is an error.
    if (!found)
        return fail(kUnexpectedMarker);
    // Rows are decoded on demand from this one scan, so it has to carry
    // every component, each once.
    bool seen[kMaxComponents] = {};
    if (m_comps_in_scan != m_comps_in_frame)
        return fail(kBadSosLength);
    for (int i = 0; i < m_comps_in_scan; ++i) {
        if (seen[m_comp_list[i]])
            return fail(kBadSosLength);
        seen[m_comp_list[i]] = true;
    }
    return init_scan();
}

bool jpeg_decoder::check_progressive_scan()
{
    // A band runs from start to end within 0 to 63; a DC scan carries only coefficient 0, an AC
    // scan only one component.
    if (m_spectral_start > m_spectral_end || m_spectral_end > 63)
        return fail(kBadSosSpectral);
    if (m_spectral_start == 0 ? m_spectral_end != 0 : m_comps_in_scan != 1)
        return fail(kBadSosSpectral);
    // A refinement scan lowers the bit position by exactly one.
    if (m_successive_high > 0 && m_successive_low != m_successive_high - 1)
        return fail(kBadSosSuccessive);
    return true;
}

bool jpeg_decoder::init_progressive()
{
    for (int c = 0; c < m_comps_in_frame; ++c) {
        // The arrays span whole MCUs, so interleaved scans, which also code the padding blocks,
        // have room; one-component scans code only the first m_comp_h_blocks by m_comp_v_blocks.
        m_block_x_count[c] = m_mcus_per_row * m_comp_h_samp[c];
        m_block_y_count[c] = m_mcus_per_col * m_comp_v_samp[c];
        const uint32_t blocks = uint32_t(m_block_x_count[c]) * uint32_t(m_block_y_count[c]);
        m_dc_coeffs[c] = static_cast<int16_t*>(alloc(blocks * sizeof(int16_t)));
        m_ac_coeffs[c] = static_cast<int16_t*>(alloc(blocks * 64 * sizeof(int16_t)));
        if (failed())
            return false;
    }
    // Every scan is decoded here, up to EOI; decode later builds rows from the coefficient arrays.
    for (;;) {
        bool found = false;
        if (!locate_sos_marker(found))
            return false;
        if (!found)
            return true;
        if (!check_progressive_scan() || !init_scan() || !decode_scan_progressive())
            return false;
    }
}

int32_t jpeg_decoder::begin_decoding()
{
    // A failed or released decoder cannot start again.
    if (failed() || m_released)
        return -1;
    // A second call after success changes nothing.
    if (m_ready_flag)
        return 0;
    // Any failure here releases the stream and memory.
    const bool ok = init_frame() && (m_progressive_flag ? init_progressive() : init_sequential());
    if (!ok || failed()) {
        stop_decoding(m_error_code);
        return -1;
    }
    m_ready_flag = true;
    return 0;
}

// ---------------------------------------------------------------------------
// Entropy decoding.

bool jpeg_decoder::process_restart()
{
    // The bits still buffered are the interval's padding and are dropped.
    m_bit_buf = 0;
    m_bits_left = 0;
    int c = 0;
    // A marker that get_octet met while filling bits sits in the put-back bytes, which get_char
    // returns first, so its FF is found at once; otherwise up to 1536 bytes are searched.
    int i = 1536;
    for (; i > 0; --i) {
        c = get_char();
        if (c == 0xFF)
            break;
    }
    if (i == 0)
        return fail(kBadRestartMarker);
    do {
        c = get_char();
    } while (c == 0xFF);
    // Restart markers cycle from RST0 to RST7, and after RST7 comes RST0 again.
    if (c != M_RST0 + m_next_restart_num)
        return fail(kBadRestartMarker);
    // Predictors and the EOB run start from zero after each marker.
    for (int16_t& dc : m_last_dc_val)
        dc = 0;
    m_eob_run = 0;
    m_restarts_left = m_restart_interval;
    m_next_restart_num = (m_next_restart_num + 1) & 7;
    return !failed();
}

// Codes whose value bits come within the fast table's reach take one
// look-up; the others go through huff_decode's steps and get_bits, which
// read the bit buffer at the same points.
bool jpeg_decoder::decode_block_sequential(int component, int16_t* coef)
{
    const HuffDecoder& dc = m_huff[m_comp_dc_tab[component]];
    if (m_bits_left < 16)
        fill_bits();
    // One look-up on the next kFastBits bits decides the path.
    int32_t entry = dc.fast[m_bit_buf >> (64 - kFastBits)];
    int32_t diff;
    // Code and value bits both fit: bits 12 to 15 give how many to consume, the upper bits the DC
    // difference.
    if (entry & 0xF000) {
        consume_bits((entry >> 12) & 15);
        diff = entry >> 16;
    } else {
        int s;
        // Only the code fits: its length is consumed and the value bits come from get_bits.
        if (entry & 0xF00) {
            consume_bits((entry >> 8) & 15);
            s = entry & 255;
        } else {
            s = huff_decode_tree(dc);
        }
        // A DC size above 16 bits cannot be valid.
        if (s > 16)
            return fail(kDecodeError);
        diff = extend(get_bits(s), s);
    }
    // DC terms are coded as differences from the component's previous block.
    m_last_dc_val[component] = wrap16(m_last_dc_val[component] + diff);
    coef[0] = m_last_dc_val[component];

    const HuffDecoder& ac = m_huff[m_comp_ac_tab[component]];
    for (int k = 1; k < 64; ++k) {
        if (m_bits_left < 16)
            fill_bits();
        entry = ac.fast[m_bit_buf >> (64 - kFastBits)];
        if (entry & 0xF000) {
            consume_bits((entry >> 12) & 15);
            // The run of zeros sits in bits 4 to 7; the loop's ++k then moves past the coefficient
            // just written.
            k += (entry >> 4) & 15;
            if (k > 63)
                return fail(kDecodeError);
            coef[kZag[k]] = int16_t(entry >> 16);
            continue;
        }
        int rs;
        if (entry & 0xF00) {
            consume_bits((entry >> 8) & 15);
            rs = entry & 255;
        } else {
            rs = huff_decode_tree(ac);
        }
        const int run = rs >> 4;
        const int size = rs & 15;
        if (size) {
            k += run;
            if (k > 63)
                return fail(kDecodeError);
            // The coefficient buffer was zeroed by decode_mcu_row, so skipped positions stay 0.
            coef[kZag[k]] = wrap16(extend(get_bits(size), size));
        } else {
            // Size 0 with run 15 stands for sixteen zeros, 15 here and one by the loop; any other
            // run ends the block.
            if (run != 15)
                break;
            k += 15;
        }
    }
    return true;
}

bool jpeg_decoder::decode_mcu_row()
{
    // Every block of the row starts at zero.
    std::memset(m_coef_row, 0, size_t(m_blocks_per_mcu_row) * 64 * sizeof(int16_t));
    for (int mx = 0; mx < m_mcus_per_row; ++mx) {
        if (m_restart_interval) {
            // When the interval's count reaches zero, a restart marker is expected before this
            // MCU.
            if (m_restarts_left == 0 && !process_restart())
                return false;
            --m_restarts_left;
        }
        int16_t* coef = m_coef_row + size_t(mx) * m_blocks_per_mcu * 64;
        for (int b = 0; b < m_blocks_per_mcu; ++b, coef += 64) {
            if (!decode_block_sequential(m_mcu_org[b], coef))
                return false;
        }
        if (failed())
            return false;
    }
    return true;
}

int16_t* jpeg_decoder::coef_block(int component, int bx, int by, bool dc)
{
    // A block outside the component's arrays records kAssertionError.
    if (bx < 0 || by < 0 || bx >= m_block_x_count[component] || by >= m_block_y_count[component]) {
        fail(kAssertionError);
        return nullptr;
    }
    const size_t index = size_t(by) * size_t(m_block_x_count[component]) + size_t(bx);
    // DC terms take one value per block, AC terms 64.
    return dc ? m_dc_coeffs[component] + index : m_ac_coeffs[component] + index * 64;
}

bool jpeg_decoder::decode_block_dc_first(int component, int bx, int by)
{
    int16_t* dc = coef_block(component, bx, by, true);
    if (!dc)
        return false;
    const int s = huff_decode(m_huff[m_comp_dc_tab[component]]);
    if (s > 16)
        return fail(kDecodeError);
    const int32_t diff = extend(get_bits(s), s);
    m_last_dc_val[component] = wrap16(m_last_dc_val[component] + diff);
    *dc = wrap16(int32_t(uint32_t(int32_t(m_last_dc_val[component])) << m_successive_low));
    return true;
}

bool jpeg_decoder::decode_block_dc_refine(int component, int bx, int by)
{
    int16_t* dc = coef_block(component, bx, by, true);
    if (!dc)
        return false;
    // One more bit of the DC term, at position m_successive_low.
    if (get_bits(1))
        *dc = wrap16(*dc | (1 << m_successive_low));
    return true;
}

bool jpeg_decoder::decode_block_ac_first(int component, int bx, int by)
{
    int16_t* ac = coef_block(component, bx, by, false);
    if (!ac)
        return false;
    // Within an EOB run the block gets nothing in this band.
    if (m_eob_run > 0) {
        --m_eob_run;
        return true;
    }
    const HuffDecoder& h = m_huff[m_comp_ac_tab[component]];
    for (int k = m_spectral_start; k <= m_spectral_end; ++k) {
        const int rs = huff_decode(h);
        const int run = rs >> 4;
        const int size = rs & 15;
        if (size) {
            k += run;
            if (k > 63)
                return fail(kDecodeError);
            const int32_t value = extend(get_bits(size), size);
            ac[kZag[k]] = wrap16(int32_t(uint32_t(value) << m_successive_low));
        } else if (run == 15) {
            k += 15;
        } else {
            // The EOB run counts this block too: run 2 with extra bits 11 gives 4 + 3 = 7 blocks,
            // 6 still to skip.
            m_eob_run = 1 << run;
            if (run)
                m_eob_run += int32_t(get_bits(run));
            --m_eob_run;
            break;
        }
    }
    return true;
}

bool jpeg_decoder::decode_block_ac_refine(int component, int bx, int by)
{
    int16_t* ac = coef_block(component, bx, by, false);
    if (!ac)
        return false;
    // Refinements add one unit at this bit position, in the direction of the coefficient's sign.
    const int32_t p1 = 1 << m_successive_low;
    const int32_t m1 = -p1;
    // A coefficient already known gets one correction bit.
    auto refine = [&](int16_t& coef) {
        // A set bit corrects only coefficients whose bit at this position is still clear: 4 with
        // p1 = 2 becomes 6, and -4 becomes -6.
        if (get_bits(1) && (coef & p1) == 0)
            coef = wrap16(coef + (coef >= 0 ? p1 : m1));
    };

    int k = m_spectral_start;
    if (m_eob_run == 0) {
        const HuffDecoder& h = m_huff[m_comp_ac_tab[component]];
        for (; k <= m_spectral_end; ++k) {
            const int rs = huff_decode(h);
            int run = rs >> 4;
            const int size = rs & 15;
            int32_t value = 0;
            if (size) {
                // Only a newly significant coefficient of magnitude 1 can
                // appear here; its sign is the next bit.
                value = get_bits(1) ? p1 : m1;
            } else if (run != 15) {
                m_eob_run = 1 << run;
                if (run)
                    m_eob_run += int32_t(get_bits(run));
                break;
            }
            // Skips run zero coefficients, refining every nonzero one passed, and stops on the
            // zero that takes the new value; a run of 15 with no value just passes sixteen zeros.
            for (; k <= m_spectral_end; ++k) {
                int16_t& coef = ac[kZag[k]];
                if (coef != 0)
                    refine(coef);
                else if (--run < 0)
                    break;
            }
            // When the band ended first, k is past its end; past 63 the block fails.
            if (value) {
                if (k > 63)
                    return fail(kDecodeError);
                ac[kZag[k]] = wrap16(value);
            }
        }
    }
    // Inside an EOB run only the nonzero coefficients of the band get correction bits.
    if (m_eob_run > 0) {
        for (; k <= m_spectral_end; ++k) {
            int16_t& coef = ac[kZag[k]];
            if (coef != 0)
                refine(coef);
        }
        --m_eob_run;
    }
    return true;
}

bool jpeg_decoder::decode_scan_progressive()
{
    using BlockDecoder = bool (jpeg_decoder::*)(int, int, int);
    BlockDecoder decodeBlock;
    // The scan's band and bit position pick the block decoder: DC or AC, first pass or refinement.
    if (m_spectral_start == 0)
        decodeBlock = m_successive_high == 0 ? &jpeg_decoder::decode_block_dc_first
                                             : &jpeg_decoder::decode_block_dc_refine;
    else
        decodeBlock = m_successive_high == 0 ? &jpeg_decoder::decode_block_ac_first
                                             : &jpeg_decoder::decode_block_ac_refine;

    // Runs before each block of a one-component scan, or before each MCU of an interleaved one.
    auto restart = [&]() {
        if (m_restart_interval) {
            if (m_restarts_left == 0 && !process_restart())
                return false;
            --m_restarts_left;
        }
        return true;
    };

    if (m_comps_in_scan == 1) {
        // A scan of one component codes its blocks in plain raster order.
        const int c = m_comp_list[0];
        // Only the blocks that hold image data are coded, not the MCU padding.
        for (int by = 0; by < m_comp_v_blocks[c]; ++by) {
            for (int bx = 0; bx < m_comp_h_blocks[c]; ++bx) {
                if (!restart() || !(this->*decodeBlock)(c, bx, by) || failed())
                    return false;
            }
        }
        return true;
    }
    for (int my = 0; my < m_mcus_per_col; ++my) {
        for (int mx = 0; mx < m_mcus_per_row; ++mx) {
            if (!restart())
                return false;
            for (int i = 0; i < m_comps_in_scan; ++i) {
                const int c = m_comp_list[i];
                const int h = m_comp_h_samp[c];
                const int v = m_comp_v_samp[c];
                // Each MCU holds v rows of h blocks of each component in the scan.
                for (int y = 0; y < v; ++y) {
                    for (int x = 0; x < h; ++x) {
                        if (!(this->*decodeBlock)(c, mx * h + x, my * v + y))
                            return false;
                    }
                }
            }
            if (failed())
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Rows.

bool jpeg_decoder::load_next_row()
{
    // A sequential image is decoded from the stream one MCU row at a time.
    if (!m_progressive_flag)
        return decode_mcu_row();

    int16_t* coef = m_coef_row;
    for (int mx = 0; mx < m_mcus_per_row; ++mx) {
        int seen[kMaxComponents] = {};
        for (int b = 0; b < m_blocks_per_mcu; ++b, coef += 64) {
            const int c = m_mcu_org[b];
            const int h = m_comp_h_samp[c];
            // j counts this component's blocks within the MCU: with 2 by 2 sampling, j = 3 is
            // block (mx * 2 + 1, row * 2 + 1).
            const int j = seen[c]++;
            const int bx = mx * h + j % h;
            const int by = m_mcu_row * m_comp_v_samp[c] + j / h;
            const int16_t* ac = coef_block(c, bx, by, false);
            const int16_t* dc = coef_block(c, bx, by, true);
            if (!ac || !dc)
                return false;
            std::memcpy(coef, ac, 64 * sizeof(int16_t));
            // The DC term, kept apart during the scans, goes in front of the AC terms.
            coef[0] = *dc;
        }
    }
    return true;
}

void jpeg_decoder::idct_block(const int16_t* coef, const int16_t* quant, uint8_t* out)
{
#if defined(__SSE2__)
    __m128i v[8];
    for (int k = 0; k < 8; ++k)
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * k));
    // A block with only its DC term (most blocks of smooth areas) is flat:
    // both passes carry the DC through unchanged.
    const __m128i firstAc = _mm_insert_epi16(v[0], 0, 0);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(firstAc, v[1]), _mm_or_si128(v[2], v[3])),
                                     _mm_or_si128(_mm_or_si128(v[4], v[5]), _mm_or_si128(v[6], v[7])));
    // Every byte of the OR equals zero: no AC term is set.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF) {
        const int16_t dc = wrap16(int32_t(coef[0]) * quant[0]);
        // Example: coefficient 10 with a table entry of 64 (a quantiser of 16) gives 640, then
        // (640 + 16) >> 5 = 20, and 148 after the bias.
        std::memset(out, clampByte(((int32_t(dc) + 16) >> 5) + 128), 64);
        return;
    }
    // Columns first, then rows through a transposed copy, then back; the
    // two passes and the table's two fraction bits leave 32 times the
    // sample, which is rounded, shifted by 128 and saturated. The rounding
    // add saturates where the sum would pass 32767: the sample is 255
    // either way.
    for (int k = 0; k < 8; ++k)
        v[k] = _mm_mullo_epi16(v[k], _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * k)));
    __m128i work[8];
    idctPass(v, work);
    transposeLanes(work, v);
    idctPass(v, work);
    transposeLanes(work, v);
    const __m128i round = _mm_set1_epi16(16);
    const __m128i bias = _mm_set1_epi16(128);
    for (int r = 0; r < 8; r += 2) {
        // Rounding add, arithmetic shift by 5 and bias for each row; packus saturates each pair of
        // rows into bytes.
        const __m128i a = _mm_add_epi16(_mm_srai_epi16(_mm_adds_epi16(v[r], round), 5), bias);
        const __m128i b = _mm_add_epi16(_mm_srai_epi16(_mm_adds_epi16(v[r + 1], round), 5), bias);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r), _mm_packus_epi16(a, b));
    }
#else
    int16_t work[64];

    // A block with only its DC term (most blocks of smooth areas) is flat:
    // both passes carry the DC through unchanged.
    uint64_t words[16];
    // The 64 coefficients viewed as sixteen 64-bit words, so the AC test is an OR over words.
    std::memcpy(words, coef, sizeof(words));
    uint64_t ac = words[0] & ~uint64_t(0xFFFF);
    for (int i = 1; i < 16; ++i)
        ac |= words[i];
    if (ac == 0) {
        const int16_t dc = wrap16(int32_t(coef[0]) * quant[0]);
        std::memset(out, clampByte(((int32_t(dc) + 16) >> 5) + 128), 64);
        return;
    }

    // Columns first, then rows. Both passes run over eight lanes at once
    // (the rows through a transposed copy), which compilers turn into
    // vector code; a column or row without AC terms comes out flat anyway.
    int16_t dequantised[64];
    for (int i = 0; i < 64; ++i)
        dequantised[i] = wrap16(int32_t(coef[i]) * quant[i]);
    idctLanes(dequantised, work);
    int16_t transposed[64];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            transposed[c * 8 + r] = work[r * 8 + c];
    int16_t rows[64];
    idctLanes(transposed, rows);

    // The two passes and the table's two fraction bits leave 32 times the
    // sample, which is rounded, shifted by 128 and saturated.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            out[r * 8 + c] = clampByte(((int32_t(rows[c * 8 + r]) + 16) >> 5) + 128);
#endif
}

void jpeg_decoder::transform_row()
{
    for (int i = 0; i < m_blocks_per_mcu_row; ++i) {
        // The block's component comes from the MCU layout, which repeats every m_blocks_per_mcu
        // blocks.
        const int c = m_mcu_org[i % m_blocks_per_mcu];
        const int16_t* quant = m_quant[m_comp_quant[c]];
        // A component whose table was never read gets kZeroQuant.
        idct_block(m_coef_row + size_t(i) * 64, quant ? quant : kZeroQuant, m_sample_row + size_t(i) * 64);
    }
}

void jpeg_decoder::convert_grey(int line)
{
    uint8_t* out = m_scan_line[0];
    for (int mx = 0; mx < m_mcus_per_row; ++mx)
        std::memcpy(out + mx * 8, m_sample_row + size_t(mx) * 64 + line * 8, 8);
}

namespace {

// One output row of the MCUs of a row: H luma blocks across each MCU, each
// chroma sample covering H pixels across. Byte 3 of each pixel is kept.
template <int H>
void convertMcus(const uint8_t* samples, int mcus, int blocksPerMcu, int lumaBlocks, int lumaBlockRow, int lumaRow,
                 int chromaRow, const int32_t* crr, const int32_t* crg, const int32_t* cbg, const int32_t* cbb,
                 uint8_t* out)
{
    for (int mx = 0; mx < mcus; ++mx) {
        const uint8_t* mcu = samples + size_t(mx) * size_t(blocksPerMcu) * 64;
        // Cb follows the luma blocks and Cr the Cb block; chromaRow is the offset of the chroma
        // row in each.
        const uint8_t* cb = mcu + lumaBlocks * 64 + chromaRow;
        const uint8_t* cr = cb + 64;
        for (int x = 0; x < 8 * H; ++x, out += 4) {
            // Pixel x lies in luma block lumaBlockRow + x / 8 of the MCU, at column x % 8.
            const int y = mcu[(lumaBlockRow + (x >> 3)) * 64 + lumaRow + (x & 7)];
            // x / H makes each chroma sample cover H pixels.
            const int cbv = cb[x / H];
            const int crv = cr[x / H];
            out[0] = clampByte(y + crr[crv]);
            // The two green terms add up as unshifted products before one shift by 16; m_cbg
            // carries the rounding.
            out[1] = clampByte(y + ((crg[crv] + cbg[cbv]) >> 16));
            out[2] = clampByte(y + cbb[cbv]);
        }
    }
}

#if defined(__SSE2__)

// The conversion tables' values computed for eight pixels at once: the
// products as sums of two 16-bit products (91882 = 4 * 22970 + 2,
// 116130 = 4 * 29032 + 2, -46802 = 2 * -23401), the same rounding and
// shift, then the sums with Y saturated to a byte.
struct ColourLanes
{
    __m128i r, g, b; // eight 16-bit results each
};

inline __m128i roundedHigh(__m128i low, __m128i high)
{
    // Rounds each 32-bit sum as the scalar tables do, then packs the results back to 16 bits with
    // saturation.
    const __m128i half = _mm_set1_epi32(32768);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(low, half), 16), _mm_srai_epi32(_mm_add_epi32(high, half), 16));
}

inline ColourLanes colourLanes(__m128i y, __m128i cb, __m128i cr)
{
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i kr = _mm_sub_epi16(cr, bias);
    const __m128i kb = _mm_sub_epi16(cb, bias);
    // Each 32-bit pair holds the factors for the low and high lanes of an unpacked pair, so madd
    // forms the sum of two products in one step: kr * 4 * 22970 + kr * 2.
    const __m128i rFactors = _mm_set1_epi32(int32_t((2u << 16) | 22970u));
    const __m128i bFactors = _mm_set1_epi32(int32_t((2u << 16) | 29032u));
    // For green the pair is (2 * kr, kb) against (-23401, -22554).
    const __m128i gFactors = _mm_set1_epi32(int32_t((uint32_t(uint16_t(-22554)) << 16) | uint16_t(-23401)));
    // kr lies in -128 to 127, so kr * 4 still fits 16 bits.
    const __m128i kr4 = _mm_slli_epi16(kr, 2);
    const __m128i kb4 = _mm_slli_epi16(kb, 2);
    const __m128i kr2 = _mm_slli_epi16(kr, 1);
    ColourLanes lanes;
    lanes.r = _mm_add_epi16(y, roundedHigh(_mm_madd_epi16(_mm_unpacklo_epi16(kr4, kr), rFactors),
                                           _mm_madd_epi16(_mm_unpackhi_epi16(kr4, kr), rFactors)));
    lanes.b = _mm_add_epi16(y, roundedHigh(_mm_madd_epi16(_mm_unpacklo_epi16(kb4, kb), bFactors),
                                           _mm_madd_epi16(_mm_unpackhi_epi16(kb4, kb), bFactors)));
    lanes.g = _mm_add_epi16(y, roundedHigh(_mm_madd_epi16(_mm_unpacklo_epi16(kr2, kb), gFactors),
                                           _mm_madd_epi16(_mm_unpackhi_epi16(kr2, kb), gFactors)));
    return lanes;
}

// Sixteen pixels of two sets of lanes, as R, G, B and a zero byte each.
inline void storePixels(const ColourLanes& a, const ColourLanes& b, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i r = _mm_packus_epi16(a.r, b.r);
    const __m128i g = _mm_packus_epi16(a.g, b.g);
    const __m128i bl = _mm_packus_epi16(a.b, b.b);
    const __m128i rgLow = _mm_unpacklo_epi8(r, g);
    const __m128i rgHigh = _mm_unpackhi_epi8(r, g);
    const __m128i bzLow = _mm_unpacklo_epi8(bl, zero);
    const __m128i bzHigh = _mm_unpackhi_epi8(bl, zero);
    // Interleaving R with G and B with 0, then the pairs, gives R, G, B, 0 for each of the 16
    // pixels, 64 bytes in all.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(rgLow, bzLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(rgLow, bzLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(rgHigh, bzHigh));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(rgHigh, bzHigh));
}

inline __m128i loadEight(const uint8_t* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// convertMcus in SSE2 registers, sixteen pixels at a time; byte 3 of each
// pixel is written as 0, which is all it ever holds in the zeroed rows.
template <int H>
void convertMcusLanes(const uint8_t* samples, int mcus, int blocksPerMcu, int lumaBlocks, int lumaBlockRow,
                      int lumaRow, int chromaRow, uint8_t* out)
{
    if (H == 2) {
        for (int mx = 0; mx < mcus; ++mx, out += 64) {
            const uint8_t* mcu = samples + size_t(mx) * size_t(blocksPerMcu) * 64;
            // Sixteen luma samples across: this line of block lumaBlockRow and the same line of
            // the next block.
            const uint8_t* luma = mcu + lumaBlockRow * 64 + lumaRow;
            const __m128i cb8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mcu + lumaBlocks * 64 + chromaRow));
            const __m128i cr8 =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mcu + lumaBlocks * 64 + 64 + chromaRow));
            const __m128i zero = _mm_setzero_si128();
            // Each chroma sample twice, for the two pixels it covers.
            const __m128i cb = _mm_unpacklo_epi8(cb8, cb8);
            const __m128i cr = _mm_unpacklo_epi8(cr8, cr8);
            const ColourLanes left = colourLanes(loadEight(luma), _mm_unpacklo_epi8(cb, zero), _mm_unpacklo_epi8(cr, zero));
            const ColourLanes right =
                colourLanes(loadEight(luma + 64), _mm_unpackhi_epi8(cb, zero), _mm_unpackhi_epi8(cr, zero));
            storePixels(left, right, out);
        }
        return;
    }
    int mx = 0;
    // Two 8-pixel MCUs per pass, filling 16 pixels.
    for (; mx + 1 < mcus; mx += 2, out += 64) {
        const uint8_t* first = samples + size_t(mx) * size_t(blocksPerMcu) * 64;
        const uint8_t* second = first + size_t(blocksPerMcu) * 64;
        const ColourLanes a =
            colourLanes(loadEight(first + lumaBlockRow * 64 + lumaRow), loadEight(first + lumaBlocks * 64 + chromaRow),
                        loadEight(first + lumaBlocks * 64 + 64 + chromaRow));
        const ColourLanes b =
            colourLanes(loadEight(second + lumaBlockRow * 64 + lumaRow), loadEight(second + lumaBlocks * 64 + chromaRow),
                        loadEight(second + lumaBlocks * 64 + 64 + chromaRow));
        storePixels(a, b, out);
    }
    // An odd last MCU is converted into a scratch buffer, and only its 8 pixels, 32 bytes, are
    // copied out.
    if (mx < mcus) {
        uint8_t last[64];
        const uint8_t* mcu = samples + size_t(mx) * size_t(blocksPerMcu) * 64;
        const ColourLanes a =
            colourLanes(loadEight(mcu + lumaBlockRow * 64 + lumaRow), loadEight(mcu + lumaBlocks * 64 + chromaRow),
                        loadEight(mcu + lumaBlocks * 64 + 64 + chromaRow));
        storePixels(a, a, last);
        std::memcpy(out, last, 32);
    }
}

#endif

} // namespace

// One output row (line within the MCU row) of R, G, B pixels; each chroma
// sample covers its pixels by replication.
void jpeg_decoder::convert_colour(int line, uint8_t* out)
{
    const int h = m_comp_h_samp[0];
    const int v = m_comp_v_samp[0];
    const int lumaBlocks = h * v;
    const int chromaRow = (line >> (v - 1)) * 8;
    const int lumaRow = (line & 7) * 8;
    const int lumaBlockRow = (line >> 3) * h;
#if defined(__SSE2__)
    if (h == 2)
        convertMcusLanes<2>(m_sample_row, m_mcus_per_row, m_blocks_per_mcu, lumaBlocks, lumaBlockRow, lumaRow,
                            chromaRow, out);
    else
        convertMcusLanes<1>(m_sample_row, m_mcus_per_row, m_blocks_per_mcu, lumaBlocks, lumaBlockRow, lumaRow,
                            chromaRow, out);
#else
    if (h == 2)
        convertMcus<2>(m_sample_row, m_mcus_per_row, m_blocks_per_mcu, lumaBlocks, lumaBlockRow, lumaRow, chromaRow,
                       m_crr, m_crg, m_cbg, m_cbb, out);
    else
        convertMcus<1>(m_sample_row, m_mcus_per_row, m_blocks_per_mcu, lumaBlocks, lumaBlockRow, lumaRow, chromaRow,
                       m_crr, m_crg, m_cbg, m_cbb, out);
#endif
}

void jpeg_decoder::convert_row(int line)
{
    if (m_scan_type == kGrayscale) {
        convert_grey(line);
        return;
    }
    // A 16-line MCU row occurs only with v = 2.
    if (m_max_mcu_y_size == 16) {
        // Two rows share each chroma row: both are built on the first call.
        if ((line & 1) == 0) {
            convert_colour(line, m_scan_line[0]);
            convert_colour(line + 1, m_scan_line[1]);
        }
        return;
    }
    convert_colour(line, m_scan_line[0]);
}

bool jpeg_decoder::finish_image()
{
    // A progressive image was read up to EOI by init_progressive.
    if (m_progressive_flag)
        return true;
    int marker = 0;
    // Reads the markers after the last scan data, up to the next EOI, SOI, SOS or frame header; a
    // bad table segment there fails the image.
    return process_markers(marker);
}

int32_t jpeg_decoder::decode(const uint8_t** row, uint32_t* length)
{
    // -1 before begin_decoding has succeeded, or after any failure.
    if (!m_ready_flag || failed())
        return -1;
    // 1 once every row has been delivered.
    if (m_total_lines_left == 0)
        return 1;
    // A new MCU row is loaded every m_max_mcu_y_size lines.
    if (m_mcu_lines_left == 0) {
        if (!load_next_row() || failed()) {
            stop_decoding(m_error_code);
            return kDecodeError;
        }
        transform_row();
        ++m_mcu_row;
        m_mcu_lines_left = m_max_mcu_y_size;
        // On the last MCU row the image is finished at once: a height of 100 with 16-line MCUs
        // reaches it on the seventh row, with 4 lines left.
        if (m_total_lines_left <= m_max_mcu_y_size && (!finish_image() || failed())) {
            stop_decoding(m_error_code);
            return kDecodeError;
        }
    }
    // The line within the MCU row, counting from 0.
    const int line = m_max_mcu_y_size - m_mcu_lines_left;
    convert_row(line);
    // Odd lines of a 16-line MCU row were built in the second buffer.
    const int buffer = (m_max_mcu_y_size == 16 && (line & 1)) ? 1 : 0;
    if (row)
        *row = m_scan_line[buffer];
    // The length covers the image width only, not the MCU padding at the row's end.
    if (length)
        *length = uint32_t(m_dest_bytes_per_scan_line);
    --m_mcu_lines_left;
    --m_total_lines_left;
    return 0;
}

} // namespace velmara::video
