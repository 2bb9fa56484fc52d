// The Amiga output filters answer as their analog formulas say at the frequencies that matter, and
// leave the frames alone when none is asked for.

#include "tools/filter/amiga_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Amplitude = 8000;

// The gain of a steady sine of `hz` through the filter, measured over its second half second.
double MeasuredGain(AmigaModel model, bool led, double hz) {
    AmigaFilter filter;
    AmigaFilterSetUp(filter, model, led);
    std::vector<StereoSample> frames(OutputRate);
    for (uint32_t f = 0; f < frames.size(); ++f) {
        const auto s =
            static_cast<int16_t>(std::lround(Amplitude * std::sin(2 * std::numbers::pi * hz * f / OutputRate)));
        frames[f] = {s, static_cast<int16_t>(-s)};
    }
    AmigaFilterRun(filter, frames.data(), static_cast<uint32_t>(frames.size()));
    double squares = 0;
    for (uint32_t f = OutputRate / 2; f < frames.size(); ++f) squares += double(frames[f].left) * frames[f].left;
    return std::sqrt(squares / (OutputRate / 2)) * std::numbers::sqrt2 / Amplitude;
}

// |H| of one RC stage and of a second-order Butterworth low-pass.
double RcGain(double hz, double cutoff) { return 1 / std::sqrt(1 + std::pow(hz / cutoff, 2)); }
double ButterworthGain(double hz, double cutoff) { return 1 / std::sqrt(1 + std::pow(hz / cutoff, 4)); }

TEST(AmigaFilter, ResponseFollowsTheFormulaOfEachFilter) {
    struct Case {
        AmigaModel model;
        bool led;
        double hz;
        double expected;
    };
    const Case cases[] = {
        {AmigaModel::A500, false, 200, RcGain(200, A500CutoffHz)},
        {AmigaModel::A500, false, 2000, RcGain(2000, A500CutoffHz)},
        {AmigaModel::A500, false, A500CutoffHz, std::sqrt(0.5)},
        {AmigaModel::A1200, false, 1000, RcGain(1000, A1200CutoffHz)},
        {AmigaModel::A1200, false, 10000, RcGain(10000, A1200CutoffHz)},
        {AmigaModel::None, true, 1000, ButterworthGain(1000, LedCutoffHz)},
        {AmigaModel::None, true, LedCutoffHz, std::sqrt(0.5)},
        {AmigaModel::A500, true, 2000, RcGain(2000, A500CutoffHz) * ButterworthGain(2000, LedCutoffHz)},
        {AmigaModel::A1200, true, 3000, RcGain(3000, A1200CutoffHz) * ButterworthGain(3000, LedCutoffHz)},
    };
    for (const Case& c : cases) {
        const double db = 20 * std::log10(MeasuredGain(c.model, c.led, c.hz) / c.expected);
        EXPECT_NEAR(db, 0, 0.2) << "model " << int(c.model) << (c.led ? " with LED" : "") << " at " << c.hz << " Hz";
    }
}

TEST(AmigaFilter, NoFilterLeavesFramesAsTheyAreAndFullScaleClampsInsteadOfWrapping) {
    AmigaFilter none;
    AmigaFilterSetUp(none, AmigaModel::None, false);
    std::vector<StereoSample> frames{{32767, -32768}, {-5, 7}, {123, -456}};
    const auto before = frames;
    AmigaFilterRun(none, frames.data(), 3);
    for (size_t f = 0; f < frames.size(); ++f) {
        EXPECT_EQ(frames[f].left, before[f].left);
        EXPECT_EQ(frames[f].right, before[f].right);
    }
    // A full-scale step overshoots in the Butterworth filter; it must clamp, not wrap round.
    AmigaFilter led;
    AmigaFilterSetUp(led, AmigaModel::None, true);
    std::vector<StereoSample> step(200, StereoSample{32767, -32768});
    AmigaFilterRun(led, step.data(), 200);
    for (const StereoSample& s : step) {
        EXPECT_GE(s.left, 0);
        EXPECT_LE(s.right, 0);
    }
    AmigaModel model = AmigaModel::None;
    EXPECT_TRUE(AmigaModelByName("a500", model) && model == AmigaModel::A500);
    EXPECT_TRUE(AmigaModelByName("a1200", model) && model == AmigaModel::A1200);
    EXPECT_FALSE(AmigaModelByName("A600", model));
}

}  // namespace
