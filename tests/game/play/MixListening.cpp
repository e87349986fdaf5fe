// The mix and the data's sounds in one form, and their correlation through
// the Fourier transform, so that a stretch is searched for in a whole loop
// at once.
#include "tests/game/play/MixListening.h"

#include "engine/core/String.h"
#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/sound/OGGSoundReader.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace testsupport {

namespace {

using Complex = std::complex<double>;

// In place, length a power of two; inverse without the 1/n scale.
void transform(std::vector<Complex>& a, bool inverse)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2.0 * M_PI / double(length) * (inverse ? 1.0 : -1.0);
        const Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            Complex w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k, w *= step) {
                const Complex u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
}

} // namespace

std::vector<float> heard(const int16_t* stereo, size_t frames)
{
    std::vector<float> out(frames / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0.0f;
        for (size_t k = 0; k < 8; ++k)
            sum += stereo[i * 8 + k];
        out[i] = sum / (8.0f * 32768.0f);
    }
    return out;
}

std::vector<float> heardPiece(const char* path)
{
    velmara::filesystem::File* file = velmara::filesystem::findFile(velmara::String(path));
    if (file == nullptr || (!file->isOpen() && !file->open()))
        return {};
    velmara::sound::OGGSoundReader reader;
    velmara::sound::SoundFormat format{};
    if (!reader.open(file, &format) || format.channels < 1 || format.channels > 2) {
        file->close();
        return {};
    }
    std::vector<int16_t> decoded(size_t(format.length) * format.channels);
    reader.read(file, &format, decoded.data(), 0, format.length);
    reader.close(&format);
    file->close();
    if (format.channels == 2)
        return heard(decoded.data(), format.length);
    std::vector<int16_t> stereo(decoded.size() * 2);
    for (size_t i = 0; i < decoded.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = decoded[i];
    return heard(stereo.data(), decoded.size());
}

double likeness(const std::vector<float>& stretch, const std::vector<float>& piece, bool loops)
{
    const size_t n = stretch.size();
    if (n == 0 || piece.empty())
        return 0.0;
    // The places the stretch may lie on: a loop goes round again; any other
    // piece may have begun or ended inside the stretch, with silence around.
    std::vector<float> along;
    if (loops) {
        along = piece;
        for (size_t i = 0; i < n; ++i)
            along.push_back(piece[i % piece.size()]);
    } else {
        along.assign(n, 0.0f);
        along.insert(along.end(), piece.begin(), piece.end());
        along.insert(along.end(), n, 0.0f);
    }
    size_t size = 1;
    while (size < along.size() + n)
        size <<= 1;
    std::vector<Complex> a(size), b(size);
    for (size_t i = 0; i < n; ++i)
        a[i] = stretch[i];
    for (size_t i = 0; i < along.size(); ++i)
        b[i] = along[i];
    transform(a, false);
    transform(b, false);
    for (size_t i = 0; i < size; ++i)
        b[i] *= std::conj(a[i]);
    transform(b, true);

    double stretchEnergy = 0.0;
    for (float x : stretch)
        stretchEnergy += double(x) * x;
    // The piece's energy under the stretch at each place, by running sums.
    std::vector<double> running(along.size() + 1, 0.0);
    for (size_t i = 0; i < along.size(); ++i)
        running[i + 1] = running[i] + double(along[i]) * along[i];
    double best = 0.0;
    for (size_t k = 0; k + n <= along.size(); ++k) {
        const double energy = running[k + n] - running[k];
        if (energy <= 1e-9 || stretchEnergy <= 1e-9)
            continue;
        best = std::max(best, b[k].real() / double(size) / std::sqrt(energy * stretchEnergy));
    }
    return best;
}

} // namespace testsupport
