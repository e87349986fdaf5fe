// The engine's own JPEG decoder: sequential and progressive Huffman JPEG,
// delivered one output row at a time from an abstract byte source.
#pragma once

#include <cstdint>

namespace velmara::video {

// Where the decoder takes its bytes from.
class jpeg_decoder_stream
{
public:
    virtual ~jpeg_decoder_stream() = default;

    // Fills up to `maximum` bytes; sets *end_of_stream when nothing more will
    // come. Returns the bytes delivered, or -1 on a read error.
    virtual int32_t read(uint8_t* buffer, int32_t maximum, bool* end_of_stream) = 0;

    // Called when a decoder starts on the stream and when it lets it go.
    virtual void attach() {}
    virtual void detach() {}
};

class jpeg_decoder
{
public:
    // Reads the markers up to and including the frame header; a failure is
    // kept in the error code.
    explicit jpeg_decoder(jpeg_decoder_stream* stream);
    ~jpeg_decoder();

    jpeg_decoder(const jpeg_decoder&) = delete;
    jpeg_decoder& operator=(const jpeg_decoder&) = delete;

    // 0 once decoding has begun, -1 on an error.
    int32_t begin_decoding();

    // 0 with the next row in *row (length in bytes in *length), 1 after the
    // last row, -1 when not begun or failed before, -227 when failing now.
    int32_t decode(const uint8_t** row, uint32_t* length);

    // Records the code (the first error wins) and releases everything.
    void stop_decoding(int32_t code);

    // Lets the stream go and frees every allocation.
    void free_all_blocks();

    int32_t get_width() const { return m_image_x_size; }
    int32_t get_height() const { return m_image_y_size; }
    int32_t get_num_components() const { return m_comps_in_frame; }
    int32_t get_error_code() const { return m_error_code; }
    int32_t get_bytes_per_pixel() const { return m_dest_bytes_per_pixel; }

    static constexpr int32_t kMaxDimension = 8192;

private:
    static constexpr int kMaxComponents = 4;
    static constexpr int kMaxBlocksPerMcu = 10;
    static constexpr int kMaxBlocksPerRow = 6144;
    static constexpr int kMaxAllocations = 100;
    static constexpr int kInBufSize = 4096;
    static constexpr int kInBufPad = 128;

    // Decoding structure of one Huffman table: codes of up to 8 bits by one
    // look-up, longer ones through a small binary tree. The fast table
    // answers for the next kFastBits bits at once what the two would give.
    static constexpr int kFastBits = 10;
    struct HuffDecoder
    {
        int16_t look_up[256];   // symbol, or tree node when code_size is 0
        uint8_t code_size[256]; // length of the code starting with that byte
        int16_t tree[512];      // 0 empty, > 0 next node, < 0 ~symbol
        // 1 << kFastBits entries on the heap: bits 0-7 the symbol, 8-11 the
        // bits its code takes (0 when they are more than kFastBits), 12-15 the
        // bits of the code and its value bits together (0 when more, or for
        // a symbol that takes none), 16-31 the value.
        int32_t* fast;
    };

    enum ScanType { kGrayscale, kYH1V1, kYH2V1, kYH1V2, kYH2V2 };

    // Error plumbing: record the first code; false so callers can return it.
    bool fail(int32_t code);
    bool failed() const { return m_error_code != 0; }

    void* alloc(uint32_t size);

    // Byte source.
    void prep_in_buffer();
    int get_char();
    void stuff_char(uint8_t c);
    int get_octet();
    void fill_bits();
    uint32_t get_bits(int count);
    uint32_t read_u16();
    void consume_bits(int count);
    int huff_decode(const HuffDecoder& h);
    int huff_decode_tree(const HuffDecoder& h);
    static int32_t extend(uint32_t value, int size);

    // Markers and headers.
    bool locate_soi_marker();
    int next_marker();
    bool process_markers(int& marker);
    bool read_dht_marker();
    bool read_dqt_marker();
    bool read_dri_marker();
    bool skip_variable_marker();
    bool read_sof_marker();
    bool read_sos_marker();
    bool locate_sof_marker();
    bool locate_sos_marker(bool& found);
    bool check_scan_tables();
    bool make_huff_table(int index, HuffDecoder& h);
    void make_fast_table(int index, HuffDecoder& h);

    // Frame set-up and decoding.
    bool init_frame();
    bool init_scan();
    bool check_progressive_scan();
    bool init_sequential();
    bool init_progressive();
    bool process_restart();
    bool decode_mcu_row();
    bool decode_block_sequential(int component, int16_t* coef);
    bool load_next_row();
    void transform_row();
    void convert_row(int line);
    void convert_grey(int line);
    void convert_colour(int line, uint8_t* out);
    bool finish_image();

    // Progressive scans.
    bool decode_scan_progressive();
    int16_t* coef_block(int component, int bx, int by, bool dc);
    bool decode_block_dc_first(int component, int bx, int by);
    bool decode_block_dc_refine(int component, int bx, int by);
    bool decode_block_ac_first(int component, int bx, int by);
    bool decode_block_ac_refine(int component, int bx, int by);

    void idct_block(const int16_t* coef, const int16_t* quant, uint8_t* out);

    // Image.
    int32_t m_image_x_size = 0;
    int32_t m_image_y_size = 0;
    bool m_progressive_flag = false;
    jpeg_decoder_stream* m_stream = nullptr;
    int32_t m_comps_in_frame = 0;
    uint8_t m_comp_h_samp[kMaxComponents] = {};
    uint8_t m_comp_v_samp[kMaxComponents] = {};
    uint8_t m_comp_quant[kMaxComponents] = {};
    uint8_t m_comp_ident[kMaxComponents] = {};
    int32_t m_comp_h_blocks[kMaxComponents] = {}; // blocks across in a one-component scan
    int32_t m_comp_v_blocks[kMaxComponents] = {};

    // Tables.
    int16_t* m_quant[4] = {};
    bool m_huff_defined[8] = {};
    uint8_t m_huff_num[8][17] = {};
    uint8_t m_huff_val[8][256] = {};
    HuffDecoder m_huff[8] = {};
    int32_t* m_fast_tables = nullptr; // the eight fast tables, one block

    // Scan.
    int32_t m_comps_in_scan = 0;
    int32_t m_comp_list[kMaxComponents] = {};
    uint8_t m_comp_dc_tab[kMaxComponents] = {};
    uint8_t m_comp_ac_tab[kMaxComponents] = {};
    int32_t m_spectral_start = 0;
    int32_t m_spectral_end = 0;
    int32_t m_successive_high = 0;
    int32_t m_successive_low = 0;
    int32_t m_restart_interval = 0;
    int32_t m_restarts_left = 0;
    int32_t m_next_restart_num = 0;
    int16_t m_last_dc_val[kMaxComponents] = {};
    int32_t m_eob_run = 0;

    // Frame layout.
    ScanType m_scan_type = kGrayscale;
    int32_t m_blocks_per_mcu = 0;
    int32_t m_mcu_org[kMaxBlocksPerMcu] = {};
    int32_t m_max_mcu_x_size = 0;
    int32_t m_max_mcu_y_size = 0;
    int32_t m_mcus_per_row = 0;
    int32_t m_mcus_per_col = 0;
    int32_t m_blocks_per_mcu_row = 0;
    int32_t m_mcu_row = 0;
    int32_t m_total_lines_left = 0;
    int32_t m_mcu_lines_left = 0;

    // Buffers.
    int16_t* m_coef_row = nullptr;
    uint8_t* m_sample_row = nullptr;
    uint8_t* m_scan_line[2] = {};
    int16_t* m_dc_coeffs[kMaxComponents] = {};
    int16_t* m_ac_coeffs[kMaxComponents] = {};
    int32_t m_block_x_count[kMaxComponents] = {}; // blocks across each coefficient buffer
    int32_t m_block_y_count[kMaxComponents] = {};
    uint8_t m_in_buf[kInBufSize + kInBufPad] = {};
    int32_t m_in_buf_ofs = 0;
    int32_t m_in_buf_left = 0;
    bool m_eof_flag = false;
    uint8_t m_stuffed[4] = {};
    int32_t m_stuffed_count = 0;
    uint64_t m_bit_buf = 0;
    int32_t m_bits_left = 0;

    // Output.
    int32_t m_dest_bytes_per_pixel = 0;
    int32_t m_dest_bytes_per_scan_line = 0;

    int32_t m_error_code = 0;
    bool m_ready_flag = false;
    bool m_released = false; // free_all_blocks ran: nothing more can be decoded

    void* m_blocks[kMaxAllocations] = {};

    // Colour conversion tables.
    int32_t m_crr[256] = {};
    int32_t m_cbb[256] = {};
    int32_t m_crg[256] = {};
    int32_t m_cbg[256] = {};
};

} // namespace velmara::video
