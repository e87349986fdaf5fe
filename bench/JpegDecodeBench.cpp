// Decodes baseline JPEG images with the engine's decoder and with
// libjpeg-turbo, each image by both in turn, then prints for every image how
// many times longer the engine's decoder takes (medians of the repetitions).
// The images are made at start-up by libjpeg-turbo's encoder.
#include "engine/video/JpegDecoder.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// One test image's shape: its size in pixels, 1 component for grey or 3 for colour, the luma
// channel's horizontal and vertical sampling factors, and the encoder's quality from 0 to 100.
struct ImageLayout
{
    int width;
    int height;
    int components;
    int hSampling;
    int vSampling;
    int quality;
};

// Photographs are smooth with fine detail; waves plus a little noise give
// the encoder similar work.
Bytes makeSamples(const ImageLayout& s)
{
    // Samples are stored interleaved, row after row, so a 1024x768 colour image takes 1024*768*3 =
    // 2359296 bytes.
    Bytes out(size_t(s.width) * size_t(s.height) * size_t(s.components));
    uint32_t state = 12345;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            for (int c = 0; c < s.components; ++c) {
                // A fixed-seed linear congruential step, so every run encodes the same images.
                state = state * 1103515245u + 12345u;
                const int wave = ((x * (c + 3) + y * (5 - c)) & 255);
                const int ramp = (x + 2 * y + 40 * c) % 256;
                // The average of the wave and the ramp lies in 0..255, and the noise taken from
                // the high bits adds -4..4, so the clamp below only matters at the ends.
                const int v = (wave + ramp) / 2 + int((state >> 16) % 9) - 4;
                out[(size_t(y) * size_t(s.width) + size_t(x)) * size_t(s.components) + size_t(c)] =
                    uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return out;
}

// The manager comes first, so the err pointer that libjpeg hands back can be cast back to the
// whole struct to reach the jump buffer.
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default exit with a jump back to the setjmp in compress or decompress, which
// then returns false.
void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool compress(jpeg_compress_struct* c, const ImageLayout& s, const uint8_t* samples, unsigned char** buffer,
              unsigned long* size)
{
    // A jump lands here after any libjpeg error, and the function returns false; the caller still
    // destroys the struct.
    if (setjmp(reinterpret_cast<JpegError*>(c->err)->jump))
        return false;
    jpeg_create_compress(c);
    jpeg_mem_dest(c, buffer, size);
    c->image_width = JDIMENSION(s.width);
    c->image_height = JDIMENSION(s.height);
    c->input_components = s.components;
    c->in_color_space = s.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, s.quality, TRUE);
    // Only the luma component is changed and chroma keeps its 1x1 factors, so 2,2 gives 4:2:0, 2,1
    // gives 4:2:2 and 1,1 gives 4:4:4.
    if (s.components == 3) {
        c->comp_info[0].h_samp_factor = s.hSampling;
        c->comp_info[0].v_samp_factor = s.vSampling;
    }
    jpeg_start_compress(c, TRUE);
    const size_t stride = size_t(s.width) * size_t(s.components);
    while (c->next_scanline < c->image_height) {
        // jpeg_write_scanlines takes non-const rows, but it only reads them, so casting away const
        // here is harmless.
        JSAMPROW row = const_cast<JSAMPROW>(samples + stride * c->next_scanline);
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    return true;
}

// Returns an empty vector when encoding fails, and main treats that as an error; the buffer that
// jpeg_mem_dest allocated is freed in either case.
Bytes encode(const ImageLayout& s)
{
    const Bytes samples = makeSamples(s);
    jpeg_compress_struct c{};
    JpegError error{};
    c.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = errorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes out;
    if (compress(&c, s, samples.data(), &buffer, &size))
        out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

struct Image
{
    const char* name;
    ImageLayout layout;
    Bytes bytes;
};

// Built once on first use and never changed afterwards, so pointers to each image's bytes stay
// valid for the registered benchmarks.
const std::vector<Image>& images()
{
    static const std::vector<Image> set = [] {
        std::vector<Image> out = {
            {"420_1024x768", {1024, 768, 3, 2, 2, 90}, {}}, // the usual camera layout
            {"422_800x600", {800, 600, 3, 2, 1, 85}, {}},
            {"444_512x512", {512, 512, 3, 1, 1, 95}, {}},
            {"grey_640x480", {640, 480, 1, 1, 1, 90}, {}},
        };
        for (Image& image : out)
            image.bytes = encode(image.layout);
        return out;
    }();
    return set;
}

class BytesStream : public velmara::video::jpeg_decoder_stream
{
public:
    explicit BytesStream(const Bytes& bytes) : m_bytes(bytes) {}

    // When the rest of the data fits in the caller's buffer, end_of_stream is set and everything
    // left is returned; any later call copies and returns 0.
    int32_t read(uint8_t* buffer, int32_t maximum, bool* end_of_stream) override
    {
        size_t count = m_bytes.size() - m_position;
        if (count > size_t(maximum))
            count = size_t(maximum);
        else
            *end_of_stream = true;
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return int32_t(count);
    }

private:
    // A reference only: the byte vector must outlive the stream.
    const Bytes& m_bytes;
    size_t m_position = 0;
};

// Adds the first and last byte of each row, so the decoding cannot be optimized away; a result of
// 0 is what main treats as a decode failure.
uint32_t decodeOurs(const Bytes& file)
{
    BytesStream stream(file);
    velmara::video::jpeg_decoder decoder(&stream);
    uint32_t sum = 0;
    if (decoder.get_error_code() == 0 && decoder.begin_decoding() == 0) {
        const uint8_t* row = nullptr;
        uint32_t length = 0;
        while (decoder.decode(&row, &length) == 0)
            sum += row[0] + row[length - 1];
    }
    decoder.free_all_blocks();
    return sum;
}

bool decompress(jpeg_decompress_struct* d, const Bytes& file, uint8_t* row, uint32_t* sum)
{
    if (setjmp(reinterpret_cast<JpegError*>(d->err)->jump))
        return false;
    jpeg_create_decompress(d);
    jpeg_mem_src(d, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(d, TRUE);
    // The same output as ours: 4 bytes a pixel for colour, 1 for grey.
    d->out_color_space = d->num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_RGBX;
    jpeg_start_decompress(d);
    // The index of the last byte in a row: for a 1024-wide RGBX image that is 1024*4-1 = 4095, and
    // for a 640-wide grey image it is 639.
    const uint32_t last = d->output_width * uint32_t(d->output_components) - 1;
    while (d->output_scanline < d->output_height) {
        jpeg_read_scanlines(d, &row, 1);
        *sum += row[0] + row[last];
    }
    jpeg_finish_decompress(d);
    return true;
}

uint32_t decodeTurbo(const Bytes& file, Bytes& row)
{
    jpeg_decompress_struct d{};
    JpegError error{};
    d.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = errorExit;
    uint32_t sum = 0;
    // An error here only leaves the sum short; the struct is destroyed on both paths.
    decompress(&d, file, row.data(), &sum);
    jpeg_destroy_decompress(&d);
    return sum;
}

void BM_Engine(benchmark::State& state, const Bytes* file)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeOurs(*file));
}

void BM_Turbo(benchmark::State& state, const Bytes* file)
{
    // Holds one output row of up to 8192 pixels at 4 bytes each, far more than the widest test
    // image needs.
    Bytes row(8192 * 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeTurbo(*file, row));
}

// Shows the usual table and keeps each benchmark's median time (ms): the
// library's own median aggregate, or with one repetition its one time.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // With repetitions, each iteration run's time is stored first and then replaced by the median
    // aggregate; with one repetition no aggregate arrives, so the first run's time stays.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !medians.count(name))
                medians[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Nine repetitions unless the command line asks for another count: the
    // ratios are of medians, which a shared machine disturbs least.
    std::vector<char*> args(argv, argv + argc);
    // Static and writable, because Initialize takes char** and may reorder the array. Placed
    // first, so a repetitions flag given on the command line comes later and takes precedence.
    static char defaultRepetitions[] = "--benchmark_repetitions=9";
    args.insert(args.begin() + 1, defaultRepetitions);
    // Initialize removes the flags it recognizes and lowers count; anything left over is rejected
    // just below.
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    // Each image's two decoders run one after the other, side by side.
    for (const Image& image : images()) {
        // Stops before any timing if encoding produced nothing or our decoder returns no data for
        // the image.
        if (image.bytes.empty() || decodeOurs(image.bytes) == 0) {
            std::fprintf(stderr, "the benchmark image %s could not be made or decoded\n", image.name);
            return 1;
        }
        // The registered name is the key the reporter files the median under and that the lookup
        // after the run searches for.
        benchmark::RegisterBenchmark((std::string("BM_Engine/") + image.name).c_str(), BM_Engine, &image.bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Turbo/") + image.name).c_str(), BM_Turbo, &image.bytes)
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("engine decoder / libjpeg-turbo time, medians of the repetitions:\n");
    for (const Image& image : images()) {
        const auto ours = reporter.medians.find(std::string("BM_Engine/") + image.name);
        const auto turbo = reporter.medians.find(std::string("BM_Turbo/") + image.name);
        // Skips an image whose benchmark errored (the reporter drops those runs) or whose
        // reference time is not positive, which would make the ratio meaningless.
        if (ours == reporter.medians.end() || turbo == reporter.medians.end() || turbo->second <= 0)
            continue;
        // For example, 12.000 ms for ours against 4.000 ms for libjpeg-turbo prints 3.00x.
        std::printf("  %-14s %7.3f ms / %7.3f ms = %.2fx\n", image.name, ours->second, turbo->second,
                    ours->second / turbo->second);
    }
    return 0;
}
