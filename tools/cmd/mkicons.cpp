// mkicons.cpp - writes the program's icon in the sizes a desktop asks for, as PNG files laid
// out as in the hicolor theme: DIR/<n>x<n>/apps/drosvane3d.png.
//   mkicons --out DIR [--content DIR]
//
// The icon is drawn once at 32 x 32 by the art generators (the hero's face in the status
// bar's box). Multiples of 32 are that picture enlarged pixel for pixel, as the game shows its
// art; the other sizes are the next larger multiple averaged down over the area each pixel
// covers, so 16 and 48 keep the whole face rather than losing every other row.
#include "art/art.h"
#include "art/art_png.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int BASE = 32;
constexpr int SIZES[] = {16, 32, 48, 64, 128, 256};

// RGBA, row-major.
struct Rgba {
    int size = 0;
    std::vector<uint8_t> px;
};

Rgba FromArt(const ArtImage &img)
{
    Rgba out{img.width, std::vector<uint8_t>((std::size_t)img.width * img.height * 4, 0)};
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++) {
            if (!img.Opaque(x, y))
                continue;
            uint8_t *p = &out.px[((std::size_t)y * img.width + x) * 4];
            for (int c = 0; c < 3; c++)
                p[c] = (uint8_t)(artPalette[img.At(x, y)][c] * 255 / 63);
            p[3] = 255;
        }
    return out;
}

Rgba Enlarge(const Rgba &src, int factor)
{
    Rgba out{src.size * factor, std::vector<uint8_t>((std::size_t)src.size * factor * src.size * factor * 4)};
    for (int y = 0; y < out.size; y++)
        for (int x = 0; x < out.size; x++)
            std::memcpy(&out.px[((std::size_t)y * out.size + x) * 4],
                        &src.px[((std::size_t)(y / factor) * src.size + x / factor) * 4], 4);
    return out;
}

// Each target pixel is the mean of the source area it covers, weighted by opacity so the
// transparent surround does not darken the edge.
Rgba Reduce(const Rgba &src, int size)
{
    Rgba out{size, std::vector<uint8_t>((std::size_t)size * size * 4)};
    const double step = (double)src.size / size;
    auto cover = [&](int target, int source) {
        double lo = target * step, hi = lo + step;
        double a = std::max(lo, (double)source), b = std::min(hi, (double)source + 1);
        return b > a ? b - a : 0.0;
    };
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double sum[4] = {};
            for (int sy = (int)(y * step); sy < src.size && sy < (y + 1) * step; sy++)
                for (int sx = (int)(x * step); sx < src.size && sx < (x + 1) * step; sx++) {
                    double w = cover(x, sx) * cover(y, sy);
                    const uint8_t *p = &src.px[((std::size_t)sy * src.size + sx) * 4];
                    double a = p[3] / 255.0;
                    for (int c = 0; c < 3; c++)
                        sum[c] += p[c] * a * w;
                    sum[3] += a * w;
                }
            uint8_t *q = &out.px[((std::size_t)y * size + x) * 4];
            double area = step * step;
            for (int c = 0; c < 3; c++)
                q[c] = sum[3] > 0 ? (uint8_t)(sum[c] / sum[3] + 0.5) : 0;
            q[3] = (uint8_t)(sum[3] / area * 255 + 0.5);
        }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    std::string out, content;
    bool bad = false;
    for (int i = 1; i < argc && !bad; i++) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--content") && i + 1 < argc)
            content = argv[++i];
        else
            bad = true;
    }
    if (bad || out.empty()) {
        std::fprintf(stderr, "usage: mkicons --out DIR [--content DIR]\n");
        return 2;
    }
    if (!content.empty())
        ArtLoadSources(content);
    const Rgba base = FromArt(ArtIcon());
    for (int size : SIZES) {
        int up = (size + BASE - 1) / BASE;
        Rgba icon = Enlarge(base, up);
        if (icon.size != size)
            icon = Reduce(icon, size);
        std::string dir = out + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec || !ArtWritePng(dir + "/drosvane3d.png", size, size, icon.px, true)) {
            std::fprintf(stderr, "mkicons: cannot write into %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
