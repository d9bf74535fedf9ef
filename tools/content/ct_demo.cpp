// ct_demo.cpp - the demo planner: a breadth-first path over the start area, then a steering
// pass that turns the path into per-frame controls with the game's movement units (a turn of
// 5 per tic is 1 degree per frame, a move of 1 per tic is 600 units per frame).
#include "content/ct_demo.h"

#include <algorithm>
#include <cmath>

#include "content/ct_check.h"

namespace {

constexpr int N = CT_MAPSIZE;
constexpr int CT_DEMO_BUFFER = 8192;
constexpr int CT_PATH_LIMIT = 48;           // tiles the walk may cover
constexpr int CT_BUTTON_USE = 1 << 3;
constexpr double CT_FRAME_MOVE = 600.0 / 65536.0;   // tiles per frame per unit of move

bool IsPlainDoor(uint16_t w) { return w == 90 || w == 91; }

bool Walkable(const CtPlanes &p, int x, int y)
{
    uint16_t w = p.Wall(x, y), c = p.Info(x, y);
    if (IsPlainDoor(w))
        return true;
    if (!(CT_IsArea(w) || w == CT_AMBUSH))
        return false;
    return !CT_IsBlockingStatic(c) && !(c >= 224 && c <= 227) && c != CT_EXITTILE;
}

struct Frame { uint8_t buttons; int8_t turn, move; };

struct Walker {
    double x, y, angle;
    std::vector<Frame> frames;
    int limit;

    bool Full() const { return (int)frames.size() >= limit; }

    // Turns toward (tx, ty); walks too once the heading is close. True when arrived.
    bool Step(double tx, double ty, bool walk)
    {
        double dx = tx - x, dy = ty - y, dist = std::hypot(dx, dy);
        if (walk && dist < 0.12)
            return true;
        double want = std::atan2(-dy, dx) * 180.0 / 3.14159265358979;
        double diff = std::remainder(want - angle, 360.0);
        int k = std::clamp((int)std::lround(diff), -12, 12);
        if (!walk && std::abs(diff) < 2)
            return true;
        Frame f{0, (int8_t)(-5 * k), 0};
        angle = std::fmod(angle + k + 360.0, 360.0);
        if (walk && std::abs(diff) < 20) {
            int move = std::clamp((int)std::ceil(dist / CT_FRAME_MOVE), 1, 70);
            f.move = (int8_t)-move;
            double a = angle * 3.14159265358979 / 180.0;
            x += move * CT_FRAME_MOVE * std::cos(a);
            y -= move * CT_FRAME_MOVE * std::sin(a);
        }
        frames.push_back(f);
        return false;
    }

    void Idle(int count, uint8_t buttons = 0)
    {
        for (int i = 0; i < count && !Full(); i++)
            frames.push_back({(uint8_t)(i == 0 ? buttons : 0), 0, 0});
    }
};

} // namespace

std::vector<uint8_t> CT_PlanDemo(const CtPlanes &p, int map, int frames)
{
    int sx = -1, sy = -1, dir = 0;
    for (int y = 0; y < N && sx < 0; y++)
        for (int x = 0; x < N; x++)
            if (p.Info(x, y) >= 19 && p.Info(x, y) <= 22) {
                sx = x;
                sy = y;
                dir = p.Info(x, y) - 19;
                break;
            }

    // Breadth-first distances from the start; the farthest tile within the limit is the goal.
    std::vector<int> from(N * N, -1), dist(N * N, -1);
    std::vector<int> queue;
    int goal = -1;
    if (sx >= 0) {
        queue.push_back(sy * N + sx);
        dist[sy * N + sx] = 0;
        goal = sy * N + sx;
    }
    for (size_t q = 0; q < queue.size(); q++) {
        int i = queue[q], x = i % N, y = i / N;
        if (dist[i] > dist[goal])
            goal = i;
        if (dist[i] >= CT_PATH_LIMIT)
            continue;
        static constexpr int dx[] = {1, 0, -1, 0}, dy[] = {0, -1, 0, 1};
        for (int d = 0; d < 4; d++) {
            int nx = x + dx[d], ny = y + dy[d];
            if (!CtPlanes::Inside(nx, ny) || dist[ny * N + nx] >= 0 || !Walkable(p, nx, ny))
                continue;
            dist[ny * N + nx] = dist[i] + 1;
            from[ny * N + nx] = i;
            queue.push_back(ny * N + nx);
        }
    }
    std::vector<int> path;
    for (int i = goal; i >= 0; i = from[i])
        path.push_back(i);
    std::reverse(path.begin(), path.end());

    int limit = std::min(frames, (CT_DEMO_BUFFER - 8 - 4) / 3);
    double angle = (1 - dir) * 90.0;
    Walker w{sx + 0.5, sy + 0.5, angle < 0 ? angle + 360 : angle, {}, limit};
    for (size_t k = 1; k < path.size() && !w.Full(); k++) {
        int tx = path[k] % N, ty = path[k] / N;
        if (IsPlainDoor(p.Wall(tx, ty))) {
            // Face the door from the tile before it, use it, and wait while it opens.
            while (!w.Full() && !w.Step(tx + 0.5, ty + 0.5, false)) {}
            w.Idle(20, CT_BUTTON_USE);
        }
        while (!w.Full() && !w.Step(tx + 0.5, ty + 0.5, true)) {}
    }
    // Look around once at the goal.
    for (int i = 0; i < 72 && !w.Full(); i++)
        w.frames.push_back({0, 25, 0});

    size_t length = 4 + 3 * w.frames.size();
    std::vector<uint8_t> out{(uint8_t)map, (uint8_t)(length & 0xFF), (uint8_t)(length >> 8), 0};
    for (const Frame &f : w.frames) {
        out.push_back(f.buttons);
        out.push_back((uint8_t)f.turn);
        out.push_back((uint8_t)f.move);
    }
    return out;
}
