#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

#include "engine/render/StaticLayer.h"
#include "engine/render/TextureStore.h"

namespace engine::render {
namespace {

enum class Kind : uint8_t { Solid,
                            Nearest,
                            Smooth };

// A quad made ready for scanning: the map from frame pixels to its own (s, t) in 0..1 and to
// texels of the chosen level, the texel box it may read, and its colour factors.
struct Prepared {
    Kind kind = Kind::Solid;
    bool axisAligned = false;            // texel v does not change along a row
    bool plainTint = false;              // white, fully opaque tint: texels go through unchanged
    bool fixedSpan = false;              // an upright rectangle: every row covers columns x0..x1
    int y0 = 0, y1 = 0, x0 = 0, x1 = 0;  // clip and bounds, rows and columns
    // s = s0 + sx * px + sy * py, the same for t, u and v (pixel centres px = x + 0.5).
    float s0, sx, sy, t0, tx, ty;
    float sxInv, txInv;  // 1 / sx and 1 / tx (0 when those are 0)
    float U0, Ux, Uy, V0, Vx, Vy;
    const uint32_t* texels = nullptr;
    int texWidth = 0;
    int umin = 0, umax = 0, vmin = 0, vmax = 0;
    uint32_t solid = 0;                               // premultiplied colour of a solid quad
    uint32_t fr = 256, fg = 256, fb = 256, fa = 256;  // tint factors, 0..256
};

inline uint32_t ScaleAll(uint32_t p, uint32_t f) {
    const uint32_t rb = (((p & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((p >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t Over(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    return src + ScaleAll(dst, 256 - (a + (a >> 7)));
}

inline uint32_t Tint(uint32_t p, const Prepared& q) {
    const uint32_t a = ((p >> 24) * q.fa) >> 8;
    const uint32_t r = (((p >> 16) & 0xFF) * q.fr) >> 8;
    const uint32_t g = (((p >> 8) & 0xFF) * q.fg) >> 8;
    const uint32_t b = ((p & 0xFF) * q.fb) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline void Put(uint32_t* d, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 255)
        *d = src;
    else if (a != 0)
        *d = Over(src, *d);
}

// Opaque fills (the background under everything) are the widest runs drawn; four pixels a store.
inline void FillPixels(uint32_t* d, int n, uint32_t value) {
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; n >= 4; n -= 4, d += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
#endif
    for (; n > 0; --n) *d++ = value;
}

// A translucent fill (the interface's dark strips) over n pixels, four at a time: the same
// arithmetic as Over, channel by channel in 16-bit lanes (no channel's sum passes 255, so
// nothing carries between them).
inline void BlendPixels(uint32_t* d, int n, uint32_t src) {
#ifdef __SSE2__
    const uint32_t a = src >> 24;
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - (a + (a >> 7))));
    const __m128i add = _mm_set1_epi32(static_cast<int>(src));
    const __m128i zero = _mm_setzero_si128();
    for (; n >= 4; n -= 4, d += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), keep), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), keep), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_add_epi8(_mm_packus_epi16(lo, hi), add));
    }
#endif
    for (; n > 0; --n, ++d) *d = Over(src, *d);
}

// Where 0 <= c + d * px < 1 along a row, as a column range [lo, hi); dInv is 1 / d.
inline void Narrow(float c, float d, float dInv, int& lo, int& hi) {
    if (d == 0.0f) {
        if (!(c >= 0.0f && c < 1.0f)) hi = lo;
        return;
    }
    const float a = -c * dInv, b = (1.0f - c) * dInv;
    if (d > 0.0f) {
        // px in [a, b): x >= ceil(a - 0.5), x < ceil(b - 0.5)
        lo = std::max(lo, static_cast<int>(std::ceil(a - 0.5f)));
        hi = std::min(hi, static_cast<int>(std::ceil(b - 0.5f)));
    } else {
        // px in (b, a]: x > b - 0.5, x <= a - 0.5
        lo = std::max(lo, static_cast<int>(std::floor(b - 0.5f)) + 1);
        hi = std::min(hi, static_cast<int>(std::floor(a - 0.5f)) + 1);
    }
}

bool Prepare(const DrawList& list, const Quad& q, Prepared& p) {
    if (q.a == 0) return false;
    const float det = q.ax * q.by - q.ay * q.bx;
    if (std::fabs(det) < 1e-6f) return false;
    const ClipRect& clip = list.clips[q.clip < list.clips.size() ? q.clip : 0];
    const float xs[4] = {q.ox, q.ox + q.ax, q.ox + q.bx, q.ox + q.ax + q.bx};
    const float ys[4] = {q.oy, q.oy + q.ay, q.oy + q.by, q.oy + q.ay + q.by};
    const float minX = std::min({xs[0], xs[1], xs[2], xs[3]}), maxX = std::max({xs[0], xs[1], xs[2], xs[3]});
    const float minY = std::min({ys[0], ys[1], ys[2], ys[3]}), maxY = std::max({ys[0], ys[1], ys[2], ys[3]});
    p.x0 = std::max({clip.x0, 0, static_cast<int>(std::floor(minX))});
    p.x1 = std::min({clip.x1, list.width, static_cast<int>(std::ceil(maxX)) + 1});
    p.y0 = std::max({clip.y0, 0, static_cast<int>(std::ceil(minY - 0.5f))});
    p.y1 = std::min({clip.y1, list.height, static_cast<int>(std::ceil(maxY - 0.5f))});
    if (p.x0 >= p.x1 || p.y0 >= p.y1) return false;

    // Inverse of P = o + s a + t b.
    p.sx = q.by / det, p.sy = -q.bx / det;
    p.tx = -q.ay / det, p.ty = q.ax / det;
    p.s0 = -(q.ox * p.sx + q.oy * p.sy);
    p.t0 = -(q.ox * p.tx + q.oy * p.ty);
    p.sxInv = p.sx != 0.0f ? 1.0f / p.sx : 0.0f;
    p.txInv = p.tx != 0.0f ? 1.0f / p.tx : 0.0f;
    // Upright rectangles (s along x only, t along y only), most of what is drawn: the columns
    // and rows are found once instead of on every row.
    if (p.sy == 0.0f && p.tx == 0.0f) {
        p.fixedSpan = true;
        Narrow(p.s0, p.sx, p.sxInv, p.x0, p.x1);
        Narrow(p.t0, p.ty, 1.0f / p.ty, p.y0, p.y1);
        if (p.x0 >= p.x1 || p.y0 >= p.y1) return false;
    }

    const uint32_t a = q.a;
    if (q.texture == 0) {
        p.kind = Kind::Solid;
        const uint32_t r = (q.r * a + 127) / 255, g = (q.g * a + 127) / 255, b = (q.b * a + 127) / 255;
        p.solid = (a << 24) | (r << 16) | (g << 8) | b;
        return true;
    }
    TextureData* tex = TextureStore::Find(q.texture);
    if (!tex || tex->width <= 0 || tex->height <= 0) return false;

    // Texels along a frame pixel step, at full size; smooth textures drawn smaller read a level
    // where a pixel covers about one texel.
    const float du = q.u1 - q.u0, dv = q.v1 - q.v0;
    float Ux = du * p.sx, Uy = du * p.sy, Vx = dv * p.tx, Vy = dv * p.ty;
    int level = 0;
    if (tex->smooth) {
        const float rho = std::max(std::sqrt(Ux * Ux + Vx * Vx), std::sqrt(Uy * Uy + Vy * Vy));
        // A hair of slack so that exactly half size (text on the default window) picks level 1.
        if (rho >= 1.999f)
            level = std::min(static_cast<int>(std::floor(std::log2(rho * 1.001f))), TextureStore::SoftwareLevelCount(*tex) - 1);
    }
    const TextureData::Level& lv = TextureStore::SoftwareLevel(*tex, level);
    const float k = 1.0f / static_cast<float>(1 << level);
    p.kind = tex->smooth ? Kind::Smooth : Kind::Nearest;
    p.texels = lv.pixels.data();
    p.texWidth = lv.width;
    p.Ux = Ux * k, p.Uy = Uy * k, p.Vx = Vx * k, p.Vy = Vy * k;
    p.U0 = (q.u0 + du * p.s0) * k;
    p.V0 = (q.v0 + dv * p.t0) * k;
    const float ulo = std::min(q.u0, q.u1) * k, uhi = std::max(q.u0, q.u1) * k;
    const float vlo = std::min(q.v0, q.v1) * k, vhi = std::max(q.v0, q.v1) * k;
    p.umin = std::clamp(static_cast<int>(std::floor(ulo)), 0, lv.width - 1);
    p.umax = std::clamp(static_cast<int>(std::ceil(uhi)) - 1, p.umin, lv.width - 1);
    p.vmin = std::clamp(static_cast<int>(std::floor(vlo)), 0, lv.height - 1);
    p.vmax = std::clamp(static_cast<int>(std::ceil(vhi)) - 1, p.vmin, lv.height - 1);
    p.axisAligned = p.Vx == 0.0f;
    p.plainTint = q.r == 255 && q.g == 255 && q.b == 255 && q.a == 255;
    p.fa = a + (a >> 7);
    p.fr = (q.r * p.fa + 127) / 255;
    p.fg = (q.g * p.fa + 127) / 255;
    p.fb = (q.b * p.fa + 127) / 255;
    return true;
}

template <bool kPlain, bool kAxis, bool kClamp>
inline void NearestSpan(const Prepared& q, uint32_t* row, int xs, int xe, int32_t U, int32_t V, int32_t dU, int32_t dV,
                        const uint32_t* texRow) {
    for (int x = xs; x < xe; ++x, U += dU) {
        const int iu = kClamp ? std::clamp(U >> 16, q.umin, q.umax) : (U >> 16);
        uint32_t s;
        if constexpr (kAxis) {
            s = texRow[iu];
        } else {
            const int iv = kClamp ? std::clamp(V >> 16, q.vmin, q.vmax) : (V >> 16);
            s = q.texels[static_cast<size_t>(iv) * q.texWidth + iu];
            V += dV;
        }
        if (s < 0x01000000u) continue;  // fully transparent texel
        if constexpr (!kPlain) s = Tint(s, q);
        Put(row + x, s);
    }
}

// A magnified upright row: each texel covers a run of pixels, so it is read, tinted and tested
// once for its run.
template <bool kPlain>
void NearestRuns(const Prepared& q, uint32_t* row, int xs, int xe, int32_t U, int32_t dU, const uint32_t* texRow) {
    int last = -1;
    uint32_t s = 0;
    for (int x = xs; x < xe; ++x, U += dU) {
        if (const int iu = U >> 16; iu != last) {
            last = iu;
            s = texRow[iu];
            if constexpr (!kPlain)
                if (s >= 0x01000000u) s = Tint(s, q);
        }
        if (s < 0x01000000u) continue;
        Put(row + x, s);
    }
}

template <bool kPlain, bool kAxis>
void NearestRow(const Prepared& q, uint32_t* row, int xs, int xe, float py) {
    constexpr float kFix = 65536.0f;
    const float cx = xs + 0.5f;
    const int32_t U = static_cast<int32_t>(std::floor((q.U0 + q.Uy * py + q.Ux * cx) * kFix));
    const int32_t V = static_cast<int32_t>(std::floor((q.V0 + q.Vy * py + q.Vx * cx) * kFix));
    const int32_t dU = static_cast<int32_t>(q.Ux * kFix), dV = static_cast<int32_t>(q.Vx * kFix);
    const uint32_t* texRow = nullptr;
    if constexpr (kAxis) texRow = q.texels + static_cast<size_t>(std::clamp(V >> 16, q.vmin, q.vmax)) * q.texWidth;
    // Texel coordinates move in a straight line, so when both ends of the row are inside the
    // sprite's box every pixel between is too, and the loop need not clamp.
    const int n = xe - xs - 1;
    const int64_t uEnd = static_cast<int64_t>(U) + static_cast<int64_t>(dU) * n;
    const int64_t vEnd = static_cast<int64_t>(V) + static_cast<int64_t>(dV) * n;
    auto inside = [](int64_t a, int64_t b, int lo, int hi) {
        return (a >> 16) >= lo && (a >> 16) <= hi && (b >> 16) >= lo && (b >> 16) <= hi;
    };
    const bool safe = inside(U, uEnd, q.umin, q.umax) && (kAxis || inside(V, vEnd, q.vmin, q.vmax));
    if constexpr (kAxis) {
        if (safe && dU > 0 && dU <= 0x8000) {
            NearestRuns<kPlain>(q, row, xs, xe, U, dU, texRow);
            return;
        }
    }
    if (safe)
        NearestSpan<kPlain, kAxis, false>(q, row, xs, xe, U, V, dU, dV, texRow);
    else
        NearestSpan<kPlain, kAxis, true>(q, row, xs, xe, U, V, dU, dV, texRow);
}

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) { return ScaleAll(a, 256 - f) + ScaleAll(b, f); }

void SmoothRow(const Prepared& q, uint32_t* row, int xs, int xe, float py) {
    constexpr float kFix = 65536.0f;
    const float cx = xs + 0.5f;
    // Bilinear: sample between the four texel centres around the point.
    int32_t U = static_cast<int32_t>(std::floor((q.U0 + q.Uy * py + q.Ux * cx - 0.5f) * kFix));
    int32_t V = static_cast<int32_t>(std::floor((q.V0 + q.Vy * py + q.Vx * cx - 0.5f) * kFix));
    const int32_t dU = static_cast<int32_t>(q.Ux * kFix), dV = static_cast<int32_t>(q.Vx * kFix);
    // Text drawn at the size of one of its levels, on whole pixels, reads texel centres: the
    // filter would weigh a single texel, so read it directly.
    auto onCentre = [](int32_t c) { return ((c + 0x80) & 0xFFFF) <= 0x100; };  // within 1/256 texel
    if (std::abs(dU - 0x10000) <= 1 && dV == 0 && onCentre(U) && onCentre(V)) {
        q.plainTint ? NearestRow<true, true>(q, row, xs, xe, py) : NearestRow<false, true>(q, row, xs, xe, py);
        return;
    }
    for (int x = xs; x < xe; ++x, U += dU, V += dV) {
        const int iu = U >> 16, iv = V >> 16;
        const uint32_t fu = (static_cast<uint32_t>(U) >> 8) & 0xFF, fv = (static_cast<uint32_t>(V) >> 8) & 0xFF;
        const int u0 = std::clamp(iu, q.umin, q.umax), u1 = std::clamp(iu + 1, q.umin, q.umax);
        const int v0 = std::clamp(iv, q.vmin, q.vmax), v1 = std::clamp(iv + 1, q.vmin, q.vmax);
        const uint32_t* r0 = q.texels + static_cast<size_t>(v0) * q.texWidth;
        const uint32_t* r1 = q.texels + static_cast<size_t>(v1) * q.texWidth;
        const uint32_t p00 = r0[u0], p10 = r0[u1], p01 = r1[u0], p11 = r1[u1];
        if ((p00 | p10 | p01 | p11) < 0x01000000u) continue;
        uint32_t s = Lerp(Lerp(p00, p10, fu), Lerp(p01, p11, fu), fv);
        if (!q.plainTint) s = Tint(s, q);
        Put(row + x, s);
    }
}

void DrawBand(const std::vector<Prepared>& quads, const FrameBuffer& fb, int bandY0, int bandY1,
              const StaticLayer* layer, size_t layerAt) {
    for (size_t i = 0; i <= quads.size(); ++i) {
        if (layer && i == layerAt) layer->CopyRows(fb, bandY0, bandY1);
        if (i == quads.size()) break;
        const Prepared& q = quads[i];
        const int y0 = std::max(q.y0, bandY0), y1 = std::min(q.y1, bandY1);
        for (int y = y0; y < y1; ++y) {
            const float py = y + 0.5f;
            int xs = q.x0, xe = q.x1;
            if (!q.fixedSpan) {
                Narrow(q.s0 + q.sy * py, q.sx, q.sxInv, xs, xe);
                Narrow(q.t0 + q.ty * py, q.tx, q.txInv, xs, xe);
                if (xs >= xe) continue;
            }
            uint32_t* row = fb.pixels + static_cast<size_t>(y) * fb.pitch;
            switch (q.kind) {
                case Kind::Solid:
                    if ((q.solid >> 24) == 255)
                        FillPixels(row + xs, xe - xs, q.solid);
                    else
                        BlendPixels(row + xs, xe - xs, q.solid);
                    break;
                case Kind::Nearest:
                    if (q.axisAligned)
                        q.plainTint ? NearestRow<true, true>(q, row, xs, xe, py) : NearestRow<false, true>(q, row, xs, xe, py);
                    else
                        q.plainTint ? NearestRow<true, false>(q, row, xs, xe, py) : NearestRow<false, false>(q, row, xs, xe, py);
                    break;
                case Kind::Smooth: SmoothRow(q, row, xs, xe, py); break;
            }
        }
    }
}

// A few threads that stay for the life of the process and draw bands on request.
class BandPool {
public:
    static BandPool& Get() {
        static BandPool pool;
        return pool;
    }
    void Run(int bands, int workers, const std::function<void(int)>& job) {
        EnsureWorkers(workers);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            bands_ = bands;
            next_.store(1);
            pending_ = bands - 1;
            ++round_;
        }
        wake_.notify_all();
        job(0);
        // The caller helps with bands nobody has taken yet, then waits for the rest.
        for (int b; (b = next_.fetch_add(1)) < bands;) {
            job(b);
            std::lock_guard<std::mutex> lock(mutex_);
            --pending_;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ <= 0; });
        job_ = nullptr;
    }
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

private:
    void EnsureWorkers(int n) {
        while (static_cast<int>(workers_.size()) < n) workers_.emplace_back([this] { Work(); });
    }
    void Work() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) return;
            seen = round_;
            while (job_) {
                const int b = next_.fetch_add(1);
                if (b >= bands_) break;
                const std::function<void(int)>* job = job_;
                lock.unlock();
                (*job)(b);
                lock.lock();
                if (--pending_ <= 0) done_.notify_all();
            }
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<int> next_{0};
    int bands_ = 0;
    int pending_ = 0;
    uint64_t round_ = 0;
    bool stop_ = false;
};

}  // namespace

void Rasterize(const DrawList& list, const FrameBuffer& fb, int threads) {
    static std::vector<Prepared> prepared;
    prepared.clear();
    prepared.reserve(list.quads.size());
    Prepared p;
    size_t layerAt = 0;
    for (size_t i = 0; i < list.quads.size(); ++i) {
        if (i == list.layerAt) layerAt = prepared.size();
        if (Prepare(list, list.quads[i], p)) prepared.push_back(p);
    }
    if (list.layerAt >= list.quads.size()) layerAt = prepared.size();
    const StaticLayer* layer = list.layer;
    const int height = std::min(fb.height, list.height);
    // A few bands for each thread, taken in turn as threads come free: the rows under the
    // interface's strips cost more than the rest, and the machine's other work delays a thread
    // now and then; small bands even both out.
    threads = std::clamp(threads, 1, std::max(1, height / 32));
    const int bands = threads == 1 ? 1 : std::min(threads * 4, std::max(1, height / 16));
    if (bands == 1) {
        DrawBand(prepared, fb, 0, height, layer, layerAt);
        return;
    }
    const std::function<void(int)> job = [&](int b) {
        DrawBand(prepared, fb, height * b / bands, height * (b + 1) / bands, layer, layerAt);
    };
    BandPool::Get().Run(bands, threads - 1, job);
}

int SuggestedRasterThreads(int pixels) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;  // a page without threads draws on its own
#endif
    int cores = static_cast<int>(std::thread::hardware_concurrency());
#ifdef __linux__
    // The cores this process may run on (a container or taskset may allow fewer than exist).
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
#endif
    // Small frames are not worth the hand-over; big ones use the cores but one (the display
    // server and the rest of the frame need some), at least two and up to six.
    if (pixels < 200 * 1000 || cores <= 1) return 1;
    return std::clamp(cores - 1, 2, 6);
}

}  // namespace engine::render
