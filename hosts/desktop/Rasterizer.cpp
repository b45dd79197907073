/*
 * Draws triangle lists, plain or textured, into a 32-bit frame on the CPU. drawTriangles() looks
 * at six vertices at a time: a single-coloured upright rectangle goes to drawQuad(), which works
 * row by row with cached filtered picture rows, and anything else goes to drawTriangle(), which
 * finds each row's span from integer edge tests. Both turn the vertex colour into a Paint, which
 * says how texels are tinted and whether they overwrite or blend. setTarget() must come before
 * setClip(), since it resets the clip that bounds the writes. The SSE2 paths and the one-pixel
 * paths give equal results, so a change to one needs the same change in the other.
 */
#include "hosts/desktop/Rasterizer.h"

#include "hosts/desktop/PixelImage.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Positions are snapped to 1/256 pixel; pixel centres sit at 128 in those units.
constexpr int64_t kSubpixel = 256;
constexpr int64_t kHalfPixel = 128;
// Corners further out than this many pixels are not drawn: the fixed-point edge tests would
// overflow, and nothing the game draws comes near.
constexpr float kFarthest = 1 << 20;
// Picture coordinates that land this close to a whole texel count as on it (they are floats
// made from texel counts divided by the picture's size).
constexpr double kTexelSlack = 1e-3;

// C++ division truncates towards zero, which would shift positions left of or above the frame.
// floorDiv(-1, 256) has quotient 0 and remainder -1 with differing signs, so it becomes -1.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Rounding down the negated value rounds the original up: ceilDiv(1, 256) is -floorDiv(-1, 256) =
// 1.
int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}

// 1.5 becomes 384. Callers reject NaN and anything beyond kFarthest first, so the rounded value
// fits.
int64_t snap(float v) {
    return std::llround(static_cast<double>(v) * kSubpixel);
}

// The first pixel whose centre is at or after a snapped edge position.
int firstPixelAfter(int64_t edge) {
    // An edge at 1.5 pixels (384) gives 256 / 256 = 1, as pixel 1 has its centre exactly there; at
    // 385 it gives 2. Used for the start and for the exclusive end alike, so rectangles that share
    // an edge neither overlap nor leave a gap.
    return static_cast<int>(ceilDiv(edge - kHalfPixel, kSubpixel));
}

// Two 8-bit channels sitting in the low bytes of 16-bit fields, each a product of two values of at
// most 255, divided by 255 and rounded.
inline uint32_t divide255Pair(uint32_t pair) {
    // Adding 128 and then folding in the high byte divides by 255 with rounding and no division.
    // 255 x 255 = 65025 becomes 65153, plus 254 is 65407, shifted gives 255. The largest sum stays
    // below 65536, so the low field does not carry into the high one.
    pair += 0x00800080u;
    return ((pair + ((pair >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Every channel times k / 255.
inline uint32_t scalePixel(uint32_t p, uint32_t k) {
    // Red and blue go in one pair, alpha and green in the other, so that each product has 16 bits
    // to itself.
    return divide255Pair((p & 0x00ff00ffu) * k) | (divide255Pair(((p >> 8) & 0x00ff00ffu) * k) << 8);
}

// a + (b - a) x f / 256 in every channel, f from 0 to 255.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t f) {
    // The weights add up to 256, so two equal pixels come back unchanged and the largest sum, 255
    // x 256, still fits in 16 bits.
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    // Not shifted down: the wanted high bytes already lie where alpha and green belong.
    const uint32_t ag = (((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// A premultiplied source over the frame's pixel.
inline uint32_t blendPixel(uint32_t frame, uint32_t source) {
    // The plain addition cannot carry between channels as long as the source is premultiplied: its
    // channels are at most its alpha a, and the scaled frame is at most 255 - a. 0x80800000 over
    // white is 0x80800000 + 0x7f7f7f7f = 0xffff7f7f.
    return source + scalePixel(frame, 255 - (source >> 24));
}

// The same rounded division by 255 for one channel: 200 x 128 = 25600 becomes 25728, plus 100 is
// 25828, shifted gives 100.
inline uint32_t channelTimes(uint32_t c, uint32_t k) {
    const uint32_t x = c * k + 128;
    return (x + (x >> 8)) >> 8;
}

// A premultiplied pixel multiplied by premultiplied colour factors.
inline uint32_t tintPixel(uint32_t p, uint32_t ka, uint32_t kr, uint32_t kg, uint32_t kb) {
    return (channelTimes(p >> 24, ka) << 24) | (channelTimes((p >> 16) & 0xff, kr) << 16) |
           (channelTimes((p >> 8) & 0xff, kg) << 8) | channelTimes(p & 0xff, kb);
}

#if defined(__SSE2__)
// Four pixels at a time, in 16-bit lanes, computing exactly what the one-pixel functions above do.
inline __m128i load4(const uint32_t* p) {
    // Unaligned access, because a row segment may start at any pixel.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store4(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Lanes of at most 255 x 255, divided by 255 and rounded.
inline __m128i divide255Lanes(__m128i x) {
    // The lanes must be treated as unsigned: sums reach 65407, so the shifts are logical ones and
    // not arithmetic.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Every channel times the factors in `k` (16-bit lanes for two pixels) / 255.
inline __m128i scale4(__m128i p, __m128i k) {
    // Interleaving with zero widens bytes to 16-bit lanes, two pixels to a register. `k` is
    // applied to both halves, so it suits factors that are the same for all four pixels.
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = divide255Lanes(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), k));
    const __m128i hi = divide255Lanes(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), k));
    return _mm_packus_epi16(lo, hi);
}

// a + (b - a) x w / 256 with the weights of pixels 0 and 1 in `wlo` and of 2 and 3 in `whi`.
inline __m128i lerp4(__m128i a, __m128i b, __m128i wlo, __m128i whi) {
    const __m128i zero = _mm_setzero_si128();
    // Weights run from 0 to 255, so 256 - w is at least 1 and the sum of both products stays
    // within an unsigned 16-bit lane.
    const __m128i full = _mm_set1_epi16(256);
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(full, wlo)),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wlo)),
                       8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(full, whi)),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), whi)),
                       8);
    return _mm_packus_epi16(lo, hi);
}

// _mm_set_epi16 takes its highest lane first, so `first` lands in the low half, where
// _mm_unpacklo_epi8 puts the earlier pixel.
inline __m128i weightLanes(uint32_t first, uint32_t second) {
    const short a = static_cast<short>(first), b = static_cast<short>(second);
    return _mm_set_epi16(b, b, b, b, a, a, a, a);
}

// Premultiplied sources over the frame's pixels.
inline __m128i blend4(__m128i frame, __m128i source) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i max = _mm_set1_epi16(255);
    const __m128i slo = _mm_unpacklo_epi8(source, zero), shi = _mm_unpackhi_epi8(source, zero);
    // Shuffle control 0xff copies a pixel's top lane, its alpha, over its four lanes; the
    // subtraction then gives the share of the frame that shows through.
    const __m128i ilo = _mm_sub_epi16(max, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff));
    const __m128i ihi = _mm_sub_epi16(max, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff));
    const __m128i lo = divide255Lanes(_mm_mullo_epi16(_mm_unpacklo_epi8(frame, zero), ilo));
    const __m128i hi = divide255Lanes(_mm_mullo_epi16(_mm_unpackhi_epi8(frame, zero), ihi));
    // A wrapping byte addition is enough for the reason given by blendPixel: premultiplied sums do
    // not pass 255.
    return _mm_add_epi8(source, _mm_packus_epi16(lo, hi));
}

inline __m128i make4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const __m128i ab =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    const __m128i cd =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_cvtsi32_si128(static_cast<int>(d)));
    return _mm_unpacklo_epi64(ab, cd);
}

// A pixel and its right-hand neighbour mixed by the packed weights (256 - w, w): the four channel
// sums in 32-bit lanes, not yet divided by 256.
inline __m128i mixPair(const uint32_t* pair, uint32_t weights) {
    // Reads eight bytes, so the pixel after `pair` must be readable even when its weight is 0. The
    // spare pixel at the end of PixelImage provides that for the last texel.
    const __m128i both = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair));
    // Puts each channel of the pixel next to the same channel of its neighbour, so that one
    // multiply-add yields pixel x (256 - w) + neighbour x w for all four channels.
    const __m128i interleaved =
        _mm_unpacklo_epi8(_mm_unpacklo_epi8(both, _mm_srli_si128(both, 4)), _mm_setzero_si128());
    return _mm_madd_epi16(interleaved, _mm_set1_epi32(static_cast<int>(weights)));
}

// Four pixels, each mixed with its right-hand neighbour.
inline __m128i mixPairs4(const uint32_t* p0, const uint32_t* p1, const uint32_t* p2, const uint32_t* p3,
                         uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    // Dividing by 256 brings the sums to at most 255, so neither packing step saturates, and the
    // pixels stay in the order p0 to p3.
    const __m128i lo =
        _mm_packs_epi32(_mm_srli_epi32(mixPair(p0, w0), 8), _mm_srli_epi32(mixPair(p1, w1), 8));
    const __m128i hi =
        _mm_packs_epi32(_mm_srli_epi32(mixPair(p2, w2), 8), _mm_srli_epi32(mixPair(p3, w3), 8));
    return _mm_packus_epi16(lo, hi);
}
#endif

// The low half weighs the pixel and the high half its neighbour: w = 64 gives 192 | 64 << 16.
// Shifting right by 16 recovers w, as filterRow() does for its last pixels.
inline uint32_t pairWeights(uint32_t w) {
    return (256 - w) | (w << 16);
}

#if defined(__SSE2__)
#endif

// Takes straight colour: red 200 at alpha 128 is stored as 100.
uint32_t premultipliedColour(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (a << 24) | (channelTimes(r, a) << 16) | (channelTimes(g, a) << 8) | channelTimes(b, a);
}

// The picture columns (or rows) a mapping may read: from the texel under the lower coordinate
// to the one under the upper, so filtering never reaches past the part of the picture drawn.
void texelBounds(double lower, double upper, int size, int& first, int& last) {
    // Bounds are inclusive. For 2.0005 to 5.0005 in a picture 8 wide, the slack gives
    // floor(2.0015) = 2 and ceil(4.9995) - 1 = 4; without it, texel 5 would count as well. `last`
    // is clamped to at least `first`, so a mapping of no width still reads one texel.
    first = std::clamp(static_cast<int>(std::floor(lower + kTexelSlack)), 0, size - 1);
    last = std::clamp(static_cast<int>(std::ceil(upper - kTexelSlack)) - 1, first, size - 1);
}

// A sample position in texels (already less half a texel) as two texel indices within bounds and
// the weight of the second, 0 to 255.
struct Sample {
    int first;
    int second;
    uint32_t weight;
};

Sample sampleAt(double position, int lowest, int highest) {
    double whole = std::floor(position);
    int weight = static_cast<int>(std::lround((position - whole) * 256));
    // A fraction close to 1 rounds to 256, which is outside the weight's range, so it becomes the
    // next texel with weight 0: 2.999 gives texel 3.
    if (weight >= 256) {
        whole += 1;
        weight = 0;
    }
    // Limited before the conversion, since a double outside int's range has no defined result; the
    // limit also leaves room for index + 1.
    const int index = static_cast<int>(std::clamp(whole, -1.0e9, 1.0e9));
    const int first = std::clamp(index, lowest, highest), second = std::clamp(index + 1, lowest, highest);
    // Clamped at an edge, both reads are the same texel: the neighbour gets no weight.
    return {first, second, first == second ? 0u : static_cast<uint32_t>(weight)};
}

bool sameColour(const RasterVertex& a, const RasterVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

// Ends are exclusive. Rectangles that do not meet give an end at or before its start on at least
// one axis.
PixelRect PixelRect::intersected(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// What a vertex colour means for the pixels written. It is worked out once for a draw of one
// colour, and again for each pixel where a textured triangle's colour varies.
struct Rasterizer::Paint {
    Write write = Write::Blend;
    Tint tint = Tint::None;
    uint32_t colour = 0; // premultiplied, for a draw without a picture
    uint32_t ka = 255;   // premultiplied colour factors a picture is multiplied by
    uint32_t kr = 255;
    uint32_t kg = 255;
    uint32_t kb = 255;

    static Paint of(const PixelImage* image, const RasterVertex& v) {
        Paint paint;
        if (!image) {
            paint.colour = premultipliedColour(v.r, v.g, v.b, v.a);
            // At full alpha nothing of the frame remains, so the pixels can be stored without
            // being read.
            paint.write = v.a == 255 ? Write::Store : Write::Blend;
            return paint;
        }
        paint.ka = v.a;
        // Texels are already premultiplied, so colour channels are multiplied by colour x alpha
        // and the texel's alpha by alpha alone; the product is premultiplied again. Red 255 at
        // alpha 128 gives kr = 128.
        paint.kr = channelTimes(v.r, v.a);
        paint.kg = channelTimes(v.g, v.a);
        paint.kb = channelTimes(v.b, v.a);
        const bool white = v.r == 255 && v.g == 255 && v.b == 255;
        // With white, the colour factors all equal ka, so a single factor serves; at full alpha as
        // well, the texel needs no change.
        paint.tint = white ? (v.a == 255 ? Tint::None : Tint::Alpha) : Tint::Colour;
        // Overwriting needs both an opaque picture and a full vertex alpha; otherwise the frame
        // may show through.
        paint.write = image->opaque && v.a == 255 ? Write::Store : Write::Blend;
#if defined(__SSE2__)
        const short a = static_cast<short>(paint.ka), r = static_cast<short>(paint.kr),
                    g = static_cast<short>(paint.kg), b = static_cast<short>(paint.kb);
        // Listed from the highest lane down, which matches 0xAARRGGBB pixels widened to 16 bits:
        // blue in the lowest lane, alpha in the highest.
        paint.factors = _mm_set_epi16(a, r, g, b, a, r, g, b);
#endif
        return paint;
    }

    // The tint is a template argument, so the choice is made at compile time and not once a pixel.
    template <Tint T> uint32_t apply(uint32_t p) const {
        if constexpr (T == Tint::Alpha) {
            return scalePixel(p, ka);
        } else if constexpr (T == Tint::Colour) {
            return tintPixel(p, ka, kr, kg, kb);
        } else {
            return p;
        }
    }

#if defined(__SSE2__)
    __m128i factors = _mm_set1_epi16(255); // ka, kr, kg, kb for two pixels

    // Alpha and Colour share one path: for a white colour the four factors are equal, so the
    // result is that of scalePixel.
    template <Tint T> __m128i apply4(__m128i p) const {
        if constexpr (T == Tint::None) {
            return p;
        } else {
            return scale4(p, factors);
        }
    }
#endif
};

namespace {

// Storing forces the frame's alpha to 255. When blending, the tests for opaque and empty sources
// only save work: blendPixel would give the same pixel in both cases.
template <bool Store> inline void put(uint32_t& frame, uint32_t source) {
    if constexpr (Store) {
        frame = source | 0xff000000u;
    } else {
        const uint32_t alpha = source >> 24;
        if (alpha == 255) {
            frame = source;
        } else if (source != 0) {
            frame = blendPixel(frame, source);
        }
    }
}

#if defined(__SSE2__)
// Blends without the shortcuts of put(): an opaque source scales the frame by 0 and an empty one
// by 255 / 255, so the outcome matches.
template <bool Store> inline void put4(uint32_t* frame, __m128i source) {
    if constexpr (Store) {
        store4(frame, _mm_or_si128(source, _mm_set1_epi32(static_cast<int>(0xff000000u))));
    } else {
        store4(frame, blend4(load4(frame), source));
    }
}
#endif

} // namespace

// The frame is borrowed, not owned, and `rowPitch` counts pixels, not bytes, because it is added
// to a uint32_t pointer. A null frame gets zero size. A clip set earlier is replaced by the whole
// new frame.
void Rasterizer::setTarget(uint32_t* pixels, int w, int h, int rowPitch) {
    target = pixels;
    width = pixels ? std::max(0, w) : 0;
    height = pixels ? std::max(0, h) : 0;
    pitch = rowPitch;
    clearClip();
}

// Cut to the frame here, so the drawing loops need to test against the clip alone.
void Rasterizer::setClip(const PixelRect& rect) {
    clip = rect.intersected(PixelRect{0, 0, width, height});
}

void Rasterizer::clearClip() {
    clip = PixelRect{0, 0, width, height};
}

// Fills the clip, not the whole frame, and makes it opaque whatever the top byte of `rgb` holds.
void Rasterizer::clear(uint32_t rgb) {
    const uint32_t value = 0xff000000u | rgb;
    for (int y = clip.y0; y < clip.y1; ++y) {
        uint32_t* row = target + static_cast<ptrdiff_t>(y) * pitch;
        std::fill(row + clip.x0, row + clip.x1, value);
    }
}

PixelRect Rasterizer::coveredPixels(float left, float top, float right, float bottom) {
    // Written as a negated "less than" so that NaN, which fails the comparison, is refused along
    // with far-off positions.
    if (!(std::fabs(left) < kFarthest && std::fabs(right) < kFarthest && std::fabs(top) < kFarthest &&
          std::fabs(bottom) < kFarthest)) {
        return {};
    }
    // The right and bottom results are exclusive: left 10.5 and right 12.5 give 10 and 12, so
    // columns 10 and 11 are covered.
    return {firstPixelAfter(snap(left)), firstPixelAfter(snap(top)), firstPixelAfter(snap(right)),
            firstPixelAfter(snap(bottom))};
}

// Tells whether six vertices are two triangles forming an axis-aligned rectangle with one colour
// and an unskewed picture. Comparisons are exact, since a near miss is still drawn properly as two
// triangles. `quad` is written only on success.
bool Rasterizer::uprightQuad(const RasterVertex* v, UprightQuad& quad) {
    float xs[2] = {v[0].x, v[0].x};
    float ys[2] = {v[0].y, v[0].y};
    for (int k = 0; k < 6; ++k) {
        if (!sameColour(v[k], v[0])) {
            return false;
        }
        xs[0] = std::min(xs[0], v[k].x);
        xs[1] = std::max(xs[1], v[k].x);
        ys[0] = std::min(ys[0], v[k].y);
        ys[1] = std::max(ys[1], v[k].y);
    }
    // A rectangle of no width or height is refused; drawTriangle() then drops its triangles for
    // having no area.
    if (!(xs[1] > xs[0] && ys[1] > ys[0])) {
        return false;
    }
    // Each vertex on a corner; each triangle on three different corners; together they share one
    // diagonal (its corners twice each, the other two once), so their union is the rectangle.
    int uses[2][2] = {};
    bool seen[2][2] = {};
    float us[2][2] = {};
    float vs[2][2] = {};
    for (int t = 0; t < 2; ++t) {
        int corners[3];
        for (int k = 0; k < 3; ++k) {
            const RasterVertex& p = v[t * 3 + k];
            // Both coordinates must equal an extreme exactly; a vertex anywhere else means the
            // shape is not a plain rectangle.
            const int cx = p.x == xs[0] ? 0 : (p.x == xs[1] ? 1 : -1);
            const int cy = p.y == ys[0] ? 0 : (p.y == ys[1] ? 1 : -1);
            if (cx < 0 || cy < 0) {
                return false;
            }
            // The triangles must agree on the picture position of a corner they share, or one
            // mapping could not describe both.
            if (seen[cx][cy] && (us[cx][cy] != p.u || vs[cx][cy] != p.v)) {
                return false;
            }
            seen[cx][cy] = true;
            us[cx][cy] = p.u;
            vs[cx][cy] = p.v;
            ++uses[cx][cy];
            // Numbers the corners 0 to 3, so that a triangle using one corner twice is easy to
            // detect.
            corners[k] = cx * 2 + cy;
        }
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]) {
            return false;
        }
    }
    // Corners 0, 1, 3 and 0, 2, 3 use 0 and 3 twice and the others once: the main diagonal. Two
    // triangles over the same three corners fail both tests.
    const bool mainDiagonal = uses[0][0] == 2 && uses[1][1] == 2 && uses[0][1] == 1 && uses[1][0] == 1;
    const bool otherDiagonal = uses[0][1] == 2 && uses[1][0] == 2 && uses[0][0] == 1 && uses[1][1] == 1;
    if (!mainDiagonal && !otherDiagonal) {
        return false;
    }
    // The picture's u must follow the frame's x alone and its v the frame's y alone.
    if (us[0][0] != us[0][1] || us[1][0] != us[1][1] || vs[0][0] != vs[1][0] || vs[0][1] != vs[1][1]) {
        return false;
    }
    quad = UprightQuad{xs[0], ys[0], xs[1], ys[1], us[0][0], us[1][0], vs[0][0], vs[0][1]};
    return true;
}

void Rasterizer::drawTriangles(const PixelImage* image, const RasterVertex* vertices, size_t count) {
    if (!target || clip.empty() || (image && image->empty())) {
        return;
    }
    size_t i = 0;
    UprightQuad quad;
    // One or two vertices left over at the end are ignored.
    while (i + 2 < count) {
        if (i + 5 < count && uprightQuad(&vertices[i], quad)) {
            drawQuad(image, quad, vertices[i]);
            i += 6;
            continue;
        }
        drawTriangle(image, vertices[i], vertices[i + 1], vertices[i + 2]);
        // Moves on by one triangle only, so a rectangle that follows a lone triangle is still
        // recognised on the next turn.
        i += 3;
    }
}

// One vertex is enough for the colour, as uprightQuad() accepts only six of the same colour.
void Rasterizer::drawQuad(const PixelImage* image, const UprightQuad& quad, const RasterVertex& colour) {
    if (colour.a == 0) {
        return;
    }
    const PixelRect rect = coveredPixels(quad.left, quad.top, quad.right, quad.bottom).intersected(clip);
    if (rect.empty()) {
        return;
    }
    const Paint paint = Paint::of(image, colour);
    if (!image) {
        fillRect(rect, paint);
        return;
    }
    drawQuadRows(*image, rect, quad, paint);
}

void Rasterizer::fillRect(const PixelRect& rect, const Paint& paint) {
    for (int y = rect.y0; y < rect.y1; ++y) {
        uint32_t* row = target + static_cast<ptrdiff_t>(y) * pitch;
        // Write::Store without a picture comes only from alpha 255, so paint.colour is already a
        // complete frame pixel.
        if (paint.write == Write::Store) {
            std::fill(row + rect.x0, row + rect.x1, paint.colour);
        } else {
            for (int x = rect.x0; x < rect.x1; ++x) {
                row[x] = blendPixel(row[x], paint.colour);
            }
        }
    }
}

template <Rasterizer::Write W, Rasterizer::Tint T>
void Rasterizer::writeRow(uint32_t* out, const uint32_t* in, int count, const Paint& paint) {
    int i = 0;
#if defined(__SSE2__)
    // Takes whole groups of four and leaves the rest to the loop below, so nothing past `count` is
    // read or written: of 10 pixels, 8 go here and 2 there.
    for (; i + 4 <= count; i += 4) {
        put4<W == Write::Store>(out + i, paint.apply4<T>(load4(in + i)));
    }
#endif
    for (; i < count; ++i) {
        put<W == Write::Store>(out[i], paint.apply<T>(in[i]));
    }
}

template <Rasterizer::Write W, Rasterizer::Tint T>
void Rasterizer::writeRowLerp(uint32_t* out, const uint32_t* upper, const uint32_t* lower, uint32_t weight,
                              int count, const Paint& paint) {
    int i = 0;
#if defined(__SSE2__)
    // One weight, that of the lower row, holds for the whole row, since a rectangle's v depends on
    // y alone.
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    for (; i + 4 <= count; i += 4) {
        put4<W == Write::Store>(out + i, paint.apply4<T>(lerp4(load4(upper + i), load4(lower + i), w, w)));
    }
#endif
    for (; i < count; ++i) {
        put<W == Write::Store>(out[i], paint.apply<T>(lerpPixel(upper[i], lower[i], weight)));
    }
}

// Filters one picture row horizontally using the tables drawQuadRows() has just filled. It always
// reads the texel after first[k]; where the sample was clamped the weight is 0, so whatever lies
// there has no effect.
void Rasterizer::filterRow(const PixelImage& image, int sourceRow, uint32_t* out, int count) {
    const uint32_t* row = image.row(sourceRow);
    const int32_t* first = columnFirst.data();
    const uint32_t* weights = columnWeights.data();
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= count; k += 4) {
        store4(out + k, mixPairs4(row + first[k], row + first[k + 1], row + first[k + 2], row + first[k + 3],
                                  weights[k], weights[k + 1], weights[k + 2], weights[k + 3]));
    }
#endif
    for (; k < count; ++k) {
        out[k] = lerpPixel(row[first[k]], row[first[k] + 1], weights[k] >> 16);
    }
}

// Filters in two passes: picture rows are first resampled to the rectangle's columns, then two of
// them are mixed for each frame row. The column tables are computed once, and when the picture is
// enlarged a filtered row serves several frame rows.
void Rasterizer::drawQuadRows(const PixelImage& image, const PixelRect& rect, const UprightQuad& quad,
                              const Paint& paint) {
    const int count = rect.x1 - rect.x0;
    const size_t columns = static_cast<size_t>(count);
    columnFirst.resize(columns);
    columnWeights.resize(columns);
    // Where each column's centre falls in the picture, in texels.
    const double uLeft = static_cast<double>(quad.uLeft) * image.width;
    const double uRight = static_cast<double>(quad.uRight) * image.width;
    // Measured over the whole rectangle, not its clipped part, so clipping does not shift or
    // stretch the picture. It is negative for a mirrored picture, which is why the bounds below
    // take the min and max.
    const double texelsPerPixelX = (uRight - uLeft) / (static_cast<double>(quad.right) - quad.left);
    int firstColumn = 0, lastColumn = 0;
    texelBounds(std::min(uLeft, uRight), std::max(uLeft, uRight), image.width, firstColumn, lastColumn);
    bool straight = true; // the columns read the picture one to one, unfiltered
    for (size_t k = 0; k < columns; ++k) {
        const double centre = rect.x0 + static_cast<double>(k) + 0.5;
        // Half a texel is taken off because texel centres lie at halves: with left 10, a scale of
        // 1 and pixel centre 10.5, the position is 0.5 - 0.5 = 0, exactly texel 0.
        const Sample s =
            sampleAt(uLeft + (centre - quad.left) * texelsPerPixelX - 0.5, firstColumn, lastColumn);
        columnFirst[k] = s.first;
        columnWeights[k] = pairWeights(s.weight);
        // Needs weight 0 throughout and texels that rise by one per column, so scaled, mirrored or
        // edge-clamped columns clear it.
        straight = straight && s.weight == 0 && s.first == columnFirst[0] + static_cast<int>(k);
    }
    const double vTop = static_cast<double>(quad.vTop) * image.height;
    const double vBottom = static_cast<double>(quad.vBottom) * image.height;
    const double texelsPerPixelY = (vBottom - vTop) / (static_cast<double>(quad.bottom) - quad.top);
    int firstRow = 0, lastRow = 0;
    texelBounds(std::min(vTop, vBottom), std::max(vTop, vBottom), image.height, firstRow, lastRow);

    using WriteRow = void (Rasterizer::*)(uint32_t*, const uint32_t*, int, const Paint&);
    using WriteRowLerp =
        void (Rasterizer::*)(uint32_t*, const uint32_t*, const uint32_t*, uint32_t, int, const Paint&);
    WriteRow write = nullptr;
    WriteRowLerp writeLerp = nullptr;
    const bool store = paint.write == Write::Store;
    // Picks the row writers once per rectangle, which keeps tests of tint and write mode out of
    // the pixel loops.
    switch (paint.tint) {
    case Tint::None:
        write = store ? &Rasterizer::writeRow<Write::Store, Tint::None>
                      : &Rasterizer::writeRow<Write::Blend, Tint::None>;
        writeLerp = store ? &Rasterizer::writeRowLerp<Write::Store, Tint::None>
                          : &Rasterizer::writeRowLerp<Write::Blend, Tint::None>;
        break;
    case Tint::Alpha:
        write = store ? &Rasterizer::writeRow<Write::Store, Tint::Alpha>
                      : &Rasterizer::writeRow<Write::Blend, Tint::Alpha>;
        writeLerp = store ? &Rasterizer::writeRowLerp<Write::Store, Tint::Alpha>
                          : &Rasterizer::writeRowLerp<Write::Blend, Tint::Alpha>;
        break;
    case Tint::Colour:
        write = store ? &Rasterizer::writeRow<Write::Store, Tint::Colour>
                      : &Rasterizer::writeRow<Write::Blend, Tint::Colour>;
        writeLerp = store ? &Rasterizer::writeRowLerp<Write::Store, Tint::Colour>
                          : &Rasterizer::writeRowLerp<Write::Blend, Tint::Colour>;
        break;
    }

    // Picture rows filtered to the rectangle's columns, kept while the rows below still read them.
    filteredRowOf[0] = filteredRowOf[1] = -1;
    // Returns a picture row resampled to the rectangle's columns. For one-to-one columns it points
    // into the picture itself; otherwise it uses one of two cached slots. `keepSlot` names the
    // slot holding the other row of the pair, which must survive, or is -1.
    auto filtered = [&](int sourceRow, int keepSlot) -> const uint32_t* {
        if (straight) {
            return image.row(sourceRow) + columnFirst[0];
        }
        for (int slot = 0; slot < 2; ++slot) {
            if (filteredRowOf[slot] == sourceRow) {
                return filteredRows[slot].data();
            }
        }
        // With rows 3 and 4 in slots 0 and 1 and rows 4 and 5 wanted, row 4 is found in slot 1 and
        // row 5 replaces row 3 in slot 0.
        const int slot = keepSlot == 0 ? 1 : 0;
        filteredRows[slot].resize(columns);
        filterRow(image, sourceRow, filteredRows[slot].data(), count);
        filteredRowOf[slot] = sourceRow;
        return filteredRows[slot].data();
    };
    auto slotOf = [&](int sourceRow) {
        return filteredRowOf[0] == sourceRow ? 0 : (filteredRowOf[1] == sourceRow ? 1 : -1);
    };

    for (int y = rect.y0; y < rect.y1; ++y) {
        const double centre = y + 0.5;
        const Sample s = sampleAt(vTop + (centre - quad.top) * texelsPerPixelY - 0.5, firstRow, lastRow);
        uint32_t* out = target + static_cast<ptrdiff_t>(y) * pitch + rect.x0;
        // When the position falls on a row or is clamped at an edge, one picture row suffices and
        // the vertical mix is skipped.
        if (s.weight == 0 || s.first == s.second) {
            (this->*write)(out, filtered(s.first, -1), count, paint);
            continue;
        }
        // The lower row's slot is protected while the upper is fetched, and the other way round
        // below. Without that, the second fetch could overwrite the row `upper` points to.
        const uint32_t* upper = filtered(s.first, slotOf(s.second));
        const uint32_t* lower = filtered(s.second, slotOf(s.first));
        (this->*writeLerp)(out, upper, lower, s.weight, count, paint);
    }
}

// Bilinear reads of a picture within the texels a triangle maps, at 16.16 fixed-point positions
// already less half a texel.
struct Rasterizer::Sampler {
    const PixelImage* image;
    // Inclusive limits, as texelBounds() gives them.
    int firstColumn, lastColumn, firstRow, lastRow;

    // The upper-left texel of the four a position mixes (its right-hand neighbour follows it), the
    // row below it, and the weights of the right-hand and lower texels (0 where clamped at an edge).
    void locate(int64_t s, int64_t t, const uint32_t*& upper, const uint32_t*& lower, uint32_t& fx,
                uint32_t& fy) const {
        // The shift rounds down for negative positions too: -0.25 texels is -16384, which gives
        // index -1 and is then clamped.
        const int64_t si = s >> 16, ti = t >> 16;
        const int64_t column = std::clamp<int64_t>(si, firstColumn, lastColumn);
        const int64_t row = std::clamp<int64_t>(ti, firstRow, lastRow);
        const int64_t below = std::clamp<int64_t>(ti + 1, firstRow, lastRow);
        // On the last column the right-hand neighbour is outside the mapped part, and before the
        // first column the position itself is, so both get weight 0.
        fx = si >= firstColumn && si < lastColumn ? static_cast<uint32_t>(s >> 8) & 0xff : 0;
        fy = below != row ? static_cast<uint32_t>(t >> 8) & 0xff : 0;
        const uint32_t* pixels = image->pixels.data();
        upper = pixels + row * image->width + column;
        lower = pixels + below * image->width + column;
    }
    uint32_t texel(int64_t s, int64_t t) const {
        const uint32_t *upper = nullptr, *lower = nullptr;
        uint32_t fx = 0, fy = 0;
        locate(s, t, upper, lower, fx, fy);
        // Mixes horizontally first and then vertically, as the four-pixel loop in texturedSpan()
        // does; another order would round differently and show where the two loops meet.
        return lerpPixel(lerpPixel(upper[0], upper[1], fx), lerpPixel(lower[0], lower[1], fx), fy);
    }
};

namespace {

// The pixels i in [first, end) of a span where position + step x i stays in [low, high); both
// within [0, count].
void stepsWithin(int64_t position, int64_t step, int64_t low, int64_t high, int count, int& first, int& end) {
    // A position that does not move is inside for the whole span or for none of it.
    if (step == 0) {
        const bool inside = position >= low && position < high;
        first = 0;
        end = inside ? count : 0;
        return;
    }
    int64_t a = 0, b = 0; // i >= a and i < b
    if (step > 0) {
        // From position 0 in steps of 32768, the range 65536 to 196608 gives ceil(2) = 2 and
        // ceil(6) = 6, so pixels 2 to 5; pixel 6 would land on the excluded upper end.
        a = ceilDiv(low - position, step);
        b = ceilDiv(high - position, step);
    } else {
        // Going down, the upper end is what delays the start, and being exclusive it needs floor +
        // 1. From 196608 in steps of -65536 with the range 65536 to 196608, a is 1 and b is 3:
        // pixels 1 and 2.
        a = floorDiv(position - high, -step) + 1;
        b = floorDiv(position - low, -step) + 1;
    }
    // Clamped while still 64 bits wide, since a small step can put the crossing far outside int;
    // `end` is kept from falling below `first`.
    first = static_cast<int>(std::clamp<int64_t>(a, 0, count));
    end = static_cast<int>(std::clamp<int64_t>(b, first, count));
}

} // namespace

template <Rasterizer::Write W, Rasterizer::Tint T>
void Rasterizer::texturedSpan(const Span& span, const Sampler& sampler, const Paint& paint) {
    int i = 0;
    int64_t s = span.s, t = span.t;
    // Shares i, s and t with the four-pixel loop, so each part resumes at the pixel and picture
    // position where the last one stopped.
    auto clamped = [&](int until) {
        for (; i < until; ++i, s += span.ds, t += span.dt) {
            put<W == Write::Store>(span.out[i], paint.apply<T>(sampler.texel(s, t)));
        }
    };
#if defined(__SSE2__)
    // The middle of the span, where every pixel reads a texel and its right and lower neighbours
    // inside the texels the triangle maps, needs no clamping: it goes four pixels at a time.
    int columnsFirst = 0, columnsEnd = 0, rowsFirst = 0, rowsEnd = 0;
    // The last column and row serve as exclusive ends, because a texel there has no neighbour
    // inside the mapped part.
    stepsWithin(s, span.ds, int64_t(sampler.firstColumn) << 16, int64_t(sampler.lastColumn) << 16, span.count,
                columnsFirst, columnsEnd);
    stepsWithin(t, span.dt, int64_t(sampler.firstRow) << 16, int64_t(sampler.lastRow) << 16, span.count,
                rowsFirst, rowsEnd);
    const int middleFirst = std::max(columnsFirst, rowsFirst), middleEnd = std::min(columnsEnd, rowsEnd);
    if (middleEnd - middleFirst >= 4) {
        // Draws the pixels before the middle. With 20 pixels and a middle of 3 to 16, pixels 0 to
        // 2 go here, 3 to 14 in three groups of four, and 15 to 19 in the final call.
        clamped(middleFirst);
        const uint32_t* pixels = sampler.image->pixels.data();
        const ptrdiff_t width = sampler.image->width;
        for (; i + 4 <= middleEnd; i += 4) {
            const uint32_t* upper[4];
            uint32_t fx[4], fy[4];
            for (int k = 0; k < 4; ++k, s += span.ds, t += span.dt) {
                upper[k] = pixels + (t >> 16) * width + (s >> 16);
                fx[k] = pairWeights(static_cast<uint32_t>(s >> 8) & 0xff);
                fy[k] = static_cast<uint32_t>(t >> 8) & 0xff;
            }
            const __m128i top = mixPairs4(upper[0], upper[1], upper[2], upper[3], fx[0], fx[1], fx[2], fx[3]);
            // One picture width further on is the texel directly below, which the middle's row
            // limits keep within the mapped part.
            const __m128i bottom = mixPairs4(upper[0] + width, upper[1] + width, upper[2] + width,
                                             upper[3] + width, fx[0], fx[1], fx[2], fx[3]);
            const __m128i texel = lerp4(top, bottom, weightLanes(fy[0], fy[1]), weightLanes(fy[2], fy[3]));
            put4<W == Write::Store>(span.out + i, paint.apply4<T>(texel));
        }
    }
#endif
    // Finishes the span: the rest of the middle and the clamped end, or all of it when there was
    // no long enough middle or no SSE2.
    clamped(span.count);
}

void Rasterizer::drawTriangle(const PixelImage* image, const RasterVertex& a, const RasterVertex& b0,
                              const RasterVertex& c0) {
    // Also turns away NaN. The limit keeps snapped values within 2^28, so differences stay within
    // 2^29 and their products fit easily in 64 bits.
    for (const RasterVertex* p : {&a, &b0, &c0}) {
        if (!(std::fabs(p->x) < kFarthest && std::fabs(p->y) < kFarthest)) {
            return;
        }
    }
    if (a.a == 0 && b0.a == 0 && c0.a == 0) {
        return;
    }
    // Snapped before any test, so triangles sharing a corner use identical integers and their
    // common edge matches exactly.
    int64_t X[3] = {snap(a.x), snap(b0.x), snap(c0.x)};
    int64_t Y[3] = {snap(a.y), snap(b0.y), snap(c0.y)};
    const RasterVertex* v[3] = {&a, &b0, &c0};
    // Twice the signed area in snapped units; zero means the corners lie on a line or snapped
    // together.
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) {
        return;
    }
    // Swapping two corners makes the area positive, so that inside is the positive side of all
    // three edges and both windings are drawn. The vertices are swapped too, to keep colours and
    // picture positions with their corners.
    if (area < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    const int rowFirst = std::max(clip.y0, firstPixelAfter(std::min({Y[0], Y[1], Y[2]})));
    const int rowEnd = std::min(clip.y1, firstPixelAfter(std::max({Y[0], Y[1], Y[2]})));
    if (rowFirst >= rowEnd) {
        return;
    }

    // Edge e runs from corner e to the next; inside is where every edge function is positive, or
    // zero on a top or left edge.
    struct Edge {
        int64_t x, y, dx, dy, threshold;
    };
    Edge edges[3];
    for (int e = 0; e < 3; ++e) {
        const int n = (e + 1) % 3;
        const int64_t dx = X[n] - X[e], dy = Y[n] - Y[e];
        // With positive area and y growing downwards, an edge going up has the inside on its
        // right, and a level one going right has it below. Neighbouring triangles run along a
        // shared edge in opposite directions, so a pixel centre exactly on it belongs to just one;
        // otherwise translucent seams would be blended twice.
        const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
        // Edge values are integers, so requiring at least 1 means strictly inside.
        edges[e] = Edge{X[e], Y[e], dx, dy, topOrLeft ? 0 : 1};
    }

    // Picture coordinates and colours as planes over the frame: value = base + perX x + perY y.
    const double x0 = static_cast<double>(X[0]) / kSubpixel, y0 = static_cast<double>(Y[0]) / kSubpixel;
    const double ex1 = static_cast<double>(X[1] - X[0]) / kSubpixel,
                 ey1 = static_cast<double>(Y[1] - Y[0]) / kSubpixel;
    const double ex2 = static_cast<double>(X[2] - X[0]) / kSubpixel,
                 ey2 = static_cast<double>(Y[2] - Y[0]) / kSubpixel;
    // Twice the area in pixels. plane() divides by it, which is why triangles of zero area return
    // earlier.
    const double det = ex1 * ey2 - ex2 * ey1;
    struct Plane {
        double perX, perY, at0;
        double at(double x, double y, double ox, double oy) const {
            return at0 + perX * (x - ox) + perY * (y - oy);
        }
    };
    // Solves for the plane through the values at the three corners. For corners (0,0), (10,0),
    // (0,10) with values 0, 20, 0, det is 100, perX is 20 x 10 / 100 = 2 and perY is 0.
    auto plane = [&](double f0, double f1, double f2) {
        const double d1 = f1 - f0, d2 = f2 - f0;
        return Plane{(d1 * ey2 - d2 * ey1) / det, (d2 * ex1 - d1 * ex2) / det, f0};
    };

    // The colour planes are filled only in this case, so colourAt() must not be called without it.
    const bool varying = !sameColour(*v[0], *v[1]) || !sameColour(*v[0], *v[2]);
    Plane colourPlanes[4];
    if (varying) {
        colourPlanes[0] = plane(v[0]->r, v[1]->r, v[2]->r);
        colourPlanes[1] = plane(v[0]->g, v[1]->g, v[2]->g);
        colourPlanes[2] = plane(v[0]->b, v[1]->b, v[2]->b);
        colourPlanes[3] = plane(v[0]->a, v[1]->a, v[2]->a);
    }
    auto colourAt = [&](double x, double y) {
        RasterVertex c;
        auto channel = [&](const Plane& p) {
            // Rounding can carry a value slightly outside 0 to 255 near an edge, and the cast to a
            // byte would wrap it round.
            return static_cast<uint8_t>(std::clamp(std::lround(p.at(x, y, x0, y0)), 0L, 255L));
        };
        c.r = channel(colourPlanes[0]);
        c.g = channel(colourPlanes[1]);
        c.b = channel(colourPlanes[2]);
        c.a = channel(colourPlanes[3]);
        return c;
    };
    const Paint uniform = Paint::of(image, *v[0]);

    Plane uPlane{}, vPlane{};
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    Sampler sampler{image, 0, 0, 0, 0};
    if (image) {
        const double w = image->width, h = image->height;
        // The half texel comes off here, once, so the sampler's whole positions fall on texel
        // centres.
        uPlane = plane(v[0]->u * w - 0.5, v[1]->u * w - 0.5, v[2]->u * w - 0.5);
        vPlane = plane(v[0]->v * h - 0.5, v[1]->v * h - 0.5, v[2]->v * h - 0.5);
        texelBounds(std::min({v[0]->u, v[1]->u, v[2]->u}) * w, std::max({v[0]->u, v[1]->u, v[2]->u}) * w,
                    image->width, firstColumn, lastColumn);
        texelBounds(std::min({v[0]->v, v[1]->v, v[2]->v}) * h, std::max({v[0]->v, v[1]->v, v[2]->v}) * h,
                    image->height, firstRow, lastRow);
        sampler = Sampler{image, firstColumn, lastColumn, firstRow, lastRow};
    }

    for (int row = rowFirst; row < rowEnd; ++row) {
        // The row's centre in snapped units: row 3 is at 3 x 256 + 128 = 896.
        const int64_t py = row * kSubpixel + kHalfPixel;
        int64_t left = clip.x0, right = clip.x1 - 1; // inclusive columns
        bool empty = false;
        for (const Edge& e : edges) {
            // E(px) = dx (py - y) - dy (px - x) = k - dy px
            const int64_t k = e.dx * (py - e.y) + e.dy * e.x;
            // Solves the edge for the first column whose centre passes. A left edge at x = 384
            // with dy = -512 has k = -196608, giving ceil(196608 / 512) = 384 and then column (384
            // - 128) / 256 = 1. The same line as a right edge has threshold 1: floor(196607 / 512)
            // = 383, so the last column is 0 and the two triangles meet without overlap.
            if (e.dy < 0) {
                left = std::max(left, ceilDiv(ceilDiv(e.threshold - k, -e.dy) - kHalfPixel, kSubpixel));
            } else if (e.dy > 0) {
                right = std::min(right, floorDiv(floorDiv(k - e.threshold, e.dy) - kHalfPixel, kSubpixel));
            } else if (k < e.threshold) {
                // A level edge passes or fails the row as a whole.
                empty = true;
            }
        }
        if (empty || left > right) {
            continue;
        }
        uint32_t* out = target + static_cast<ptrdiff_t>(row) * pitch;
        const double cy = row + 0.5;
        if (!image) {
            if (!varying) {
                for (int64_t x = left; x <= right; ++x) {
                    uniform.write == Write::Store ? put<true>(out[x], uniform.colour)
                                                  : put<false>(out[x], uniform.colour);
                }
            } else {
                for (int64_t x = left; x <= right; ++x) {
                    const RasterVertex c = colourAt(static_cast<double>(x) + 0.5, cy);
                    // Channels are interpolated as straight colour and premultiplied afterwards,
                    // pixel by pixel.
                    put<false>(out[x], premultipliedColour(c.r, c.g, c.b, c.a));
                }
            }
            continue;
        }
        const double cx = static_cast<double>(left) + 0.5;
        // Computed afresh from the planes for each row, so the rounding error of the fixed-point
        // steps builds up along one span at most.
        int64_t s = std::llround(uPlane.at(cx, cy, x0, y0) * 65536);
        int64_t t = std::llround(vPlane.at(cx, cy, x0, y0) * 65536);
        const int64_t ds = std::llround(uPlane.perX * 65536), dt = std::llround(vPlane.perX * 65536);
        if (varying) {
            for (int64_t x = left; x <= right; ++x, s += ds, t += dt) {
                const Paint paint = Paint::of(image, colourAt(static_cast<double>(x) + 0.5, cy));
                // The full colour tint works for any interpolated colour, because a factor of 255
                // leaves a channel unchanged.
                put<false>(out[x], paint.apply<Tint::Colour>(sampler.texel(s, t)));
            }
            continue;
        }
        // Both ends of the span are inclusive, hence the 1 added to the count.
        const Span span{out + left, static_cast<int>(right - left + 1), s, t, ds, dt};
        switch (uniform.tint) {
        case Tint::None:
            uniform.write == Write::Store ? texturedSpan<Write::Store, Tint::None>(span, sampler, uniform)
                                          : texturedSpan<Write::Blend, Tint::None>(span, sampler, uniform);
            break;
        case Tint::Alpha:
            // Blending is the only mode needed: Paint::of() picks this tint only when alpha is
            // below 255, which rules out Write::Store.
            texturedSpan<Write::Blend, Tint::Alpha>(span, sampler, uniform);
            break;
        case Tint::Colour:
            uniform.write == Write::Store ? texturedSpan<Write::Store, Tint::Colour>(span, sampler, uniform)
                                          : texturedSpan<Write::Blend, Tint::Colour>(span, sampler, uniform);
            break;
        }
    }
}
