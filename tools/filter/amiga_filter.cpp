#include "tools/filter/amiga_filter.h"

#include <cmath>
#include <numbers>
#include <string_view>

namespace {

constexpr double SampleRate = OutputRate;
// Above this share of the sample rate the bilinear transform cannot be pre-warped to the cut-off
// (the A1200's lies past the Nyquist frequency); it is then mapped without pre-warping.
constexpr double PrewarpLimit = 0.4;
const double ButterworthQ = 1 / std::numbers::sqrt2;

// The bilinear transform's s = k (1 - 1/z) / (1 + 1/z), with k in units of the cut-off.
double BilinearScale(double cutoffHz) {
    if (cutoffHz >= PrewarpLimit * SampleRate) return 2 * SampleRate / (2 * std::numbers::pi * cutoffHz);
    return 1 / std::tan(std::numbers::pi * cutoffHz / SampleRate);
}

// H(s) = 1 / (1 + s / wc)
FilterStage OnePole(double cutoffHz) {
    const double k = BilinearScale(cutoffHz);
    return {1 / (1 + k), 1 / (1 + k), 0, (1 - k) / (1 + k), 0, {}, {}};
}

// H(s) = 1 / (1 + s / (Q wc) + s^2 / wc^2)
FilterStage TwoPole(double cutoffHz, double q) {
    const double k = BilinearScale(cutoffHz);
    const double a0 = k * k + k / q + 1;
    return {1 / a0, 2 / a0, 1 / a0, 2 * (1 - k * k) / a0, (k * k - k / q + 1) / a0, {}, {}};
}

double Step(FilterStage& stage, int side, double x) {
    const double y = stage.b0 * x + stage.z1[side];
    stage.z1[side] = stage.b1 * x - stage.a1 * y + stage.z2[side];
    stage.z2[side] = stage.b2 * x - stage.a2 * y;
    return y;
}

int16_t ToSample(double value) {
    const double rounded = std::round(value);
    if (rounded > 32767) return 32767;
    if (rounded < -32768) return -32768;
    return static_cast<int16_t>(rounded);
}

}  // namespace

void AmigaFilterSetUp(AmigaFilter& filter, AmigaModel model, bool led) {
    filter.stageCount = 0;
    if (model == AmigaModel::A500) filter.stages[filter.stageCount++] = OnePole(A500CutoffHz);
    if (model == AmigaModel::A1200) filter.stages[filter.stageCount++] = OnePole(A1200CutoffHz);
    if (led) filter.stages[filter.stageCount++] = TwoPole(LedCutoffHz, ButterworthQ);
}

void AmigaFilterClear(AmigaFilter& filter) {
    for (FilterStage& stage : filter.stages) {
        stage.z1[0] = stage.z1[1] = 0;
        stage.z2[0] = stage.z2[1] = 0;
    }
}

void AmigaFilterRun(AmigaFilter& filter, StereoSample* frames, uint32_t count) {
    if (filter.stageCount == 0) return;
    for (uint32_t f = 0; f < count; ++f) {
        double left = frames[f].left;
        double right = frames[f].right;
        for (uint32_t s = 0; s < filter.stageCount; ++s) {
            left = Step(filter.stages[s], 0, left);
            right = Step(filter.stages[s], 1, right);
        }
        frames[f] = {ToSample(left), ToSample(right)};
    }
}

bool AmigaModelByName(const char* name, AmigaModel& model) {
    const std::string_view given(name);
    if (given == "a500")
        model = AmigaModel::A500;
    else if (given == "a1200")
        model = AmigaModel::A1200;
    else
        return false;
    return true;
}
