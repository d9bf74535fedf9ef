// art_png.cpp - PNG output through libpng for the art tools.
#include "art/art_png.h"

#include <png.h>

#include <cstdio>
#include <memory>

bool ArtWritePng(const std::string &path, int width, int height, std::span<const uint8_t> pixels,
                 bool alpha)
{
    // A negative width wraps to a huge value here, which is harmless because the next line tests
    // the sign before it uses rowBytes. A 64 x 64 picture without alpha needs 192 * 64 = 12288
    // bytes.
    const std::size_t rowBytes = (std::size_t)width * (alpha ? 4 : 3);
    if (width <= 0 || height <= 0 || pixels.size() < rowBytes * height)
        return false;
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in a libpng call below jumps back here, so one branch frees both structs; the
    // unique_ptr closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, &pixels[(std::size_t)y * rowBytes]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here reports a late write error, since the deleter's fclose result is dropped.
    return std::fflush(f.get()) == 0;
}
