// What a player hears at the main menu: the game runs to the menu on the X
// display with SDL's "disk" audio driver writing the mix to a file, and the
// mix is read back as a listener would judge it: music holds many
// frequencies at once, and they change as the tune goes on, where a steady
// tone holds one that never changes.
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr uintmax_t kSecond = kRate * 2 * sizeof(int16_t);
constexpr size_t kWindow = 8192;
constexpr int kWindows = 10;
// The band a tune's notes and their first overtones sound in.
constexpr double kLowest = 60.0, kHighest = 6000.0;

// The strength of each frequency step (rate / window) from kLowest to
// kHighest in a Hann window of mono samples (Goertzel's recurrence).
std::vector<double> spectrum(const std::vector<float>& samples)
{
    std::vector<float> windowed(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        windowed[i] = float(samples[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(samples.size()))));
    const size_t first = size_t(kLowest * kWindow / kRate), last = size_t(kHighest * kWindow / kRate);
    std::vector<double> out;
    for (size_t k = first; k <= last; ++k) {
        const double c = 2.0 * std::cos(2.0 * M_PI * double(k) / double(kWindow));
        double s1 = 0.0, s2 = 0.0;
        for (float x : windowed) {
            const double s0 = x + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        out.push_back(std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)));
    }
    return out;
}

// Local maxima holding at least a twentieth of the strongest step's strength.
int peaks(const std::vector<double>& strengths)
{
    const double strongest = *std::max_element(strengths.begin(), strengths.end());
    int count = 0;
    for (size_t i = 1; i + 1 < strengths.size(); ++i) {
        if (strengths[i] >= strongest * 0.05 && strengths[i] > strengths[i - 1] && strengths[i] >= strengths[i + 1])
            ++count;
    }
    return count;
}

// 0 for spectra of the same shape, up to 1 for ones with nothing in common.
double difference(const std::vector<double>& a, const std::vector<double>& b)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? 1.0 - ab / std::sqrt(aa * bb) : 0.0;
}

class MenuMusic : public testsupport::DisplayPlay {
protected:
    MenuMusic() : DisplayPlay("ruvo_menu_music_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        recordTheMix();
    }

    // A window of the mix from a byte offset, left and right averaged.
    std::vector<float> monoAt(uintmax_t from) const
    {
        std::ifstream in(m_mix, std::ios::binary);
        in.seekg(std::streamoff(from - from % 4));
        std::vector<int16_t> stereo(kWindow * 2);
        in.read(reinterpret_cast<char*>(stereo.data()), std::streamsize(stereo.size() * sizeof(int16_t)));
        std::vector<float> mono(kWindow);
        for (size_t i = 0; i < kWindow; ++i)
            mono[i] = float(stereo[i * 2] + stereo[i * 2 + 1]) / 65536.0f;
        return mono;
    }
};

TEST_F(MenuMusic, TheMainMenuPlaysATuneNotASteadyTone)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_EQ(ruvo::g_gameState, 2);
    // A second past the menu's arrival (the new player's window chimes as
    // it opens), five seconds of the menu.
    const uintmax_t from = mixed() + kSecond;
    ASSERT_TRUE(framesUntil([&] { return mixed() >= from + 5 * kSecond; }, 20000)) << "the mix is written";

    std::vector<std::vector<double>> spectra;
    int rich = 0;
    std::string counts;
    for (int w = 0; w < kWindows; ++w) {
        spectra.push_back(spectrum(monoAt(from + uintmax_t(w) * kSecond / 2)));
        ASSERT_GT(*std::max_element(spectra.back().begin(), spectra.back().end()), 0.0) << "window " << w << " is silent";
        const int found = peaks(spectra.back());
        rich += found > 3 ? 1 : 0;
        counts += std::to_string(found);
        counts += w + 1 < kWindows ? ", " : "";
    }
    // More than three frequencies sound at once most of the time (a beat
    // of the bass alone may hide the rest for a moment).
    EXPECT_GE(rich, kWindows / 2) << "peaks of each window: " << counts;
    // And what sounds changes from one half second to the next.
    std::vector<double> changes;
    for (int w = 1; w < kWindows; ++w)
        changes.push_back(difference(spectra[size_t(w) - 1], spectra[size_t(w)]));
    std::sort(changes.begin(), changes.end());
    EXPECT_GT(changes[changes.size() / 2], 0.2) << "least " << changes.front() << ", most " << changes.back();
}

} // namespace
