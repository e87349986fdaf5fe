/*
 * Fills "${name}" placeholders in SVG text, and turns SVG into a Picture. renderSvg parses with
 * librsvg, draws at the SVG's intrinsic pixel size onto a Cairo ARGB32 surface, and then copies
 * each pixel into the Picture's RGBA bytes, undoing Cairo's premultiplied alpha. Every exit path
 * frees the handle, the context and the surface, and each GError is freed after its message is
 * copied.
 */
#include "tools/datagen/Svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

namespace datagen {

std::string substitute(const std::string& text, const std::map<std::string, std::string>& values)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        // Text before each placeholder is copied as it stands. "a${x}b" with x = "1" becomes
        // "a1b".
        const size_t open = text.find("${", at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        const size_t close = text.find('}', open + 2);
        // A "${" with no closing brace ends the scan, and the rest is copied unchanged.
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        const auto found = values.find(text.substr(open + 2, close - open - 2));
        if (found != values.end())
            out += found->second;
        else
            out.append(text, open, close + 1 - open);
        at = close + 1;
    }
    return out;
}

bool renderSvg(const std::string& svg, Picture& out, std::string& error)
{
    GError* failure = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), gsize(svg.size()), &failure);
    if (handle == nullptr) {
        // The message is copied into error before the GError is freed.
        error = failure != nullptr ? failure->message : "not an SVG";
        if (failure != nullptr)
            g_error_free(failure);
        return false;
    }
    gdouble width = 0.0, height = 0.0;
    // An SVG without a usable size is refused before any surface is made.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1.0 || height < 1.0) {
        g_object_unref(handle);
        error = "the SVG needs a width and a height in pixels";
        return false;
    }
    const int w = int(std::lround(width));
    const int h = int(std::lround(height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport = {0.0, 0.0, double(w), double(h)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    // The context and handle are released as soon as drawing ends, whether it succeeded or not.
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        error = failure != nullptr ? failure->message : "the SVG does not render";
        if (failure != nullptr)
            g_error_free(failure);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    out = Picture(w, h, 0x00000000);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Each row starts stride bytes after the last, which may be more than w * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            // Cairo keeps premultiplied native-endian ARGB words.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* q = &out.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) {
                // c = 0, 1, 2 take red, green and blue from bits 16, 8 and 0 of the word.
                const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
                // Divides out alpha with rounding: v = 64 at a = 128 gives (16320 + 64) / 128 =
                // 128. Fully transparent pixels stay black.
                q[c] = a == 0 ? 0 : uint8_t((v * 255 + a / 2) / a);
            }
            q[3] = uint8_t(a);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

} // namespace datagen
