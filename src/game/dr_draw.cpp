// dr_draw.cpp - the 3D refresh: frame timing, ceiling and floor, the wall
// ray caster with doors and the moving push wall, wall posts, the frame-rate
// counter, and the sprite pass that follows the walls.
//
// The ray caster is integer-only: 16.16 fixed point and table look-ups.
// Sums and products of the ray walk are done on unsigned 32-bit values and
// read back as signed ones, so they wrap the way the game's arithmetic is
// defined instead of overflowing.
#include "game/dr_draw.h"
#include "game/dr_act1.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "input/kt_in.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DR_HAVE_VBMI 1
#define DR_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

// ---- wrapping 32-bit arithmetic -------------------------------------------------

static inline int32_t Add32(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

static inline int32_t Sub32(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a - (uint32_t)b);
}

// (a * b) >> 6 with the product truncated to 32 bits first.
static inline int32_t MulShift6(int32_t a, int32_t b)
{
    return (int32_t)(uint32_t)((int64_t)a * b) >> 6;
}

// ---- state -------------------------------------------------------------------------

int32_t tics;
int32_t lasttimecount;
int32_t frameon;

bool    fpscounter;
int32_t fps_frames, fps_time, fps;

int16_t viewangle, midangle;
fixed   viewsin, viewcos;
fixed   viewx, viewy;
int16_t focaltx, focalty;
int16_t viewtx, viewty;
int32_t xpartialdown, xpartialup, ypartialdown, ypartialup;

byte   *vbuf;
int32_t vbufPitch;

const byte vgaCeiling[10] = {0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D};

int32_t pixx;
int16_t xtile, ytile;
int16_t xtilestep, ytilestep;
int32_t xintercept, yintercept;
word    xspot, yspot;
word    tilehit;
int32_t texdelta;

int32_t postx;
byte   *postsource;
int32_t lastside;
int32_t lastintercept;
int32_t lasttilehit;
int32_t lasttexture;

// Per-column steps of the current ray (change of x per tile of y and of y
// per tile of x).
static int32_t xstep, ystep;

// ---- timing -------------------------------------------------------------------------

int32_t GetTimeCount()
{
    return (int32_t)((uint32_t)SDL_GetTicks() * 7u / 100u);
}

void CalcTics()
{
    const int32_t now = GetTimeCount();
    if (now < lasttimecount)
        lasttimecount = now;

    const uint32_t ms = SDL_GetTicks();
    tics = (int32_t)(ms * 7u / 100u) - lasttimecount;
    if (tics == 0)
    {
        // In 64 bits: the tic count times 100 leaves 32 bits after a few days.
        const int64_t wait = ((int64_t)lasttimecount * 100 + 100) / 7 - (int64_t)ms;
        if (wait > 0)
            IN_Delay((Uint32)wait);
        tics = 1;
    }
    lasttimecount += tics;
    if ((uint32_t)tics > 10)
        tics = 10;
}

// ---- view ---------------------------------------------------------------------------

void CalcViewVariables()
{
    DR_CHECK((unsigned)player->angle < (unsigned)ANGLE_STEPS, "dr_draw",
             "CalcViewVariables: Player angle out of range!");
    viewangle = player->angle;
    midangle = (int16_t)(viewangle * 10);
    viewsin = sintable[viewangle];
    viewcos = costable[viewangle];
    viewx = Sub32(player->x, FixedMul(focallength, viewcos));
    viewy = Add32(player->y, FixedMul(focallength, viewsin));

    focaltx = (int16_t)(viewx >> TILESHIFT);
    focalty = (int16_t)(viewy >> TILESHIFT);
    viewtx = (int16_t)(player->x >> TILESHIFT);
    viewty = (int16_t)(player->y >> TILESHIFT);
}

static byte CeilingColor()
{
    const int level = gamestate.episode * 10 + gamestate.mapon;
    return level >= 0 && level < 10 ? vgaCeiling[level] : 0x1D;
}

// What the ceiling, floor and wall posts of a frame are drawn into, copied
// once a frame: the wall drawing thread reads this copy, not the globals
// that the ray walk writes beside them.
struct ViewTarget
{
    byte     *buf;
    ptrdiff_t pitch;
    int       width, height, half;
    byte      ceiling;
};

static ViewTarget CurrentTarget()
{
    return {.buf = vbuf, .pitch = vbufPitch, .width = viewwidth, .height = viewheight,
            .half = halfviewheight, .ceiling = CeilingColor()};
}

static void ClearView(const ViewTarget &v)
{
    byte *dest = v.buf;
    if (v.width == v.pitch)
    {
        // A view as wide as the buffer is one block of rows per colour.
        memset(dest, v.ceiling, (size_t)v.half * v.width);
        memset(dest + (size_t)v.half * v.width, FLOOR_COLOR, (size_t)(v.height - v.half) * v.width);
        return;
    }
    for (int y = 0; y < v.half; y++, dest += v.pitch)
        memset(dest, v.ceiling, v.width);
    for (int y = v.half; y < v.height; y++, dest += v.pitch)
        memset(dest, FLOOR_COLOR, v.width);
}

void VGAClearScreen()
{
    ClearView(CurrentTarget());
}

// ---- posts -----------------------------------------------------------------------------

int CalcHeight()
{
    fixed z = FixedMul(Sub32(xintercept, viewx), viewcos)
            - FixedMul(Sub32(yintercept, viewy), viewsin);
    if (z < MIN_DISTANCE)
        z = MIN_DISTANCE;
    return heightnumerator / (z >> 8);
}

// Row stores for a run of identical posts, one kind per run width, chosen
// once per run so that the row loop has no branch on the width. A run of
// w bytes from n to 2n is written as two stores of n bytes that overlap in
// the middle.
template <typename T>
static inline void StorePair(byte *dest, T v, int width)
{
    memcpy(dest, &v, sizeof v);
    memcpy(dest + width - (int)sizeof v, &v, sizeof v);
}

struct RowOne
{
    static void Fill(byte *dest, byte color, int) { *dest = color; }
};

// Runs of exactly 2, 4 or 8 columns are common (the height is recomputed
// on every fourth column): they take one store per row.
template <typename T>
struct RowExact
{
    static void Fill(byte *dest, byte color, int)
    {
        const T v = (T)(0x0101010101010101ull * color);
        memcpy(dest, &v, sizeof v);
    }
};

struct RowUpTo4
{
    static void Fill(byte *dest, byte color, int width)
    {
        StorePair<uint16_t>(dest, (uint16_t)(0x0101u * color), width);
    }
};

struct RowUpTo8
{
    static void Fill(byte *dest, byte color, int width)
    {
        StorePair<uint32_t>(dest, 0x01010101u * color, width);
    }
};

struct RowUpTo16
{
    static void Fill(byte *dest, byte color, int width)
    {
        StorePair<uint64_t>(dest, 0x0101010101010101ull * color, width);
    }
};

struct RowWide
{
    static void Fill(byte *dest, byte color, int width) { memset(dest, color, width); }
};

// Calls draw.template operator()<Row>() with the row store kind for runs
// of `width` columns: chosen once per run, not per row.
template <typename Draw>
static inline void WithRowKind(int width, Draw &&draw)
{
    if (width == 1)
        draw.template operator()<RowOne>();
    else if (width == 2)
        draw.template operator()<RowExact<uint16_t>>();
    else if (width == 4)
        draw.template operator()<RowExact<uint32_t>>();
    else if (width == 8)
        draw.template operator()<RowExact<uint64_t>>();
    else if (width <= 4)
        draw.template operator()<RowUpTo4>();
    else if (width <= 8)
        draw.template operator()<RowUpTo8>();
    else if (width <= 16)
        draw.template operator()<RowUpTo16>();
    else
        draw.template operator()<RowWide>();
}

// The rows of one scaled texel column, `width` screen columns wide. The
// texel of each row is acc >> 40, stepped by stepm a row: Dir -1 reads the
// texels downwards from source (walls, drawn from their lowest texel), Dir
// +1 upwards (sprite posts).
template <typename Row, int Dir>
static inline void StepRows(byte *dest, ptrdiff_t pitch, int rows, int width, uint64_t acc,
                            uint64_t stepm, const byte *source)
{
    for (; rows > 0; rows--, acc += (uint64_t)(int64_t)Dir * stepm, dest += pitch)
        Row::Fill(dest, source[Dir * (int)(acc >> 40)], width);
}

// A texel that covers rows: its colour stored down `rows` rows.
template <typename Row>
static inline byte *FillDown(byte *dest, ptrdiff_t pitch, int rows, int width, byte colour)
{
    for (; rows > 0; rows--, dest += pitch)
        Row::Fill(dest, colour, width);
    return dest;
}

// The quotients n / d of a scaler are stepped without a division or a
// branch per pixel: n * m >> 40 with m = 2^40 / d rounded up is exact while
// n * d stays below 2^40 (the error then stays under 1 / d).
static inline uint64_t ScaleFactorFor(int d)
{
    return ((uint64_t)1 << 40) / (uint64_t)d + 1;
}

// Draws a post of the given half height into `width` adjacent columns from
// view column x. The post is 2 * half pixels tall around the horizon row
// and each texel covers half / 32 of them, counted from the post's lowest
// row up: the texel of row r is 63 - (32 * (lowest - r)) / half, exactly
// what stepping an error counter up from the bottom gives. Rows below the
// view are skipped, the top is clipped. n is below 64 * half, so any half
// below 2^17 is exact, far beyond the tallest post of any screen.
static void DrawPost(const ViewTarget &view, int x, int width, int half, const byte *texels)
{
    if (half <= 0)
        return;
    const int halfviewheight = view.half, viewheight = view.height;
    const int lowest = halfviewheight + half - 1;
    const int top = halfviewheight - half > 0 ? halfviewheight - half : 0;
    const int bottom = lowest < viewheight - 1 ? lowest : viewheight - 1;

    const uint64_t m = ScaleFactorFor(half);
    const uint64_t acc = (uint64_t)(32 * (lowest - top)) * m;
    const ptrdiff_t pitch = view.pitch;
    byte *dest = view.buf + top * pitch + x;
    if (half < 64)
    {
        WithRowKind(width, [&]<typename Row>() {
            StepRows<Row, -1>(dest, pitch, bottom - top + 1, width, acc, 32 * m, texels + 63);
        });
        return;
    }
    // Two rows or more a texel: texel 63 - q covers the rows whose distance
    // r from the lowest row has 32 * r / half = q, i.e. down to the row
    // lowest - ceil(q * half / 32).
    WithRowKind(width, [&]<typename Row>() {
        int y = top;
        for (int q = (int)(acc >> 40); y <= bottom; q--)
        {
            int end = lowest - ((q * half + 31) >> 5);
            if (end > bottom)
                end = bottom;
            dest = FillDown<Row>(dest, pitch, end - y + 1, width, texels[63 - q]);
            y = end + 1;
        }
    });
}

// Draws the pending post at column postx.
void ScalePost()
{
    DrawPost(CurrentTarget(), postx, 1, wallheight[postx] >> 3, postsource);
}

// ---- the wall drawing thread ---------------------------------------------------------
//
// The ray walk has to run column after column on the main thread: a post
// continues from its left neighbour, and the marks the walk leaves (spotvis,
// wallheight) feed the sprite pass and the game. The ceiling and floor clear
// and the posts only write pixels of the view, so a second thread does them
// while the walk goes on: the walk hands over its runs of posts through a
// queue, the thread clears the view and then draws the runs in the order
// they come, and the walk waits for it before the sprites are drawn. Every
// pixel ends up as drawn on one thread; nothing the game reads comes from
// the drawing thread.

bool wallthread = true;

namespace {

struct PostRun
{
    int         x, width, half;
    const byte *source;
};

// Counters the two threads share, each on a cache line of its own: a line
// written by one thread and read by the other on every post costs more than
// the post.
template <typename T>
struct alignas(64) Shared
{
    std::atomic<T> v{};
};

constexpr uint32_t RUN_QUEUE = 4096;       // a power of two, wider than most views

struct WallDrawer
{
    PostRun runs[RUN_QUEUE];
    alignas(64) ViewTarget view;           // of the frame being drawn
    Shared<uint32_t> framesent, framedrawn;
    Shared<uint32_t> published, consumed;   // runs of the current frame
    Shared<bool>     walkdone, quit;
    uint32_t         nextrun;               // the walk's own count of runs queued
    std::thread     *thread = nullptr;
    pid_t            owner = 0;             // the process the thread runs in
};

WallDrawer drawer;

// Stops the thread at exit, before anything set up ahead of the first frame
// (the page cache, the screen) is torn down; also from inside a frame, where
// the thread then leaves its frame unfinished.
void StopWallThread()
{
    // A forked child has no such thread to stop.
    if (!drawer.thread || drawer.owner != getpid())
        return;
    drawer.quit.v.store(true);
    drawer.framesent.v.fetch_add(1);
    drawer.framesent.v.notify_one();
    drawer.thread->join();
    delete drawer.thread;
    drawer.thread = nullptr;
}

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits for the frame after `seen`: spins for a millisecond (frames drawn
// back to back start again at once), then sleeps until woken.
uint32_t WaitForFrame(uint32_t seen)
{
    const Uint32 start = SDL_GetTicks();
    for (int spin = 0;; spin++)
    {
        const uint32_t frame = drawer.framesent.v.load(std::memory_order_acquire);
        if (frame != seen)
            return frame;
        if ((spin & 255) == 255 && SDL_GetTicks() - start > 1)
            break;
        CpuRelax();
    }
    drawer.framesent.v.wait(seen, std::memory_order_acquire);
    return drawer.framesent.v.load(std::memory_order_acquire);
}

void DrawWalls()
{
    uint32_t seen = 0;
    for (;;)
    {
        const uint32_t frame = WaitForFrame(seen);
        seen = frame;
        if (drawer.quit.v.load())
            return;
        const ViewTarget view = drawer.view;
        ClearView(view);
        uint32_t done = 0;
        for (;;)
        {
            // The end of the walk is read before the count, so a finished
            // walk's last runs are seen.
            const bool last = drawer.walkdone.v.load(std::memory_order_acquire);
            const uint32_t ready = drawer.published.v.load(std::memory_order_acquire);
            for (; done != ready; done++)
            {
                const PostRun &run = drawer.runs[done % RUN_QUEUE];
                DrawPost(view, run.x, run.width, run.half, run.source);
            }
            drawer.consumed.v.store(done, std::memory_order_release);
            if (last)
                break;
            if (drawer.quit.v.load(std::memory_order_relaxed))
                return;
            CpuRelax();
        }
        drawer.framedrawn.v.store(frame, std::memory_order_release);
    }
}

// Below this many pixels of view the hand-over costs more than the second
// thread saves (at 320x200 and 640x400 the frame took longer on two threads).
constexpr long WALLTHREAD_MIN_PIXELS = 1024L * 512;

// Starts the thread's part of a frame; false when the walls are to be drawn
// on this thread (the thread is switched off, the view is small or the thread
// could not be started).
bool StartWallFrame()
{
    if (!wallthread || (long)viewwidth * viewheight < WALLTHREAD_MIN_PIXELS)
        return false;
    if (!drawer.thread)
    {
        try
        {
            drawer.thread = new std::thread(DrawWalls);
            drawer.owner = getpid();
            atexit(StopWallThread);
        }
        catch (const std::exception &)
        {
            wallthread = false;
            return false;
        }
    }
    if (drawer.owner != getpid())
        return false;
    drawer.view = CurrentTarget();
    drawer.nextrun = 0;
    drawer.published.v.store(0, std::memory_order_relaxed);
    drawer.consumed.v.store(0, std::memory_order_relaxed);
    drawer.walkdone.v.store(false, std::memory_order_relaxed);
    drawer.framesent.v.fetch_add(1, std::memory_order_release);
    drawer.framesent.v.notify_one();
    return true;
}

void QueueRun(int x, int width, int half, const byte *source)
{
    const uint32_t n = drawer.nextrun;
    if (n >= RUN_QUEUE)
        while (n - drawer.consumed.v.load(std::memory_order_acquire) >= RUN_QUEUE)
            CpuRelax();
    drawer.runs[n % RUN_QUEUE] = {.x = x, .width = width, .half = half, .source = source};
    drawer.nextrun = n + 1;
    // Handed over in batches: the counter's line moves between the threads
    // once per batch, not once per run.
    if ((drawer.nextrun & 15) == 0)
        drawer.published.v.store(drawer.nextrun, std::memory_order_release);
}

// Hands over the last runs and waits until the thread has drawn them all.
void FinishWallFrame()
{
    const uint32_t frame = drawer.framesent.v.load(std::memory_order_relaxed);
    drawer.published.v.store(drawer.nextrun, std::memory_order_release);
    drawer.walkdone.v.store(true, std::memory_order_release);
    while (drawer.framedrawn.v.load(std::memory_order_acquire) != frame)
        CpuRelax();
}

// Finishes the thread's frame however the walk ends (a check that fails
// inside it throws in the tests).
struct WallFrame;
WallFrame *wallframe;      // of the frame being walked, or none

struct WallFrame
{
    bool threaded = StartWallFrame();
    WallFrame() { wallframe = this; }
    ~WallFrame()
    {
        if (threaded)
            FinishWallFrame();
        wallframe = nullptr;
    }
};

} // namespace

// Neighbouring columns often get the very same post (same height, same
// texture column): the ray caster queues its posts, and a run of equal
// posts is drawn in one pass, each row filled across the run. The picture
// is the same as drawing every column on its own.
static int         runx, runwidth, runhalf;
static const byte *runsource;

static void FlushPosts()
{
    if (runwidth)
    {
        if (wallframe && wallframe->threaded)
            QueueRun(runx, runwidth, runhalf, runsource);
        else
            DrawPost(CurrentTarget(), runx, runwidth, runhalf, runsource);
    }
    runwidth = 0;
}

static void QueuePost()
{
    const int half = wallheight[postx] >> 3;
    if (runwidth && postx == runx + runwidth && half == runhalf && postsource == runsource)
    {
        runwidth++;
        return;
    }
    FlushPosts();
    runx = postx;
    runwidth = 1;
    runhalf = half;
    runsource = postsource;
}

// ---- hit functions -----------------------------------------------------------------------

// Walls of these wall-plane codes show the next code every other 16 frames.
static void AnimateWall()
{
    const word code = MapWall(xtile, ytile);
    if (code == 50 || code == 52 || code == 54)
        tilehit = (word)(tilehit + ((frameon >> 4) & 1));
}

// Continues the pending post on the same surface. The height is recomputed
// on every fourth column and whenever the texture column changes.
static void ContinuePost(int32_t texture)
{
    QueuePost();
    if ((pixx & 3) != 0 && texture == lasttexture)
    {
        postx = pixx;
        wallheight[pixx] = wallheight[pixx - 1];
        return;
    }
    wallheight[pixx] = CalcHeight();
    postsource += texture - lasttexture;
    postx = pixx;
    lasttexture = texture;
}

static void StartPost(int32_t side, int32_t intercept, int32_t texture)
{
    if (lastside != -1)
        QueuePost();
    lastside = side;
    lastintercept = intercept;
    lasttilehit = tilehit;
    lasttexture = texture;
    wallheight[pixx] = CalcHeight();
    postx = pixx;
}

static word WallPage(const word *walls, int doorside_page, int frontx, int fronty)
{
    if (tilehit & TILE_DOORSIDE_BIT)
    {
        if (MapTile(frontx, fronty) & TILE_DOOR_BIT)
            return (word)(PMSpriteStart - doorside_page);
        return walls[tilehit & ~TILE_DOORSIDE_BIT & 63];
    }
    return walls[tilehit & 63];
}

void HitVertWall()
{
    int32_t texture = (Add32(yintercept, texdelta) >> 4) & 0xFC0;
    if (xtilestep == -1)
    {
        texture = 0xFC0 - texture;
        xintercept = Add32(xintercept, 0x10000);
    }
    AnimateWall();

    if (lastside == 1 && lastintercept == xtile && lasttilehit == tilehit
        && !(lasttilehit & TILE_DOORSIDE_BIT))
    {
        ContinuePost(texture);
        return;
    }
    StartPost(1, xtile, texture);

    word page;
    if (tilehit & TILE_DOORSIDE_BIT)
    {
        ytile = (int16_t)(yintercept >> TILESHIFT);
        page = WallPage(vertwall, 5, xtile - xtilestep, ytile);
    }
    else
    {
        page = WallPage(vertwall, 5, 0, 0);
    }
    postsource = PM_GetTexture(page) + texture;
}

void HitHorizWall()
{
    int32_t texture = (Add32(xintercept, texdelta) >> 4) & 0xFC0;
    if (ytilestep == -1)
        yintercept = Add32(yintercept, 0x10000);
    else
        texture = 0xFC0 - texture;
    AnimateWall();

    if (lastside == 0 && lastintercept == ytile && lasttilehit == tilehit
        && !(lasttilehit & TILE_DOORSIDE_BIT))
    {
        ContinuePost(texture);
        return;
    }
    StartPost(0, ytile, texture);

    word page;
    if (tilehit & TILE_DOORSIDE_BIT)
    {
        xtile = (int16_t)(xintercept >> TILESHIFT);
        page = WallPage(horizwall, 6, xtile, ytile - ytilestep);
    }
    else
    {
        page = WallPage(horizwall, 6, 0, 0);
    }
    postsource = PM_GetTexture(page) + texture;
}

// Door pages sit just before the first sprite page; vertical doors use the
// odd page of each pair.
static int DoorPage(int door, bool vertical)
{
    const int lock = doorobjlist[door].lock;
    int page;
    if (lock == 5)
        page = PMSpriteStart - 4;
    else if (lock >= 1 && lock <= 4)
        page = PMSpriteStart - 2;
    else
        page = PMSpriteStart - 8;
    return vertical ? page + 1 : page;
}

static void HitDoor(bool vertical)
{
    const int door = tilehit & 0x7F;
    DR_CHECK(door < DOOR_LIMIT, "dr_draw", "HitDoor: Door number out of range!");
    const int32_t along = vertical ? yintercept : xintercept;
    const int32_t texture = (Sub32(along, doorposition[door]) >> 4) & 0xFC0;

    if (tilehit == lasttilehit && lastside != -1)
    {
        ContinuePost(texture);
        return;
    }
    StartPost(2, lastintercept, texture);
    postsource = PM_GetTexture(DoorPage(door, vertical)) + texture;
}

void HitVertDoor()
{
    HitDoor(true);
}

void HitHorizDoor()
{
    HitDoor(false);
}

// ---- the ray walk -------------------------------------------------------------------------

enum : byte { PW_NORTH = 0, PW_EAST = 1, PW_SOUTH = 2, PW_WEST = 3 };

// A ray crossing a vertical grid line into a tile that holds the moving
// push wall. Returns true when the wall was hit.
static bool VertPushWall()
{
    const int p = pwallpos;
    const bool back = xtile == (int16_t)pwallx && (word)((uint32_t)yintercept >> 16) == pwally;
    tilehit = pwalltile;

    if (pwalldir == PW_EAST || pwalldir == PW_WEST)
    {
        const bool toeast = pwalldir == PW_EAST;
        const int n = toeast ? p : 64 - p;
        const int i = toeast ? 64 - p : p;
        int32_t yb;
        if ((toeast && back) || (!toeast && !back))
        {
            yb = Add32(yintercept, MulShift6(ystep, n));
            if ((yb >> 16) != (yintercept >> 16))
                return false;
            xintercept = (xtile << 16) + 0x10000 - (i << 10);
        }
        else
        {
            yb = Add32(yintercept, MulShift6(ystep, i));
            if ((yb >> 16) != (yintercept >> 16))
                return false;
            xintercept = (xtile << 16) - (i << 10);
        }
        yintercept = yb;
        ytile = (int16_t)(yb >> 16);
        HitVertWall();
        return true;
    }

    const bool tosouth = pwalldir == PW_SOUTH;
    const int32_t q = (tosouth ? p : 64 - p) << 10;
    const int32_t f = yintercept & 0xFFFF;
    const bool before = tosouth ? f < q : f > q;
    if (before == back)
    {
        // Front tile seen from the wall's leading side, or the back tile
        // seen from its trailing side: the face that crosses the tile.
        if (back)
        {
            if (tosouth ? f + ystep < q : f + ystep > q)
                return false;
            const int32_t base = (int32_t)((uint32_t)yintercept & 0xFFFF0000u);
            yintercept = tosouth ? base + q : base - 0x10000 + q;
            xintercept = Sub32(xintercept, MulShift6(xstep, 64 - p));
        }
        else
        {
            if (tosouth ? f + ystep > q : f + ystep < q)
                return false;
            const int32_t base = (int32_t)((uint32_t)yintercept & 0xFFFF0000u);
            yintercept = tosouth ? base - ((64 - p) << 10) : base + ((64 - p) << 10);
            xintercept = Sub32(xintercept, MulShift6(xstep, p));
        }
        xtile = (int16_t)(xintercept >> 16);
        HitHorizWall();
        return true;
    }
    // The wall's side face, shifted by its progress.
    texdelta = -q;
    xintercept = xtile << 16;
    ytile = (int16_t)(yintercept >> 16);
    HitVertWall();
    return true;
}

// The same for a ray crossing a horizontal grid line, x and y exchanged.
static bool HorizPushWall()
{
    const int p = pwallpos;
    const bool back = ytile == (int16_t)pwally && (word)((uint32_t)xintercept >> 16) == pwallx;
    tilehit = pwalltile;

    if (pwalldir == PW_SOUTH || pwalldir == PW_NORTH)
    {
        const bool tosouth = pwalldir == PW_SOUTH;
        const int n = tosouth ? p : 64 - p;
        const int i = tosouth ? 64 - p : p;
        int32_t xb;
        if ((tosouth && back) || (!tosouth && !back))
        {
            xb = Add32(xintercept, MulShift6(xstep, n));
            if ((xb >> 16) != (xintercept >> 16))
                return false;
            yintercept = (ytile << 16) + 0x10000 - (i << 10);
        }
        else
        {
            xb = Add32(xintercept, MulShift6(xstep, i));
            if ((xb >> 16) != (xintercept >> 16))
                return false;
            yintercept = (ytile << 16) - (i << 10);
        }
        xintercept = xb;
        xtile = (int16_t)(xb >> 16);
        HitHorizWall();
        return true;
    }

    const bool toeast = pwalldir == PW_EAST;
    const int32_t q = (toeast ? p : 64 - p) << 10;
    const int32_t f = xintercept & 0xFFFF;
    const bool before = toeast ? f < q : f > q;
    if (before == back)
    {
        if (back)
        {
            if (toeast ? f + xstep < q : f + xstep > q)
                return false;
            const int32_t base = (int32_t)((uint32_t)xintercept & 0xFFFF0000u);
            xintercept = toeast ? base + q : base - 0x10000 + q;
            yintercept = Sub32(yintercept, MulShift6(ystep, 64 - p));
        }
        else
        {
            if (toeast ? f + xstep > q : f + xstep < q)
                return false;
            const int32_t base = (int32_t)((uint32_t)xintercept & 0xFFFF0000u);
            xintercept = toeast ? base - ((64 - p) << 10) : base + ((64 - p) << 10);
            yintercept = Sub32(yintercept, MulShift6(ystep, p));
        }
        ytile = (int16_t)(yintercept >> 16);
        HitVertWall();
        return true;
    }
    texdelta = -q;
    yintercept = ytile << 16;
    xtile = (int16_t)(xintercept >> 16);
    HitHorizWall();
    return true;
}

// The eye stands inside a tile the push wall spans: a ray may meet the
// wall's back face before it reaches any grid line. True when it does.
static bool EyeInPushWall()
{
    const int p = pwallpos;
    if ((pwalldir == PW_EAST && xtilestep == 1) || (pwalldir == PW_WEST && xtilestep == -1))
    {
        const int32_t yb = Sub32(yintercept, MulShift6(ystep, 64 - p));
        if ((int16_t)(yb >> 16) != focalty)
            return false;
        if (pwalldir == PW_EAST)
            xintercept = (focaltx << 16) + (p << 10);
        else
            xintercept = (focaltx << 16) - 0x10000 + ((64 - p) << 10);
        yintercept = yb;
        ytile = (int16_t)(yb >> 16);
        tilehit = pwalltile;
        HitVertWall();
        return true;
    }
    if ((pwalldir == PW_SOUTH && ytilestep == 1) || (pwalldir == PW_NORTH && ytilestep == -1))
    {
        const int32_t xb = Sub32(xintercept, MulShift6(xstep, 64 - p));
        if ((int16_t)(xb >> 16) != focaltx)
            return false;
        xintercept = xb;
        if (pwalldir == PW_SOUTH)
            yintercept = (focalty << 16) + (p << 10);
        else
            yintercept = (focalty << 16) - 0x10000 + ((64 - p) << 10);
        xtile = (int16_t)(xb >> 16);
        tilehit = pwalltile;
        HitHorizWall();
        return true;
    }
    return false;
}

// The ray left the map through a vertical grid line: end it on the border,
// drawn with the texture of wall code 0.
static void VertBorder()
{
    if (xtile < 0)
    {
        xintercept = 0;
        xtile = 0;
    }
    else if (xtile > 63)
    {
        xintercept = 0x400000;
        xtile = 63;
    }
    else
    {
        xtile = (int16_t)(xintercept >> 16);
    }
    if (yintercept < 0)
    {
        yintercept = 0;
        ytile = 0;
    }
    else if (yintercept > 0x3FFFFF)
    {
        yintercept = 0x400000;
        ytile = 63;
    }
    yspot = 0xFFFF;
    tilehit = 0;
    HitHorizWall();
}

static void HorizBorder()
{
    if (ytile < 0)
    {
        yintercept = 0;
        ytile = 0;
    }
    else if (ytile > 63)
    {
        yintercept = 0x400000;
        ytile = 63;
    }
    else
    {
        ytile = (int16_t)(yintercept >> 16);
    }
    if (xintercept < 0)
    {
        xintercept = 0;
        xtile = 0;
    }
    else if (xintercept > 0x3FFFFF)
    {
        xintercept = 0x400000;
        xtile = 63;
    }
    xspot = 0xFFFF;
    tilehit = 0;
    HitVertWall();
}

static byte *const tileflat = &tilemap[0][0];
static byte *const spotflat = &spotvis[0][0];

// The tile the ray reached through a vertical grid line is not empty: a
// door, the moving push wall or a solid wall. True when the ray ends there;
// a ray that passes leaves the intercepts as they were.
static bool VertTileHit()
{
    if (tilehit & TILE_DOOR_BIT)
    {
        const int32_t yb = Add32(yintercept, ystep >> 1);
        if ((yb >> 16) != (yintercept >> 16)
            || (yb & 0xFFFF) < doorposition[tilehit & 0x7F & (DOOR_LIMIT - 1)])
            return false;
        yintercept = yb;
        xintercept = (xtile << 16) | 0x8000;
        ytile = (int16_t)(yb >> 16);
        HitVertDoor();
        return true;
    }
    if (tilehit == PUSHWALL_TILE)
        return VertPushWall();
    xintercept = xtile << 16;
    ytile = (int16_t)(yintercept >> 16);
    HitVertWall();
    return true;
}

static bool HorizTileHit()
{
    if (tilehit & TILE_DOOR_BIT)
    {
        const int32_t xb = Add32(xintercept, xstep >> 1);
        if ((xb >> 16) != (xintercept >> 16)
            || (xb & 0xFFFF) < doorposition[tilehit & 0x7F & (DOOR_LIMIT - 1)])
            return false;
        xintercept = xb;
        yintercept = (ytile << 16) + 0x8000;
        xtile = (int16_t)(xb >> 16);
        HitHorizDoor();
        return true;
    }
    if (tilehit == PUSHWALL_TILE)
        return HorizPushWall();
    yintercept = ytile << 16;
    xtile = (int16_t)(xintercept >> 16);
    HitHorizWall();
    return true;
}

// Walks one ray through the grid until it ends. The walk alternates between
// crossings of vertical and horizontal grid lines, taking whichever comes
// first; it keeps its state in locals (the spotvis stores would otherwise
// force every global to be reloaded) and hands it to the globals whenever a
// hit function needs it. Each quadrant of ray angles gets its own copy of
// the loop with the tile steps as constants, which keeps the tests of which
// line comes first down to one comparison each.
template <int xts, int yts>
static void CastRay()
{
    int32_t xi = xintercept, yi = yintercept;
    int     xcol = xtile * 64, yt = ytile;     // xcol: xtile times 64
    const uint32_t xst = (uint32_t)xstep, yst = (uint32_t)ystep;

    // The spots are not carried through the walk: inside the map a spot is
    // the tile column times 64 plus the tile row, the row being the same
    // shifted intercept that decides which line comes first, so one shift
    // serves both; the tile column is kept times 64 for the same reason.
    // The globals get them as they are defined.
    auto store = [&] {
        const int xt = xcol >> 6;
        xintercept = xi;
        yintercept = yi;
        xtile = (int16_t)xt;
        ytile = (int16_t)yt;
        xspot = (word)((xt << 6) + (word)((uint32_t)yi >> 16));
        yspot = (word)(((word)((uint32_t)xi >> 16) << 6) + yt);
    };

    bool vertical = true;
    for (;;)
    {
        if (vertical)
        {
            if (yts == -1 ? (yi >> 16) <= yt : (yi >> 16) >= yt)
                vertical = false;
        }
        else
        {
            const int xicol = (xi >> 16) * 64;
            if (xts == -1 ? xicol <= xcol : xicol >= xcol)
                vertical = true;
        }

        if (vertical)
        {
            if ((uint32_t)yi > 0x3FFFFF || (unsigned)xcol > 63 * 64)
            {
                store();
                VertBorder();
                return;
            }
            const int spot = xcol + (yi >> 16);
            const byte t = tileflat[spot];
            if (t)
            {
                store();
                tilehit = t;
                if (VertTileHit())
                    return;
            }
            spotflat[spot] = 1;
            xcol += xts * 64;
            yi = (int32_t)((uint32_t)yi + yst);
        }
        else
        {
            if ((uint32_t)xi > 0x3FFFFF || (unsigned)yt > 63)
            {
                store();
                HorizBorder();
                return;
            }
            const int spot = (xi >> 16) * 64 + yt;
            const byte t = tileflat[spot];
            if (t)
            {
                store();
                tilehit = t;
                if (HorizTileHit())
                    return;
            }
            spotflat[spot] = 1;
            yt += yts;
            xi = (int32_t)((uint32_t)xi + xst);
        }
    }
}

// One ray per view column.
void AsmRefresh()
{
    const bool eyeinpushwall = MapTile(focaltx, focalty) == PUSHWALL_TILE;

    for (pixx = 0; pixx < viewwidth; pixx++)
    {
        int a = (int16_t)(midangle + pixelangle[pixx]);
        if (a < 0)
            a += FINE_ANGLE_STEPS;
        if (a > FINE_ANGLE_STEPS - 1)
            a -= FINE_ANGLE_STEPS;

        int32_t xpartial, ypartial;
        if (a < 900)
        {
            xtilestep = 1; ytilestep = -1;
            xstep = finetangent[899 - a]; ystep = -finetangent[a];
            xpartial = xpartialup; ypartial = ypartialdown;
        }
        else if (a < 1800)
        {
            xtilestep = -1; ytilestep = -1;
            xstep = -finetangent[a - 900]; ystep = -finetangent[1799 - a];
            xpartial = xpartialdown; ypartial = ypartialdown;
        }
        else if (a < 2700)
        {
            xtilestep = -1; ytilestep = 1;
            xstep = -finetangent[2699 - a]; ystep = finetangent[a - 1800];
            xpartial = xpartialdown; ypartial = ypartialup;
        }
        else
        {
            xtilestep = 1; ytilestep = 1;
            xstep = finetangent[a - 2700]; ystep = finetangent[3599 - a];
            xpartial = xpartialup; ypartial = ypartialup;
        }

        yintercept = Add32(FixedMul(ystep, xpartial), viewy);
        xtile = (int16_t)(focaltx + xtilestep);
        xspot = (word)((xtile << 6) + (word)((uint32_t)yintercept >> 16));
        xintercept = Add32(FixedMul(xstep, ypartial), viewx);
        ytile = (int16_t)(focalty + ytilestep);
        yspot = (word)(((word)((uint32_t)xintercept >> 16) << 6) + ytile);
        texdelta = 0;

        if (eyeinpushwall && EyeInPushWall())
            continue;
        if (xtilestep == 1)
            ytilestep == 1 ? CastRay<1, 1>() : CastRay<1, -1>();
        else
            ytilestep == 1 ? CastRay<-1, 1>() : CastRay<-1, -1>();
    }
}

void WallRefresh()
{
    xpartialdown = viewx & 0xFFFF;
    xpartialup = 0x10000 - xpartialdown;
    ypartialdown = viewy & 0xFFFF;
    ypartialup = 0x10000 - ypartialdown;

    lastside = -1;
    runwidth = 0;
    const WallFrame frame;
    if (!frame.threaded)
        VGAClearScreen();
    AsmRefresh();
    QueuePost();
    FlushPosts();
}

// ---- the frame -------------------------------------------------------------------------

bool DrawThreeDView()
{
    memset(spotvis, 0, sizeof spotvis);
    SetMapSpot(player->x >> TILESHIFT, player->y >> TILESHIFT, 1);

    byte *buffer = VL_LockSurface(screenBuffer);
    if (!buffer)
        return false;
    vbuf = buffer + screenofs;
    vbufPitch = bufferPitch;

    CalcViewVariables();
    WallRefresh();              // clears the ceiling and floor too
    DrawScaleds();
    DrawPlayerWeapon();

    if (IN_KeyDown(SDLK_TAB) && viewsize == 21 && gamestate.weapon != -1)
        ShowActStatus();

    VL_UnlockSurface(screenBuffer);
    vbuf = nullptr;
    return true;
}

static void DrawFrameRate()
{
    fontnumber = 0;
    fontcolor = 7;
    backcolor = 127;
    VWB_Bar(0, 0, 50, 10, bordercol);
    px = 4;
    py = 1;
    char text[24];
    snprintf(text, sizeof text, "%d fps", (int)fps);
    VWB_DrawPropString(text);
}

void ThreeDRefresh()
{
    if (!DrawThreeDView())
        return;

    if (fizzlein)
    {
        FizzleFade(screenBuffer, 0, 0, (int)screenWidth, (int)screenHeight, 20, false);
        fizzlein = false;
        lasttimecount = GetTimeCount();
    }
    else
    {
        if (fpscounter)
            DrawFrameRate();
        VH_UpdateScreen();
    }

    if (fpscounter)
    {
        fps_frames++;
        fps_time += tics;
        if (fps_time > 35)
        {
            fps_time -= 35;
            fps = fps_frames << 1;
            fps_frames = 0;
        }
    }
    frameon++;
}

// ============================================================================================
// Sprites and the player's weapon.
//
// The visible-object pass runs after the walls: it reads spotvis and
// wallheight as the ray caster left them. Static objects and actors on
// tiles a ray reached are projected, collected into vislist and drawn
// farthest first; each screen column of a sprite is drawn only where the
// wall there is farther away than the sprite. The pass also acts on the
// world: it hands touched pickups to GetBonus and wakes and marks the
// actors it could see.
// ============================================================================================

const int16_t weaponscale[NUM_WEAPONS] = {418, 423, 428, 433};

bool spritesbyrows = VL_CpuHasVbmi();

// Facing of each walking direction in degrees; nodirection faces east.
static const int16_t dirangle[nodirection + 1] = {0, 45, 90, 135, 180, 225, 270, 315, 0};

namespace {

struct visobj
{
    int16_t screenx;        // screen column of the centre
    int16_t screenheight;   // in wallheight units
    int16_t shape;
};

constexpr int16_t DRAWN_HEIGHT = 32000;    // marks a record already drawn

visobj  vislist[MAX_VISIBLE];
visobj *visptr;

// Advances visptr unless the list is full; later objects then overwrite
// the last record.
void KeepVisible()
{
    if (visptr < &vislist[MAX_VISIBLE - 1])
        visptr++;
}

// Draws the posts of one texel column into the screen columns x0..x1-1.
// Texel row j covers the rows from (j * pixheight >> 6) to ((j + 1) *
// pixheight >> 6) - 1 under upperedge, so row r shows texel
// (64 * r + 63) / pixheight (m: ScaleFactorFor(pixheight)): each post is one run of rows, clipped to the
// view once, its texels stepped per row.
void DrawSpriteColumn(const byte *page, int32_t post, int x0, int x1,
                      int pixheight, int upperedge, uint64_t m)
{
    byte *const column = vbuf + x0;
    const ptrdiff_t pitch = vbufPitch;
    const int bottomlimit = viewheight;
    const int width = x1 - x0;
    const uint64_t stepm = 64 * m;
    WithRowKind(width, [&]<typename Row>() {
        for (;; post += 6)
        {
            const int end = PM_SpriteWord(page, post) >> 1;
            if (end == 0)
                return;
            const int start = PM_SpriteWord(page, post + 4) >> 1;
            int top = ((start * pixheight) >> 6) + upperedge;
            int bottom = ((end * pixheight) >> 6) + upperedge;
            if (top < 0)
                top = 0;
            if (bottom > bottomlimit)
                bottom = bottomlimit;
            const uint64_t acc = (uint64_t)(64 * (top - upperedge) + 63) * m;
            StepRows<Row, 1>(column + top * pitch, pitch, bottom - top, width, acc, stepm,
                             page + (int16_t)PM_SpriteWord(page, post + 2));
        }
    });
}

#ifdef DR_HAVE_VBMI
// The same picture row by row, from the unpacked sprite: a screen column x
// shows texel column (64 * (x - actx) + 63) / pixheight, as a row shows its
// texel row. For each block of 64 screen columns the texel columns are one
// index vector; each row is then two byte permutes of the texel row and its
// opacity, and one store of the opaque texels of the columns the walls leave
// visible.
DR_VBMI void DrawSpriteRows(const SpriteImage &image, int first, int last, int actx, int upperedge,
                            int pixheight, uint64_t m, bool wallclip, unsigned height)
{
    const int x0 = std::max(((first * pixheight) >> 6) + actx, 0);
    const int x1 = std::min((((last + 1) * pixheight) >> 6) + actx, viewwidth);
    const int y0 = std::max(upperedge, 0);
    const int y1 = std::min(upperedge + pixheight, viewheight);
    if (x0 >= x1 || y0 >= y1)
        return;
    const ptrdiff_t pitch = vbufPitch;
    const uint64_t stepm = 64 * m;
    for (int c0 = x0; c0 < x1; c0 += 64)
    {
        alignas(64) byte column[64] = {};
        uint64_t visible = 0;
        const int n = std::min(64, x1 - c0);
        for (int c = 0; c < n; c++)
        {
            const int x = c0 + c;
            column[c] = (byte)(((uint64_t)(64 * (x - actx) + 63) * m) >> 40);
            if (!wallclip || wallheight[x] <= (int32_t)height)
                visible |= (uint64_t)1 << c;
        }
        if (!visible)
            continue;
        const __m512i index = _mm512_load_si512((const void *)column);
        byte *dest = vbuf + y0 * pitch + c0;
        uint64_t acc = (uint64_t)(64 * (y0 - upperedge) + 63) * m;
        for (int y = y0; y < y1; y++, acc += stepm, dest += pitch)
        {
            const int j = (int)(acc >> 40);
            const __m512i texels = _mm512_maskz_permutexvar_epi8(
                ~(__mmask64)0, index, _mm512_load_si512((const void *)image.texels[j]));
            const __m512i opaque = _mm512_maskz_permutexvar_epi8(
                ~(__mmask64)0, index, _mm512_load_si512((const void *)image.opaque[j]));
            _mm512_mask_storeu_epi8((void *)dest, _mm512_movepi8_mask(opaque) & visible, texels);
        }
    }
}
#endif

// Draws a sprite `scale` * 2 pixels square centred on column xcenter and on
// the horizon. With wallclip, a screen column is drawn only where the wall
// height there is at most `height`.
void DrawScaledSprite(int xcenter, int shape, int scale, bool wallclip, unsigned height)
{
    if (scale == 0)
        return;
    const byte *page = PM_GetValidSprite(shape);
    if (!page)
        return;

    const int pixheight = scale * 2;
    const int actx = xcenter - scale;
    const int upperedge = halfviewheight - scale;
    const int first = PM_SpriteWord(page, 0), last = PM_SpriteWord(page, 2);
    const uint64_t m = ScaleFactorFor(pixheight);
#ifdef DR_HAVE_VBMI
    if (spritesbyrows)
    {
        DrawSpriteRows(*PM_GetSpriteImage(shape), first, last, actx, upperedge, pixheight, m,
                       wallclip, height);
        return;
    }
#endif

    int32_t p = first * pixheight;
    int rpix = (p >> 6) + actx;
    for (int i = first; i <= last; i++)
    {
        int lpix = rpix;
        if (lpix >= viewwidth)
            break;
        p += pixheight;
        rpix = (p >> 6) + actx;
        if (lpix == rpix || rpix <= 0)
            continue;
        if (lpix < 0)
            lpix = 0;
        bool lastcolumn = false;
        if (rpix > viewwidth)
        {
            rpix = viewwidth;
            lastcolumn = true;
        }

        const int32_t post = PM_SpriteWord(page, 4 + 2 * (i - first));
        if (!wallclip)
            DrawSpriteColumn(page, post, lpix, rpix, pixheight, upperedge, m);
        else
        {
            // Runs of screen columns where the sprite is nearer than the wall.
            for (int x = lpix; x < rpix;)
            {
                if (wallheight[x] > (int32_t)height)
                {
                    x++;
                    continue;
                }
                int x1 = x + 1;
                while (x1 < rpix && wallheight[x1] <= (int32_t)height)
                    x1++;
                DrawSpriteColumn(page, post, x, x1, pixheight, upperedge, m);
                x = x1;
            }
        }
        if (lastcolumn)
            break;
    }
}

// May the actor be seen: a ray reached its tile or an open tile next to it.
bool ActorMayBeSeen(const objstruct *ob)
{
    const int tx = ob->tilex, ty = ob->tiley;
    if (MapSpot(tx, ty))
        return true;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if ((dx || dy) && MapSpot(tx + dx, ty + dy) && MapTile(tx + dx, ty + dy) == 0)
                return true;
    return false;
}

// Screen column of a point at depth nx and lateral offset ny; the product
// wraps at 32 bits the way the projection is defined.
int16_t ProjectX(fixed nx, fixed ny)
{
    const int32_t product = (int32_t)(uint32_t)((int64_t)ny * scale);
    return (int16_t)(centerx + product / nx);
}

} // namespace

void TransformActor(objstruct *ob)
{
    const fixed gx = Sub32(ob->x, viewx);
    const fixed gy = Sub32(ob->y, viewy);
    const fixed nx = FixedMul(gx, viewcos) - FixedMul(gy, viewsin) - ACTOR_SIZE;
    const fixed ny = FixedMul(gy, viewcos) + FixedMul(gx, viewsin);
    ob->depth = nx;
    ob->lateral = ny;

    if (nx < MIN_DISTANCE)
    {
        ob->screenheight = 0;       // too close (or behind): not drawn
        return;
    }
    ob->screenx = ProjectX(nx, ny);
    ob->screenheight = (uint16_t)(heightnumerator / (nx >> 8));
}

bool TransformTile(int tx, int ty, int16_t *dispx, int16_t *dispheight)
{
    const fixed gx = Sub32((tx << TILESHIFT) + TILE_UNITS / 2, viewx);
    const fixed gy = Sub32((ty << TILESHIFT) + TILE_UNITS / 2, viewy);
    const fixed nx = FixedMul(gx, viewcos) - FixedMul(gy, viewsin) - OBJECT_SIZE;
    const fixed ny = FixedMul(gy, viewcos) + FixedMul(gx, viewsin);

    if (nx < MIN_DISTANCE)
        *dispheight = 0;
    else
    {
        *dispx = ProjectX(nx, ny);
        *dispheight = (int16_t)(heightnumerator / (nx >> 8));
    }

    // Touched: the centre lies within a tile ahead of the eye and half a
    // tile to either side.
    return nx <= 0xFFFF && ny > -0x8000 && ny <= 0x7FFF;
}

int CalcRotate(objstruct *ob)
{
    const int viewedangle = player->angle + (centerx - ob->screenx) / 8;
    int angle;
    if (ob->kind == kind_rocket)
        angle = viewedangle - ob->angle - 180;
    else
    {
        DR_CHECK((unsigned)ob->dir <= (unsigned)nodirection, "dr_draw",
                 "CalcRotate: Bad actor direction!");
        angle = viewedangle - dirangle[ob->dir] - 180;
    }
    angle += ANGLE_STEPS / 16;
    angle %= ANGLE_STEPS;
    if (angle < 0)
        angle += ANGLE_STEPS;

    if (ob->state->rotate == 2)
        return 0;               // pain pictures face the viewer
    return angle / (ANGLE_STEPS / 8);
}

void ScaleShape(int xcenter, int shape, unsigned height)
{
    // Heights come from 16-bit records. One that wrapped negative (a sprite
    // right in front of the eye on a view over about 4100 pixels wide)
    // would overflow the scaler's running products: it is not drawn.
    if (height > 0xFFFF)
        return;
    DrawScaledSprite(xcenter, shape, (int)(height >> 3), true, height);
}

void SimpleScaleShape(int xcenter, int shape, unsigned height)
{
    DrawScaledSprite(xcenter, shape, (int)(height >> 1), false, 0);
}

void DrawScaleds()
{
    visptr = vislist;

    // Static objects on tiles a ray reached.
    for (statstruct *st = statobjlist; st != laststatobj; st++)
    {
        visptr->shape = st->shape;
        if (st->shape == -1 || !*st->spotref)
            continue;
        if (TransformTile(st->tilex, st->tiley, &visptr->screenx, &visptr->screenheight) &&
            (st->flags & OF_PICKUP))
        {
            GetBonus(st);
            if (st->shape == -1)
                continue;           // taken
        }
        if (!visptr->screenheight)
            continue;
        KeepVisible();
    }

    // Actors on or next to such tiles.
    for (objstruct *ob = player->next; ob; ob = ob->next)
    {
        if (!ob->state)
            continue;
        visptr->shape = ob->state->shape;
        if (visptr->shape == 0)
            continue;               // no picture

        if (!ActorMayBeSeen(ob))
        {
            ob->flags &= ~OF_VISIBLE;
            continue;
        }
        ob->active = 1;
        TransformActor(ob);
        if (!ob->screenheight)
            continue;
        visptr->screenx = ob->screenx;
        visptr->screenheight = (int16_t)ob->screenheight;
        if (visptr->shape == -1)
            visptr->shape = ob->aux1;
        if (ob->state->rotate)
            visptr->shape = (int16_t)(visptr->shape + CalcRotate(ob));
        KeepVisible();
        ob->flags |= OF_VISIBLE;
    }

    // Farthest first; among equal heights the earlier record.
    const int count = (int)(visptr - vislist);
    for (int n = 0; n < count; n++)
    {
        visobj *farthest = nullptr;
        int16_t least = DRAWN_HEIGHT;
        for (visobj *v = vislist; v != visptr; v++)
        {
            if (v->screenheight < least)
            {
                least = v->screenheight;
                farthest = v;
            }
        }
        if (!farthest)
            break;
        ScaleShape(farthest->screenx, farthest->shape, (unsigned)farthest->screenheight);
        farthest->screenheight = DRAWN_HEIGHT;
    }
}

void DrawPlayerWeapon()
{
    if (gamestate.victoryrun)
        return;
    if (gamestate.weapon != -1 && (unsigned)gamestate.weapon < (unsigned)NUM_WEAPONS)
        SimpleScaleShape(viewwidth / 2, weaponscale[gamestate.weapon] + gamestate.weaponpic,
                         viewheight + 1);
    if (demorecord || demoplayback)
        SimpleScaleShape(viewwidth / 2, 0, viewheight + 1);   // the demo marker
}
