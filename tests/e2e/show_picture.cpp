#include "tests/e2e/show_picture.h"

#include "assets/embedded.h"
#include "screen/picture.h"
#include "screen/screen_layout.h"

#include <array>
#include <set>
#include <tuple>

namespace {

using Colour = std::array<uint8_t, 3>;

constexpr uint32_t SourceWidth = PictureWidth / 2;
constexpr uint32_t SourceHeight = PictureHeight / 2;
constexpr uint32_t ColourCount = 128;
constexpr uint8_t GlyphFill = 0x20;
constexpr uint8_t GlyphOutline = 0x21;
constexpr uint32_t MaxFaults = 5;

Colour Bright(uint8_t index) {
    const uint8_t* c = PictureResource + PicturePaletteOffset + 3 * index;
    return {static_cast<uint8_t>(c[0] << 2), static_cast<uint8_t>(c[1] << 2), static_cast<uint8_t>(c[2] << 2)};
}

Colour Dim(uint8_t index) {
    const Colour b = Bright(index);
    return {static_cast<uint8_t>(b[0] >> 1), static_cast<uint8_t>(b[1] >> 1), static_cast<uint8_t>(b[2] >> 1)};
}

Colour ColourAt(const RgbImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

// The colour index of logo frame `frame` at source pixel (x, y) of the logo area.
uint8_t LogoIndex(uint32_t frame, uint32_t x, uint32_t y) {
    const uint32_t row = LogoFrameRow + (y - LogoAreaRow) / LogoBlockSize;
    const uint32_t column = frame * LogoFrameSize + (x - LogoAreaColumn) / LogoBlockSize;
    return PictureResource[PicturePixelsOffset + row * PictureStride + column];
}

bool InLogo(uint32_t x, uint32_t y) {
    return x >= LogoAreaColumn && x < LogoAreaColumn + LogoAreaSize && y >= LogoAreaRow &&
           y < LogoAreaRow + LogoAreaSize;
}

bool InText(uint32_t x, uint32_t y) {
    return x >= TextAreaColumn && x < TextAreaColumn + TextAreaWidth && y >= TextAreaRow &&
           y < TextAreaRow + TextAreaHeight;
}

// The index the layout fixes for a source pixel outside the logo and the text area.
uint8_t LayoutIndex(uint32_t y) {
    if (y < TopLineRow || y >= BottomBandRow) return BandColour;
    if (y == TopLineRow || y == BottomLineRow) return LineColour;
    return BackgroundColour;
}

class Reader {
public:
    explicit Reader(const RgbImage& picture) : picture_(picture) {
        for (uint32_t i = 0; i < ColourCount; ++i) pairs_.insert({Bright(uint8_t(i)), Dim(uint8_t(i))});
    }

    ShowReading Read() {
        if (picture_.width != PictureWidth || picture_.height != PictureHeight) {
            reading_.faults.push_back("the picture is not 640x480");
            return reading_;
        }
        bool frames[2] = {true, true};
        for (uint32_t y = 0; y < SourceHeight; ++y)
            for (uint32_t x = 0; x < SourceWidth; ++x) {
                if (!CheckBlock(x, y)) continue;
                const Colour shown = ColourAt(picture_, 2 * x, 2 * y);
                if (InLogo(x, y)) {
                    for (uint32_t f = 0; f < 2; ++f) frames[f] = frames[f] && shown == Bright(LogoIndex(f, x, y));
                } else if (InText(x, y)) {
                    CheckText(x, y, shown);
                } else if (shown != Bright(LayoutIndex(y))) {
                    Fault("source pixel " + Where(x, y) + " is not in its layout colour");
                }
            }
        reading_.logoFrame = frames[0] ? 0 : frames[1] ? 1 : -1;
        if (reading_.logoFrame < 0) Fault("the logo area shows neither logo frame");
        return reading_;
    }

private:
    static std::string Where(uint32_t x, uint32_t y) { return std::to_string(x) + "," + std::to_string(y); }

    void Fault(const std::string& text) {
        if (reading_.faults.size() < MaxFaults) reading_.faults.push_back(text);
    }

    // The block of source pixel (x, y): its colour top-left and bottom-right, the dim copy of it
    // top-right and bottom-left.
    bool CheckBlock(uint32_t x, uint32_t y) {
        const Colour tl = ColourAt(picture_, 2 * x, 2 * y);
        const Colour tr = ColourAt(picture_, 2 * x + 1, 2 * y);
        const Colour bl = ColourAt(picture_, 2 * x, 2 * y + 1);
        const Colour br = ColourAt(picture_, 2 * x + 1, 2 * y + 1);
        if (tl == br && tr == bl && pairs_.count({tl, tr}) != 0) return true;
        Fault("the 2x2 block of source pixel " + Where(x, y) + " is not a colour beside its dim copy");
        return false;
    }

    void CheckText(uint32_t x, uint32_t y, const Colour& shown) {
        if (shown == Bright(GlyphFill)) {
            ++reading_.glyphFill;
        } else if (shown != Bright(BackgroundColour) && shown != Bright(GlyphOutline)) {
            Fault("text-area pixel " + Where(x, y) + " is not in a colour of the font");
        }
    }

    const RgbImage& picture_;
    std::set<std::pair<Colour, Colour>> pairs_;
    ShowReading reading_;
};

// The smallest rectangle that holds every pixel of the screen in a colour wanted.
template <typename Wanted>
std::optional<PictureBox> Bounds(const RgbImage& screen, Wanted wanted) {
    uint32_t left = screen.width, top = screen.height, right = 0, bottom = 0;
    for (uint32_t y = 0; y < screen.height; ++y)
        for (uint32_t x = 0; x < screen.width; ++x) {
            if (!wanted(ColourAt(screen, x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (left > right) return std::nullopt;
    return PictureBox{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::optional<PictureBox> FindPicture(const RgbImage& screen) {
    return Bounds(screen, [](const Colour& c) { return c != Colour{0, 0, 0}; });
}

std::optional<PictureBox> FindPictureByBands(const RgbImage& screen) {
    const Colour bright = Bright(BandColour);
    const Colour dim = Dim(BandColour);
    return Bounds(screen, [&](const Colour& c) { return c == bright || c == dim; });
}

RgbImage SamplePicture(const RgbImage& screen, const PictureBox& box) {
    RgbImage picture{PictureWidth, PictureHeight, std::vector<uint8_t>(size_t{PictureWidth} * PictureHeight * 3)};
    for (uint32_t y = 0; y < PictureHeight; ++y)
        for (uint32_t x = 0; x < PictureWidth; ++x) {
            const uint32_t sx = box.x + static_cast<uint32_t>((x + 0.5) * box.width / PictureWidth);
            const uint32_t sy = box.y + static_cast<uint32_t>((y + 0.5) * box.height / PictureHeight);
            const uint8_t* from = screen.At(sx, sy);
            std::copy(from, from + 3, picture.rgb.data() + (size_t{y} * PictureWidth + x) * 3);
        }
    return picture;
}

PictureBox FittedPicture(uint32_t screenWidth, uint32_t screenHeight) {
    const bool wide = uint64_t{screenWidth} * PictureHeight > uint64_t{screenHeight} * PictureWidth;
    const uint32_t width = wide ? screenHeight * PictureWidth / PictureHeight : screenWidth;
    const uint32_t height = wide ? screenHeight : screenWidth * PictureHeight / PictureWidth;
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

ShowReading ReadShowPicture(const RgbImage& picture) { return Reader(picture).Read(); }
